#include "runtime/lock_record.h"

#include "host/timed_lock.h"

namespace zandor {

namespace {

// Creates the record's mutex if it has none yet; the guard keeps two
// threads from both creating one.
ConditionCode ensure_mutex(LockRecord& record) {
  if (record.mutex.load(std::memory_order_acquire) != nullptr) return kSuccess;
  if (ConditionCode failure = spin_acquire(record.guard)) return failure;
  if (record.mutex.load(std::memory_order_relaxed) == nullptr) {
    host::Mutex* mutex = host::mutex_create();
    if (mutex == nullptr) {
      spin_release(record.guard);
      return cond::kInsufficientMemory;
    }
    record.mutex.store(mutex, std::memory_order_release);
  }
  spin_release(record.guard);
  return kSuccess;
}

}  // namespace

// The owner and busy words are written only by the thread holding the
// record, under its guard, and compared only with the reader's own id: a
// thread always reads back its own last store, so another thread's store can
// never look like its own.  Relaxed order suffices; the guard orders the rest.
bool lock_held_by_caller(const LockRecord& record) {
  return record.busy.load(std::memory_order_relaxed) != 0 &&
         record.owner.load(std::memory_order_relaxed) == host::current_thread_id();
}

// busy holds kBusyWithMutex when the acquire locked the mutex, so that the
// release unlocks only what was locked even if the mode changed in between.
constexpr std::uint32_t kBusy = 1;
constexpr std::uint32_t kBusyWithMutex = 2;

namespace {
constexpr unsigned kWaitForEver = ~0U;
std::atomic<bool> never_wait{false};

ConditionCode acquire(LockRecord& record, ConditionCode recursion, unsigned milliseconds) {
  if (lock_held_by_caller(record)) return recursion;
  std::uint32_t busy = kBusy;
  if (!reentrancy_at_least(kReentrancyThreaded)) {
    if (record.guard.word.exchange(1, std::memory_order_acquire) != 0) return cond::kContention;
  } else {
    if (ConditionCode failure = ensure_mutex(record)) return failure;
    host::Mutex* mutex = record.mutex.load(std::memory_order_acquire);
    if (never_wait.load(std::memory_order_relaxed)) {
      if (!host::mutex_try_lock(mutex)) return recursion;
    } else if (milliseconds == kWaitForEver) {
      host::mutex_lock(mutex);
    } else if (!host::mutex_lock_within(mutex, milliseconds)) {
      return cond::kContention;
    }
    if (ConditionCode failure = spin_acquire(record.guard)) {
      host::mutex_unlock(mutex);
      return failure;
    }
    busy = kBusyWithMutex;
  }
  record.owner.store(host::current_thread_id(), std::memory_order_relaxed);
  record.busy.store(busy, std::memory_order_relaxed);
  return kSuccess;
}

}  // namespace

void stop_waiting_for_locks() { never_wait.store(true); }
bool waiting_for_locks_stopped() { return never_wait.load(); }

ConditionCode lock_acquire(LockRecord& record, ConditionCode recursion) {
  return acquire(record, recursion, kWaitForEver);
}

ConditionCode lock_acquire_within(LockRecord& record, ConditionCode recursion, unsigned milliseconds) {
  return acquire(record, recursion, milliseconds < kWaitForEver ? milliseconds : kWaitForEver - 1);
}

void lock_release(LockRecord& record) {
  std::uint32_t busy = record.busy.load(std::memory_order_relaxed);
  record.busy.store(0, std::memory_order_relaxed);
  record.owner.store(host::kNoThread, std::memory_order_relaxed);
  spin_release(record.guard);
  if (busy == kBusyWithMutex) host::mutex_unlock(record.mutex.load(std::memory_order_acquire));
}

void lock_reset(LockRecord& record) {
  host::mutex_destroy(record.mutex.exchange(nullptr));
  record.owner.store(host::kNoThread);
  record.busy.store(0);
  spin_release(record.guard);
}

}  // namespace zandor
