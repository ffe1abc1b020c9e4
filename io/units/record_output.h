// Record output: finished records to files and the console, with the
// framing of their record type and their carriage control.  Every write
// reaches the system through write_bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;

// The finished record of the unit's buffer, written with its framing and
// carriage control.  0, or 38 (the system error stored in the LUB), 66 (the
// record does not fit and the buffer may not grow) or 8 (a record type the
// writer does not frame, reported).  The caller raises a failure.
ConditionCode write_formatted_record(LUB& lub);
// The same for unformatted and binary records.
ConditionCode write_unformatted_record(LUB& lub);
// The record of a direct-access unit, padded to the record size, at its
// place in the file.
ConditionCode write_direct_record(LUB& lub);

// The low-level write: `length` bytes of `data` to the unit's file (to
// standard output without a unit).  Length 0 writes the records BUFFERED
// output holds.  A record built in place on a BUFFERED unit may be kept in
// the buffer instead.  1 on success, kWriteFailed with the system's last
// error set on failure; the buffer is left empty either way.
constexpr int kWriteFailed = -1;
int write_bytes(LUB* lub, const void* data, std::size_t length);

// Writes `length` bytes that are not a record built in the buffer (a part
// of a record streamed to the file): the records BUFFERED output holds go
// first, and these bytes are never kept.  1, or kWriteFailed.
int write_through(LUB& lub, const void* data, std::size_t length);

// ---- unformatted records that pass the record buffer ----------------------

// The most data bytes one part of a VARIABLE record holds; a longer record
// is written as several parts whose length words carry signs.
constexpr std::uint64_t kMaxRecordPart = 0x7FFFFFF7;

// The largest record buffer an unformatted VARIABLE record takes on its
// way out or in; a longer record passes between the items and the file.
constexpr std::uint64_t kLargestRecordBuffer = 131072;

// SEGMENTED control word bits: the first and the last segment of a record.
constexpr std::uint16_t kFirstSegment = 1;
constexpr std::uint16_t kLastSegment = 2;

// Block format (structure kind 7): the file's header byte, the length byte
// of a full block that the record continues after, the data of a block, the
// byte that ends the file.
constexpr unsigned char kBlockFileHeader = 0x4B;
constexpr unsigned char kContinuedBlock = 129;
constexpr std::size_t kBlockData = 128;
constexpr unsigned char kBlockEndOfFile = 130;

// The unit's records are the block format.
bool block_format(const LUB& lub);
// A block-format unit stands at the start of its file, where the header
// byte comes first: a new file, after REWIND, or at offset 0 with nothing
// read ahead.  A unit that cannot move counts from its record number.
bool at_block_file_start(LUB& lub);

// Begins an unformatted output record: the room of the record type's
// prefix, and for SEGMENTED records the control word of a first segment.
void begin_unformatted_record(LUB& lub);

// A VARIABLE record of a disk file that outgrows the buffer: the bytes
// buffered so far, then `length` bytes of `data`, go to the file now.  The
// record's leading length word is filled in by moving back to it when the
// record (or a part of kMaxRecordPart bytes) is complete; the buffer then
// takes the record's further bytes.  0, or 38 with the system error stored.
ConditionCode stream_record_bytes(LUB& lub, const char* data, std::size_t length);

// The VARIABLE record in the buffer followed by `length` bytes of `tail`
// (the caller's last item), written as one record with one gathered write,
// without copying the tail into the buffer.  0 or 38.
ConditionCode write_record_ending_with(LUB& lub, const char* tail, std::size_t length);

// A VARIABLE record of a unit that cannot move back (a pipe, a terminal)
// that outgrows the buffer: the buffered bytes are written as a complete
// part that another part follows, and the next part begins.  0 or 38.
ConditionCode write_record_part(LUB& lub);

// A SEGMENTED record whose segment fills the buffer: the segment is written
// as one that is not the record's last, and the next begins (control word
// 0).  0 or 38.
ConditionCode write_segment(LUB& lub);

// A block-format record that fills the buffer: its whole blocks are written
// as blocks that the record continues after, and the last 1 to 128 bytes stay
// for the final block.  0 or 38.
ConditionCode write_full_blocks(LUB& lub);

// At the end of a process that did not close its units: writes out the
// records every BUFFERED unit holds, and nothing else of CLOSE.  A unit that
// another thread holds for longer than `wait` milliseconds is left.
void write_out_held_records(unsigned wait);

// Writes of more than this go out in pieces of this size.
constexpr std::size_t kWritePiece = 262144;

}  // namespace zandor
