// The value scanner of list-directed input: finds the next value in the
// unit's records, with its separators (comma, slash, blanks and record
// ends), null values, repeat counts r*c and r*, quoted and undelimited
// character values, logicals, numbers and complex values.  It reads the
// record in place between the position and the record limit, and the next
// records through the record input; it never looks outside them.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;
struct ListDirectedState;
struct ValueText;

// Past the blanks, tabs and line ends from p on in a record (up to end);
// blanks go eight at a time.
char* skip_white(char* p, const char* end);

// The longest character value.
constexpr std::int32_t kMaxListCharacters = 2048;

// Scans the next value into state.value (kind kNull for a null value), its
// further repetitions into state.repeat; a slash sets state.finished.
// `undelimited` says that the item is CHARACTER on a unit with standard
// semantics, which takes words as character values.  Returns 0, 59, 64 (a
// repeat count that does not convert), or the condition of the record input
// (24 at the end of the file).
ConditionCode scan_list_value(LUB& lub, ListDirectedState& state, bool undelimited);

// The value forms one at a time, for namelist input, which tells values from
// names itself.  Each reads the form that starts at the position: a number
// into *number; a quoted character value (joined over records, dropping a
// leading blank of each further record when `continuation_blank`), a
// logical and a complex value into state.value.  59 for a malformed form or
// a character value longer than kMaxListCharacters.
ConditionCode scan_number(LUB& lub, ListDirectedState& state, ValueText* number);
ConditionCode scan_quoted(LUB& lub, ListDirectedState& state, bool continuation_blank);
ConditionCode scan_logical(LUB& lub, ListDirectedState& state);
ConditionCode scan_complex(LUB& lub, ListDirectedState& state);

}  // namespace zandor
