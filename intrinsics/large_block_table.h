// LargeBlockTable: which blocks came from the system's virtual memory, so
// that DEALLOCATE gives each back to the allocator that made it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

// Requests of this size or more are served by virtual memory.
constexpr std::size_t kLargeBlockThreshold = 0x1000000;

// Records a block of virtual memory.  False when it cannot be recorded (the
// caller then serves the request from the heap instead).
bool record_large_block(void* block, std::size_t size);

// Removes a recorded block: *found tells whether it was one, *size its size.
// Null never matches.  Fails only when the table's lock cannot be taken.
ConditionCode take_large_block(void* block, bool* found, std::size_t* size);

}  // namespace zandor
