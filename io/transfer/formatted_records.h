// The records of a formatted statement: where the next record comes from
// and where a finished one goes, for internal files, sequential and direct
// access.  Positions are the LUB's record pointers: record_data is the first
// character of the record, current the next one, record_limit the end of the
// room (output) or of the data read (input), high_water the furthest
// character written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/statement/io_error.h"
#include "io/units/lub.h"

namespace zandor {

struct LUB;

// The first record of the statement.
ConditionCode begin_records(LUB& lub, bool reading);
// "/" and format reversion: the next record.
ConditionCode next_output_record(LUB& lub);
ConditionCode next_input_record(LUB& lub);
// The end of the statement: the last record written (output), the position
// after the record (input).
ConditionCode end_output_records(LUB& lub);
ConditionCode end_input_records(LUB& lub);
// A WRITE that went on in a held non-advancing record and failed before
// writing it: the record is held again as the earlier statements left it.
void give_back_held_record(LUB& lub);

// Writes the prefix and then the text as one whole formatted record of the
// unit (the STOP message), of any length.
ConditionCode write_text_record(LUB& lub, const char* prefix, std::size_t prefix_length, const char* text,
                                std::size_t length);

// Makes the current output record hold `length` characters from its start;
// kOutputOverflowsRecord when it cannot grow that far.
ConditionCode grow_output_room(LUB& lub, std::int64_t length);
inline ConditionCode output_room(LUB& lub, std::int64_t length) {
  return length <= lub.record_limit - lub.record_data ? kSuccess : grow_output_room(lub, length);
}

}  // namespace zandor
