// SpinLock and OnceGate: the short process-wide locks of the library.
#pragma once

#include <atomic>
#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

// 0 when free, 1 when held; taken by atomic exchange, released by storing 0.
struct SpinLock {
  std::atomic<std::uint32_t> word{0};
};

constexpr std::uint32_t kSpinAttempts = 359999;
constexpr std::uint32_t kSpinYieldEvery = 100;
constexpr std::uint32_t kSpinLongSleepFrom = 180000;
constexpr unsigned kSpinLongSleepMs = 250;

// Returns 0 with the lock held, or cond::kContention when the attempts are
// used up.  The first attempt is inline: the locks are short and seldom
// contended, and every statement takes some.
ConditionCode spin_wait(SpinLock& lock);
inline ConditionCode spin_acquire(SpinLock& lock) {
  if (lock.word.exchange(1, std::memory_order_acquire) == 0) [[likely]] return kSuccess;
  return spin_wait(lock);
}
inline void spin_release(SpinLock& lock) { lock.word.store(0, std::memory_order_release); }

// The sleep that spin_acquire uses between attempts; tests replace it so that
// the full attempt count runs in milliseconds.  Null restores the host sleep.
using SpinSleep = void (*)(unsigned milliseconds);
void set_spin_sleep(SpinSleep sleep);

// A routine that runs once per process.
struct OnceGate {
  SpinLock lock;
  std::atomic<std::uint32_t> done{0};
};

// Runs `routine` unless the gate has already run it.  A gate whose lock
// cannot be obtained ends the process with exit status cond::kContention.
// The gate is passed on every statement, so its test is inline.
void run_gate(OnceGate& gate, void (*routine)());
inline void run_once(OnceGate& gate, void (*routine)()) {
  if (gate.done.load(std::memory_order_acquire) == 0) [[unlikely]] run_gate(gate, routine);
}

}  // namespace zandor
