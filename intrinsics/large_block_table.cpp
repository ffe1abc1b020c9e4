// The table holds 256 slots.  With 32-bit addresses a slot is indexed by the
// top byte of the block's address: a live block of 16 MiB or more is the only
// one that starts in its 16 MiB region, so no two share a slot.  With 64-bit
// addresses every user address has top byte 0, so there the slots are
// searched by address instead, and only page-aligned addresses (all that
// virtual memory gives) are looked up, which keeps DEALLOCATE of heap blocks
// from searching.  The size is kept because the POSIX release needs it.
#include "intrinsics/large_block_table.h"

#include "runtime/spin_lock.h"

namespace zandor {
namespace {

struct LargeBlock {
  void* address = nullptr;
  std::size_t size = 0;
};

constexpr std::size_t kSlots = 256;
constexpr bool kIndexedByTopByte = sizeof(void*) == 4;
constexpr std::uintptr_t kPageMask = 4095;

SpinLock table_lock;
LargeBlock slots[kSlots];
std::size_t live_blocks = 0;

std::size_t top_byte(const void* block) {
  return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(block) >> 24) & 0xFF;
}

// The slot that holds `block` (null finds a free one), or null.  Called with
// the lock held.
LargeBlock* find(const void* block) {
  if constexpr (kIndexedByTopByte) {
    LargeBlock& slot = slots[top_byte(block)];
    return slot.address == block ? &slot : nullptr;
  } else {
    for (LargeBlock& slot : slots)
      if (slot.address == block) return &slot;
    return nullptr;
  }
}

}  // namespace

bool record_large_block(void* block, std::size_t size) {
  if (block == nullptr || spin_acquire(table_lock) != kSuccess) return false;
  LargeBlock* slot = kIndexedByTopByte ? &slots[top_byte(block)] : find(nullptr);
  if (slot != nullptr && slot->address == nullptr) {
    *slot = {block, size};
    ++live_blocks;
  } else {
    slot = nullptr;
  }
  spin_release(table_lock);
  return slot != nullptr;
}

ConditionCode take_large_block(void* block, bool* found, std::size_t* size) {
  *found = false;
  if (block == nullptr || (reinterpret_cast<std::uintptr_t>(block) & kPageMask) != 0) return kSuccess;
  if (ConditionCode code = spin_acquire(table_lock); code != kSuccess) return code;
  LargeBlock* slot = live_blocks == 0 ? nullptr : find(block);
  if (slot != nullptr) {
    *size = slot->size;
    *slot = {};
    --live_blocks;
    *found = true;
  }
  spin_release(table_lock);
  return kSuccess;
}

}  // namespace zandor
