// The record buffer of a unit: where the record being built starts and
// ends, its growth, and the change from reading to writing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/units/lub.h"

namespace zandor {

// Start of the record being built: after the records BUFFERED output holds,
// else the buffer start.
inline char* record_start(const LUB& lub) { return lub.held_end != nullptr ? lub.held_end : lub.buffer_start; }
// End of its bytes: the high-water mark when one is set, else the current
// position.
inline char* record_end(const LUB& lub) { return lub.high_water != nullptr ? lub.high_water : lub.current; }

// Starts a new output record at the record start: the position moves past
// the room the record type's prefix and the FORTRAN translation take, and
// the record limit leaves room for the terminators.
void begin_output_record(LUB& lub);

// Lets the record pass its record size by `bytes` (rounded up to whole words
// on UNFORMATTED units), moving the buffer when it must grow.  Only a unit
// whose RECL was defaulted and whose records are neither FIXED nor
// SEGMENTED may grow; otherwise, and when memory runs out, 41.
ConditionCode grow_record_buffer(LUB& lub, std::uint32_t bytes);

// Before a WRITE that follows a READ: gives the input read ahead (and
// `displacement` more bytes) back to the file and empties the buffer.  0, or
// 38 with the system error stored.
ConditionCode start_output_after_input(LUB& lub, std::int64_t displacement);

}  // namespace zandor
