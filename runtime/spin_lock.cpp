/*
 * Slow paths behind the inline spin_acquire and run_once: waiting for a held lock, and running a
 * gate's routine once under its lock.
 */
#include "runtime/spin_lock.h"

#include "host/host.h"
#include "runtime/process_end.h"
#include "runtime/reentrancy.h"

namespace zandor {

namespace {
std::atomic<SpinSleep> spin_sleep{nullptr};
}  // namespace

void set_spin_sleep(SpinSleep sleep) { spin_sleep.store(sleep); }

ConditionCode spin_wait(SpinLock& lock) {
  // The first attempt was made inline.
  for (std::uint32_t attempt = 2; attempt <= kSpinAttempts; ++attempt) {
    if (lock.word.exchange(1, std::memory_order_acquire) == 0) return kSuccess;
    if (attempt % kSpinYieldEvery == 0) {
      // Sleeps 1799 times for 0 ms, then 1800 times for 250 ms: about 450 seconds before
      // contention is reported.
      unsigned ms = attempt < kSpinLongSleepFrom ? 0 : kSpinLongSleepMs;
      SpinSleep sleep = spin_sleep.load();
      if (sleep != nullptr) sleep(ms);
      else host::sleep_ms(ms);
    }
  }
  return cond::kContention;
}

void run_gate(OnceGate& gate, void (*routine)()) {
  if (spin_acquire(gate.lock) != kSuccess) runtime::end_process(cond::kContention);
  // Another thread may have run the routine while this one waited for the lock.
  if (gate.done.load(std::memory_order_relaxed) == 0) {
    SignalSaveArea saved;
    bool protect = reentrancy_at_least(kReentrancySignals);
    if (protect) protect_signals(saved);
    routine();
    // Set before the signals return, so a handler using this gate passes the inline test instead
    // of spinning on its own thread's lock.
    gate.done.store(1, std::memory_order_release);
    if (protect) restore_signals(saved);
  }
  spin_release(gate.lock);
}

}  // namespace zandor
