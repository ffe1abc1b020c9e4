// ALLOCATE and DEALLOCATE: heap blocks from the C run-time, blocks of 16 MiB
// and more straight from virtual memory, and the one address that stands for
// every empty block.
#include <cstdarg>
#include <cstdlib>

#include "diagnostics/report.h"
#include "host/virtual_memory.h"
#include "intrinsics/large_block_table.h"
#include "qelvmdd/allocation.h"

namespace zandor {
namespace {

// With STAT= the number goes back to the program; without it the condition
// is reported and the program ends.
std::int32_t fail(ConditionCode code, std::int32_t flags) {
  if ((flags & QELVMDD_ALLOC_STAT) == 0) signal_condition(code, 0);
  return number_of(code);
}

// A large block the table cannot record (every slot taken) is given back and
// served by the heap instead, which DEALLOCATE then frees as a heap block.
void* obtain(std::size_t size) {
  if (size < kLargeBlockThreshold) return std::malloc(size);
  void* block = host::virtual_allocate(size);
  if (block == nullptr || record_large_block(block, size)) return block;
  host::virtual_release(block, size);
  return std::malloc(size);
}

std::int32_t allocate_block(std::size_t size, void** pointer, std::int32_t flags) {
  if ((flags & QELVMDD_ALLOC_SIZE_OVERFLOW) != 0) return fail(cond::kArraySizeOverflow, flags);
  if (size == 0) {
    *pointer = QELVMDD_ZERO_SIZE_BLOCK;
    return 0;
  }
  *pointer = obtain(size);
  return *pointer != nullptr ? 0 : fail(cond::kInsufficientMemory, flags);
}

std::int32_t release_block(void* block, std::int32_t flags) {
  if (block == QELVMDD_ZERO_SIZE_BLOCK) return 0;
  bool large = false;
  std::size_t size = 0;
  if (ConditionCode code = take_large_block(block, &large, &size); code != kSuccess)
    return fail(code, flags);
  if (large)
    host::virtual_release(block, size);
  else
    std::free(block);
  return 0;
}

}  // namespace
}  // namespace zandor

using namespace zandor;

int32_t for_allocate(size_t size, void** pointer, int32_t flags) {
  return allocate_block(size, pointer, flags);
}

int32_t for_alloc_allocatable(size_t size, void** pointer, int32_t flags) {
  if (*pointer != nullptr) return fail(cond::kAlreadyAllocated, flags);
  return allocate_block(size, pointer, flags);
}

int32_t for_deallocate(void* block, int32_t flags) {
  if ((flags & QELVMDD_ALLOC_NOT_WHOLE) != 0) return fail(cond::kCannotDeallocate, flags);
  return release_block(block, flags);
}

int32_t for_dealloc_allocatable(void* block, int32_t flags) {
  if ((flags & QELVMDD_ALLOC_NOT_WHOLE) != 0) return fail(cond::kCannotDeallocate, flags);
  if (block == nullptr) return fail(cond::kNotAllocated, flags);
  return release_block(block, flags);
}
