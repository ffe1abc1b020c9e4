/*
 * Lays out the record under construction in the unit's buffer, enlarges it when more room is asked
 * for, and hands the buffer over from input to output. Beginning a record sets the span between
 * position and limit that a transfer fills; growth pushes the limit out and carries the other
 * pointers along. The change from reading leaves that span empty, so a record is begun after it.
 */
#include "io/units/record_buffer.h"

#include <cstring>

#include "io/statement/io_error.h"
#include "host/host.h"
#include "io/units/carriage_control.h"
#include "io/units/lub.h"
#include "io/units/record_input.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

// Offset of a buffer pointer, so that it survives a move of the buffer;
// null stays null.
struct SavedPointer {
  char** field;
  std::ptrdiff_t offset;
};

}  // namespace

void begin_output_record(LUB& lub) {
  char* begin = record_start(lub);
  char* position = begin;
  char* limit = begin + lub.record_size;
  switch (lub.record_type) {
    case record_type::kVariable:
    case record_type::kVariableAlias:
      position = begin + 4;
      // The record size includes both length words: with 100, data runs from offset 4 to 96,
      // leaving 4 bytes for the trailing word.
      limit = position + lub.record_size - 8;
      break;
    case record_type::kSegmented: position = begin + 2; break;
    case record_type::kStreamLf:
    case record_type::kStreamCr: limit = begin + lub.record_size - 1; break;
    default: break;
  }
  bool streamed = lub.record_type == record_type::kStreamLf || lub.record_type == record_type::kStreamCr;
  // Stream types have already given up their terminator byte above and must not lose a second one.
  if (lub.formatted() && lub.carriage_control == carriage_control::kList && !streamed) --limit;
  if (lub.formatted() && lub.carriage_control == carriage_control::kFortran) {
    if (!streamed) --limit;
    // The limit does not move along, so the prefix is paid for out of the record size.
    position += kFortranPrefix;
  }
  lub.current = lub.record_data = position;
  lub.record_limit = limit;
  lub.high_water = nullptr;
}

ConditionCode grow_record_buffer(LUB& lub, std::uint32_t bytes) {
  if (!(lub.attr1 & attr1::kReclDefaulted) || lub.record_type == record_type::kFixed ||
      lub.record_type == record_type::kSegmented)
    return cond::kInsufficientMemory;
  bool unformatted = (lub.attr1 & attr1::kUnformatted) != 0;
  std::uint64_t n = bytes;
  // Whole words: 5 becomes 8, while 8 stays 8.
  if (unformatted && !(lub.attr1 & attr1::kDefinedNotOpened)) n = (n + 3) & ~std::uint64_t{3};
  // The used part ends at the record limit, or at the record's end should
  // that lie beyond it, so that the blank fill never covers written bytes.
  char* limit = lub.record_limit;
  if (record_end(lub) > limit) limit = record_end(lub);
  std::uint64_t used = limit != nullptr ? static_cast<std::uint64_t>(limit - lub.buffer_start) : 0;
  // Checked in 64 bits before anything changes, so a refused growth leaves the unit as it was.
  if (used + n > UINT32_MAX || lub.buffer_allocation + n > UINT32_MAX ||
      lub.record_size + n > UINT32_MAX)
    return cond::kInsufficientMemory;

  if (used + n >= lub.buffer_allocation) {
    SavedPointer saved[] = {{&lub.current, 0},     {&lub.held_end, 0},   {&lub.record_limit, 0},
                            {&lub.record_data, 0}, {&lub.high_water, 0}, {&lub.read_ahead_start, 0}};
    for (SavedPointer& pointer : saved)
      pointer.offset = *pointer.field != nullptr ? *pointer.field - lub.buffer_start : -1;
    // Adding n to the allocation keeps the slack behind the limit: 512 bytes with 508 used and n =
    // 8 become 520, with the new limit at 516.
    std::uint32_t allocation = static_cast<std::uint32_t>(lub.buffer_allocation + n);
    if (reallocate(allocation, &lub.buffer_start)) return cond::kInsufficientMemory;
    for (SavedPointer& pointer : saved)
      *pointer.field = pointer.offset >= 0 ? lub.buffer_start + pointer.offset : nullptr;
    lub.buffer_allocation = allocation;
  }
  char* room = lub.buffer_start + used;
  lub.record_limit = room + n;
  lub.record_size += static_cast<std::uint32_t>(n);
  // Unformatted lengths count 4-byte words, so 8 more bytes add 2.
  lub.record_length += static_cast<std::int32_t>(unformatted ? n / 4 : n);
  if (lub.formatted()) std::memset(room, ' ', n);
  return kSuccess;
}

ConditionCode start_output_after_input(LUB& lub, std::int64_t displacement) {
  bool read_ahead = (lub.attr1 & attr1::kReadAhead) != 0;
  // Taken while the flag is still set; once it is cleared the answer is 0.
  std::int64_t unconsumed = unconsumed_input(lub);
  if ((read_ahead || displacement != 0) && (lub.attr1 & attr1::kOnDisk)) {
    // A negative displacement moves further back: -10 with 300 bytes unconsumed seeks by -310.
    if (!host::file_seek(lub.handle, displacement - unconsumed, host::SeekFrom::kCurrent, nullptr)) {
      lub.last_system_error = host::last_error();
      return cond::kErrorDuringWrite;
    }
  }
  lub.read_ahead_count = 0;
  lub.attr1 &= ~attr1::kReadAhead;
  // The read-ahead start may stay stale: with the flag clear, settle_read_ahead resets it before
  // the next sequential read.
  lub.current = lub.buffer_start;
  lub.record_limit = lub.buffer_start;
  return kSuccess;
}

}  // namespace zandor
