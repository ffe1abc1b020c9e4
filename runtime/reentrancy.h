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

// What a short section needs to give the interrupt and abort signals back.
using SignalSaveArea = host::HeldSignals;

// Holds SIGINT and SIGABRT off the calling thread, keeping in `saved` what
// restore_signals needs (a signal that arrives meanwhile waits, not lost).
void protect_signals(SignalSaveArea& saved);
void restore_signals(const SignalSaveArea& saved);

}  // namespace zandor
