/*
 * Keeps the process-wide reentrancy mode, threaded until changed, and passes signal protection on
 * to the host.
 */
#include "runtime/reentrancy.h"

#include <atomic>

#include "qelvmdd/runtime.h"

namespace zandor {

namespace {
std::atomic<std::int32_t> reentrancy_mode{kReentrancyThreaded};
}  // namespace

bool reentrancy_at_least(std::int32_t level) { return reentrancy_mode.load() >= level; }

void protect_signals(SignalSaveArea& saved) { host::hold_signals(&saved); }

void restore_signals(const SignalSaveArea& saved) { host::release_signals(saved); }

}  // namespace zandor

int32_t for_set_reentrancy(const int32_t* mode) {
  // A query leaves the mode alone; another value is stored as given and the previous mode is
  // returned.
  if (*mode == zandor::kReentrancyQuery) return zandor::reentrancy_mode.load();
  return zandor::reentrancy_mode.exchange(*mode);
}
