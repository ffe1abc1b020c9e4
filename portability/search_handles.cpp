#include "portability/search_handles.h"

#include "runtime/spin_lock.h"

namespace zandor {

namespace {

// Live searches at once.
constexpr std::int32_t kSlots = 1024;
// Generations run from 1 so that every handle exceeds kSlots, and stay low
// enough that handles fit in 31 bits.
constexpr std::uint32_t kLastGeneration = (0x7FFFFFFF - kSlots) / kSlots;

struct SearchSlot {
  host::FileSearch* search = nullptr;
  std::uint32_t generation = 1;
  bool busy = false;  // a thread is stepping the search
};

SpinLock table_lock;
SearchSlot slots[kSlots];

std::int32_t handle_of(std::int32_t slot) {
  return static_cast<std::int32_t>(slots[slot].generation) * kSlots + slot;
}

// The table's lock is held only for a few loads and stores, so a wait that
// outlasts the spin lock's attempts simply waits again.
void lock_table() {
  while (spin_acquire(table_lock) != kSuccess) {
  }
}

// The slot of a live handle, or -1.  Called with the lock held.
std::int32_t slot_of(std::int32_t handle) {
  if (handle < kSlots) return -1;
  std::int32_t slot = handle % kSlots;
  if (slots[slot].search == nullptr || handle_of(slot) != handle) return -1;
  return slot;
}

}  // namespace

std::int32_t search_register(host::FileSearch* search) {
  lock_table();
  std::int32_t handle = 0;
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    if (slots[slot].search != nullptr) continue;
    slots[slot].search = search;
    slots[slot].busy = false;
    handle = handle_of(slot);
    break;
  }
  spin_release(table_lock);
  return handle;
}

host::FileSearch* search_take(std::int32_t handle) {
  lock_table();
  host::FileSearch* search = nullptr;
  std::int32_t slot = slot_of(handle);
  if (slot >= 0 && !slots[slot].busy) {
    slots[slot].busy = true;
    search = slots[slot].search;
  }
  spin_release(table_lock);
  return search;
}

void search_return(std::int32_t handle) {
  lock_table();
  std::int32_t slot = slot_of(handle);
  if (slot >= 0) slots[slot].busy = false;
  spin_release(table_lock);
}

void search_end(std::int32_t handle) {
  lock_table();
  std::int32_t slot = slot_of(handle);
  host::FileSearch* search = nullptr;
  if (slot >= 0) {
    search = slots[slot].search;
    slots[slot].search = nullptr;
    slots[slot].busy = false;
    slots[slot].generation = slots[slot].generation == kLastGeneration ? 1 : slots[slot].generation + 1;
  }
  spin_release(table_lock);
  host::find_close(search);
}

}  // namespace zandor
