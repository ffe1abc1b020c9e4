// The reentrancy mode: how much locking the library does.
#pragma once

#include <cstdint>

#include "host/host.h"
#include "qelvmdd/runtime.h"

namespace zandor {

constexpr std::int32_t kReentrancyNone = 0;
constexpr std::int32_t kReentrancySignals = 1;
constexpr std::int32_t kReentrancyThreaded = 2;
constexpr std::int32_t kReentrancyQuery = 3;
static_assert(kReentrancyNone == QELVMDD_REENTRANCY_NONE && kReentrancySignals == QELVMDD_REENTRANCY_SIGNALS &&
              kReentrancyThreaded == QELVMDD_REENTRANCY_THREADED && kReentrancyQuery == QELVMDD_REENTRANCY_QUERY);

// The stored mode may be any integer: only "at least 1" and "at least 2" are
// ever asked.
bool reentrancy_at_least(std::int32_t level);

// Saved handlers of the interrupt and abort signals around a short section.
struct SignalSaveArea {
  host::SignalHandler interrupt = nullptr;
  host::SignalHandler abort = nullptr;
};

// Sets SIGINT and SIGABRT to "ignore", keeping their handlers in `saved`.
void protect_signals(SignalSaveArea& saved);
void restore_signals(const SignalSaveArea& saved);

}  // namespace zandor
