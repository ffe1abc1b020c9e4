// The process-wide lock tables: 626 unit slots (105 direct ones for units -5
// to 99, then 521 hashed ones for units from 100 up) and the 521 buckets of
// the file-name table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/lock_record.h"

namespace zandor {

struct FileShare;

constexpr std::int32_t kLowestUnit = -5;
constexpr std::int32_t kHighestDirectUnit = 99;
constexpr std::size_t kDirectSlots = 105;
constexpr std::size_t kHashedSlots = 521;
constexpr std::size_t kUnitSlots = kDirectSlots + kHashedSlots;
constexpr std::size_t kFileNameBuckets = 521;

struct FileNameBucket {
  LockRecord lock;
  SignalSaveArea saved_signals;
  FileShare* chain = nullptr;
};

// Index of a unit's slot: unit + 5 for the direct units, else
// (unit + 5) mod 521 + 105.  `unit` must be -5 or more.
constexpr std::size_t unit_slot_index(std::int32_t unit) {
  // unit + 5 fits in 32 unsigned bits, so the x86 build divides without a
  // library call.
  std::uint32_t shifted = static_cast<std::uint32_t>(static_cast<std::int64_t>(unit) - kLowestUnit);
  if (unit <= kHighestDirectUnit) return shifted;
  return shifted % static_cast<std::uint32_t>(kHashedSlots) + kDirectSlots;
}

// The tables, set up (once) before first use.
LockSlot* unit_slots();
FileNameBucket* file_name_buckets();

// Runs the one-time set-up; the start-up and the unit table call it.
void set_up_lock_tables();
// Closes every mutex the tables created and frees the direct slots.  Runs once.
void close_down_lock_tables();

}  // namespace zandor
