/*
 * Holds the static unit-slot and file-name tables and resets their lock records once at set-up and
 * once at close-down, each behind its own gate.
 */
#include "runtime/lock_tables.h"

#include "runtime/spin_lock.h"

namespace zandor {

namespace {

LockSlot slots[kUnitSlots];
FileNameBucket buckets[kFileNameBuckets];
OnceGate set_up_gate;
OnceGate close_down_gate;

void reset_all() {
  for (LockSlot& slot : slots) lock_reset(slot.lock);
  for (FileNameBucket& bucket : buckets) lock_reset(bucket.lock);
}

}  // namespace

void set_up_lock_tables() { run_once(set_up_gate, reset_all); }

LockSlot* unit_slots() {
  set_up_lock_tables();
  return slots;
}

FileNameBucket* file_name_buckets() {
  set_up_lock_tables();
  return buckets;
}

void close_down_lock_tables() {
  // Lock records get a mutex only in the threaded mode, so below it nothing is reset.
  if (reentrancy_at_least(kReentrancyThreaded)) run_once(close_down_gate, reset_all);
}

}  // namespace zandor
