// Lock records: the unit of locking for unit slots, file-name buckets and the
// LUBs of units numbered 100 and up.
#pragma once

#include <atomic>
#include <cstdint>

#include "diagnostics/condition_code.h"
#include "host/host.h"
#include "runtime/reentrancy.h"
#include "runtime/spin_lock.h"

namespace zandor {

struct LUB;

struct LockRecord {
  std::atomic<host::Mutex*> mutex{nullptr};  // created on first use, threaded mode
  SpinLock guard;                            // below the threaded mode: the busy flag
  std::atomic<host::ThreadId> owner{host::kNoThread};
  std::atomic<std::uint32_t> busy{0};
};

// Takes the record for the calling thread.  A thread that already holds it
// gets `recursion`; a guard that cannot be taken gives cond::kContention.
ConditionCode lock_acquire(LockRecord& record, ConditionCode recursion);
void lock_release(LockRecord& record);
// The same, waiting at most `milliseconds` for a record another thread
// holds (cond::kContention when the wait passes).
ConditionCode lock_acquire_within(LockRecord& record, ConditionCode recursion, unsigned milliseconds);

// From now on a record held by another thread is not waited for: taking it
// gives `recursion` as if the caller held it.  Set once a fault is being
// reported, so that the report and the exit handler skip what the faulting
// program holds instead of waiting for it for ever.
void stop_waiting_for_locks();
// True once stop_waiting_for_locks has been called.
bool waiting_for_locks_stopped();

// Whether the calling thread holds the record.
bool lock_held_by_caller(const LockRecord& record);

// Closes the record's mutex (at library close-down) and marks it free.
void lock_reset(LockRecord& record);

struct LockSlot {
  LockRecord lock;
  SignalSaveArea saved_signals;
  // LUBs hanging on this slot; read without the slot's lock by table walks.
  std::atomic<LUB*> chain{nullptr};
};

}  // namespace zandor
