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

// At the end of a process that did not close its units: writes out the
// records every BUFFERED unit holds, and nothing else of CLOSE.  A unit that
// another thread holds for longer than `wait` milliseconds is left.
void write_out_held_records(unsigned wait);

// Writes of more than this go out in pieces of this size.
constexpr std::size_t kWritePiece = 262144;

}  // namespace zandor
