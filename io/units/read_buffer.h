// The read-ahead of a unit's record buffer: bytes read from the file before
// the records that use them, refilled in blocks and served record by record.
//
// The unconsumed bytes run from lub.read_ahead_start for
// lub.read_ahead_count bytes; attr1::kReadAhead tells that they are valid.
// Everything after them up to the buffer allocation is room for the next
// read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"
#include "host/host.h"

namespace zandor {

struct LUB;

// Read bytes: one read of the handle, the system's last error cleared first.
// Returns the read's result; *count is 0 at the end of the file.
bool read_bytes(host::Handle handle, char* data, std::size_t length, std::size_t* count);

// Starts from an empty read-ahead at the buffer start unless read-ahead is
// present.
void settle_read_ahead(LUB& lub);
// Bytes that fit after the unconsumed ones.
std::size_t read_ahead_room(const LUB& lub);
// Moves the unconsumed bytes to the buffer start.
void compact_read_ahead(LUB& lub);
// One read of at most `ask` bytes (no more than the room) after the
// unconsumed bytes, which it extends (read-ahead is then present).  A failed read leaves the system error
// in lub.last_system_error and returns false.
bool refill_read_ahead(LUB& lub, std::size_t ask, std::size_t* got);
// Reads until `needed` bytes are unconsumed, the room is full or the file
// ends.  False on a failed read, as refill_read_ahead.
bool fill_read_ahead(LUB& lub, std::size_t needed);
// Takes `count` bytes off the front of the read-ahead.
void consume_read_ahead(LUB& lub, std::size_t count);

// Makes the record buffer `allocation` bytes long (never shorter than it is)
// and moves every buffer pointer of the LUB with it.  Fails only with
// cond::kInsufficientMemory, leaving the buffer as it was.
ConditionCode resize_record_buffer(LUB& lub, std::uint32_t allocation);

}  // namespace zandor
