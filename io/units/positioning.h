// Positioning of sequential units: REWIND, BACKSPACE and ENDFILE
// (for_rewind, for_backspace, for_endfile in qelvmdd/units.h), the steps
// they share, and the walk back over one record that BACKSPACE makes.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct IoStatementBlock;
struct LUB;

// Takes the unit for a positioning statement, copies ERR=/IOSTAT= (flag
// bit 0) into it, forgets its current record (REWRITE needs a READ after
// it) and writes what output still owes the file (end_output).
// Returns the unit, or null with the statement's result in *result: the
// condition number with IOSTAT=, else after reporting the condition.
LUB* begin_positioning(IoStatementBlock* statement, std::int32_t unit, std::uint32_t flags, std::uint8_t operation,
                       std::int32_t* result);

// The end every positioning statement shares: with `cut`, the next record
// written cuts the file after it (a connected disk file, not a DIRECT one
// with the compatibility attribute); the statement's own bits are cleared
// and the unit released.  With `at_end` the unit then counts as standing at
// an end of file taken through END=: BACKSPACE stays there and EOF is true.
// Returns 0, the statement's IOSTAT value.
std::int32_t end_positioning(LUB& lub, bool cut, bool at_end = false);

// Writes what output still owes the file before the unit moves: the
// records BUFFERED output holds, and on a disk file the line feed that
// FORTRAN carriage control owes after the last record (written where the
// record ended, so that a record written after the move does not start
// with it).  0, or 38 with the system error stored.
ConditionCode end_output(LUB& lub);

// Gives the input read ahead back to the file and empties the record
// buffer; a READ left without advancing is over.  0, or 38 with the system
// error stored.
ConditionCode give_back_input(LUB& lub);

// Finishes an unformatted record that a READ left unread (attribute word 3
// bit 12): its remaining parts are skipped.  0 or the read's failure.
ConditionCode finish_unformatted_record(LUB& lub);

// The unit's position in its file: the file position less the input read
// ahead and not yet consumed.  False with the system error stored when the
// position cannot be taken.
bool logical_position(LUB& lub, std::int64_t* position);

// Where the record that ends at `position` starts, found by the framing of
// the unit's record type (the block format of structure kind 7 for its
// STREAM records).  Reads the file through the unit's record buffer, which
// the caller has emptied; leaves the file position anywhere.  0, or 23
// (a failed move or read, with the system error stored, or framing that
// leads to no record start).
ConditionCode find_previous_record(LUB& lub, std::int64_t position, std::int64_t* start);

}  // namespace zandor
