// The allocation helper: every internal allocation returns 0 or the
// condition "insufficient virtual memory" and stores the block through an
// out-argument; release never fails.  Memory comes from the C heap.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "diagnostics/condition_code.h"

namespace zandor {

template <class T>
ConditionCode allocate(std::size_t count, T** block, bool zeroed = false) {
  *block = nullptr;
  if (count > static_cast<std::size_t>(-1) / sizeof(T)) return cond::kInsufficientMemory;
  void* memory = zeroed ? std::calloc(count == 0 ? 1 : count, sizeof(T))
                        : std::malloc(count == 0 ? sizeof(T) : count * sizeof(T));
  if (memory == nullptr) return cond::kInsufficientMemory;
  *block = static_cast<T*>(memory);
  return kSuccess;
}

// Resizes *block to `count` elements; on failure *block is left as it was.
template <class T>
ConditionCode reallocate(std::size_t count, T** block) {
  if (count > static_cast<std::size_t>(-1) / sizeof(T)) return cond::kInsufficientMemory;
  void* memory = std::realloc(*block, count == 0 ? sizeof(T) : count * sizeof(T));
  if (memory == nullptr) return cond::kInsufficientMemory;
  *block = static_cast<T*>(memory);
  return kSuccess;
}

inline void release(void* block) { std::free(block); }

}  // namespace zandor
