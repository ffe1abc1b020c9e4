// Record input: the next record of a unit's file made current in its record
// buffer, for every record type, and direct-access records by number.
//
// A record read is current from lub.current to lub.record_limit
// (lub.record_data is its first byte).  Bytes read beyond it stay in the
// buffer as read-ahead for the records that follow (read_buffer.h).
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/statement/io_error.h"

namespace zandor {

struct LUB;

// Read sequential record: makes the unit's next record current.  Returns 0;
// 24 at the end of the file, also for an end mark (a Ctrl-Z record, which
// the record number counts); 39 for a failed read or a truncated or
// malformed record; 22 for a record the buffer cannot hold; 38 when the line
// end that output on the same file owes cannot be written.  The caller
// counts the record and raises the failure.
ConditionCode read_sequential_record(LUB& lub);

// Read direct record: makes record lub.record_number current.  Returns 0,
// 36 when the file has no such record (past its end, or deleted or never
// written on a RELATIVE file with record markers), 39 for a failed read or a
// record cut short by the end of the file.
ConditionCode read_direct_record(LUB& lub);

// The change from writing to reading: writes the records the unit still
// holds (BUFFERED output) and the line feed that output on the same file
// owes, and ends the shared line state, so that what was written reaches the
// file and the console before input is taken.  Read sequential record does
// this first; other readers of the unit call it likewise.  0 or 38.
ConditionCode end_output_for_input(LUB& lub);

// Skips what is left of the current record after a transfer that did not
// read it to its end: the following subrecords of a continued VARIABLE
// record, the following segments of a SEGMENTED record.  0 or the failure of
// the read.
ConditionCode skip_rest_of_record(LUB& lub);

// An unformatted transfer that wants more bytes than the current record
// part holds in the buffer (`wanted` of them, for the item at `direct`, or
// for a value split across parts when `direct` is null).  Either reads some
// straight into `direct` (*taken of them, never more than wanted) or makes
// the next bytes of the record current in the buffer (*taken 0): the rest of
// a streamed VARIABLE part, the next part of a continued VARIABLE record,
// the next segment of a SEGMENTED record (after its control word), the next
// bytes of a STREAM file.  A record with no more bytes gives 67 (620 for
// the block format); a STREAM file at its end gives 24; a failed read, a
// truncated part or a trailing length word that does not repeat the leading
// one gives 39.
ConditionCode continue_record_input(LUB& lub, char* direct, std::size_t wanted, std::size_t* taken);

// Bytes read from the file and not yet consumed: how far the file position
// is ahead of the unit's logical position.  Giving read-ahead back before a
// WRITE, CLOSE of standard input and the position queries use it.
std::uint32_t unconsumed_input(const LUB& lub);

}  // namespace zandor
