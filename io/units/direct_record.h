// Where the records of a direct-access unit lie in its file: record n
// occupies the record size in bytes from (n - 1) x record size.  Every
// statement that places a record by its number (READ and WRITE by REC=, and
// the statements of relative files) goes through here.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;

// The file offset of record `record` of the unit, computed in 64 bits.
// False when the record number is below 1 or the offset passes the range of
// a file offset.
bool direct_record_offset(const LUB& lub, std::int64_t record, std::int64_t* offset);

// Moves the unit's file to the start of record lub.record_number.  False
// with the system error stored in the LUB when the offset is out of range or
// the move fails.
bool seek_direct_record(LUB& lub);

// After a statement on a direct-access unit with an associated variable
// (ASSOCIATEVARIABLE, DEFINE FILE): the variable receives the unit's record
// number, the record after the last one transferred, in its own width.  48
// when its type is not an integer or logical type.
ConditionCode update_associated_variable(LUB& lub);

}  // namespace zandor
