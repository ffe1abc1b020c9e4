#include "runtime/reentrancy.h"

#include <atomic>

#include "qelvmdd/runtime.h"

namespace zandor {

namespace {
std::atomic<std::int32_t> reentrancy_mode{kReentrancyThreaded};
}  // namespace

bool reentrancy_at_least(std::int32_t level) { return reentrancy_mode.load() >= level; }

void protect_signals(SignalSaveArea& saved) {
  saved.interrupt = host::signal_ignore(host::Signal::kInterrupt);
  saved.abort = host::signal_ignore(host::Signal::kAbort);
}

void restore_signals(const SignalSaveArea& saved) {
  host::signal_restore(host::Signal::kInterrupt, saved.interrupt);
  host::signal_restore(host::Signal::kAbort, saved.abort);
}

}  // namespace zandor

int32_t for_set_reentrancy(const int32_t* mode) {
  if (*mode == zandor::kReentrancyQuery) return zandor::reentrancy_mode.load();
  return zandor::reentrancy_mode.exchange(*mode);
}
