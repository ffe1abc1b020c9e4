// Write bytes: the one way records reach the operating system, and the
// records BUFFERED output gathers in the buffer.
#include "host/host.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/record_output.h"
#include "io/units/unit_table.h"

namespace zandor {

namespace {

// Splits the data into writes of at most kWritePiece bytes. A failure ends the loop at once, with
// the earlier pieces already written.
bool write_pieces(host::Handle handle, const char* data, std::size_t length) {
  while (length > kWritePiece) {
    if (!host::file_write(handle, data, kWritePiece)) return false;
    data += kWritePiece;
    length -= kWritePiece;
  }
  return host::file_write(handle, data, length);
}

// The limit goes back to one record past the buffer start because keep_record moves it up by a
// record for each one kept.
void mark_empty(LUB& lub) {
  lub.held_end = nullptr;
  lub.record_limit = lub.buffer_start + lub.record_size;
  lub.attr1 &= ~attr1::kHoldingRecords;
}

std::size_t held_length(const LUB& lub) { return static_cast<std::size_t>(lub.held_end - lub.buffer_start); }

// The buffer counts as empty after a failed write too, so the same records are not sent again.
int flush_held(LUB& lub) {
  bool written = write_pieces(lub.handle, lub.buffer_start, held_length(lub));
  mark_empty(lub);
  return written ? 1 : kWriteFailed;
}

// Keeps a record built in place while the buffer has room for two more.
bool keep_record(LUB& lub, const char* data, std::size_t length) {
  if (!(lub.attr3 & attr3::kBuffered)) return false;
  bool holding = (lub.attr1 & attr1::kHoldingRecords) && lub.held_end != nullptr;
  // Only data already in place can be kept: at the buffer start, or right where the held records
  // end.
  if (data != lub.buffer_start && !(holding && data == lub.held_end)) return false;
  std::size_t end = static_cast<std::size_t>(data - lub.buffer_start) + length;
  // With records of 100 bytes and a buffer of 1000, a record ending at 700 is kept (900 < 1000);
  // one ending at 800 is not.
  if (end + 2 * static_cast<std::size_t>(lub.record_size) >= lub.buffer_allocation) return false;
  lub.held_end = lub.buffer_start + end;
  lub.attr1 |= attr1::kHoldingRecords;
  lub.record_limit += lub.record_size;
  return true;
}

}  // namespace

int write_bytes(LUB* lub, const void* data, std::size_t length) {
  const char* bytes = static_cast<const char*>(data);
  if (lub == nullptr)
    return write_pieces(host::standard_handle(host::StandardHandle::kOutput), bytes, length) ? 1 : kWriteFailed;
  bool holding = (lub->attr1 & attr1::kHoldingRecords) && lub->held_end != nullptr;
  if (length == 0) {
    if (!holding) return 1;
    return flush_held(*lub);
  }
  // Data from elsewhere cannot join the held records, so they go out first and the file keeps its
  // order.
  if (holding && bytes != lub->held_end) {
    if (flush_held(*lub) != 1) return kWriteFailed;
    holding = false;
  }
  if (keep_record(*lub, bytes, length)) return 1;
  if (holding) {
    // The held records and this one, which follows them, go out together.
    length += held_length(*lub);
    bytes = lub->buffer_start;
  }
  bool written = write_pieces(lub->handle, bytes, length);
  mark_empty(*lub);
  return written ? 1 : kWriteFailed;
}

// Nothing is kept back here, whatever the unit's buffering; held records still go first.
int write_through(LUB& lub, const void* data, std::size_t length) {
  if ((lub.attr1 & attr1::kHoldingRecords) && lub.held_end != nullptr && flush_held(lub) != 1) return kWriteFailed;
  return write_pieces(lub.handle, static_cast<const char*>(data), length) ? 1 : kWriteFailed;
}

void write_out_held_records(unsigned wait) {
  std::int64_t cursor = -1;
  for (;;) {
    LUB* lub = nullptr;
    ConditionCode taken = next_unit_within(&cursor, op::kInquire, &lub, wait);
    if (taken != kSuccess) {
      // With the cursor still at -1 the walk would only start over, so it ends; after other
      // failures it goes on past that unit.
      if (cursor == -1) return;
      continue;
    }
    if (lub == nullptr) return;
    if ((lub->attr1 & attr1::kHoldingRecords) && lub->held_end != nullptr) write_bytes(lub, nullptr, 0);
    // The walk hands over each LUB locked, so it is released before the next is taken.
    end_statement(*lub);
  }
}

}  // namespace zandor
