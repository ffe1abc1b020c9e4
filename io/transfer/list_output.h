// List-directed output: each value in the field the field table gives its
// type, complex values as "(re,im)", character values as they are (or
// delimited under standard semantics), records broken at the line length.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor {

struct Element;
struct LUB;

// The statement's first record (or the pending one it continues).
ConditionCode list_write_start(LUB& lub);
// One value; a complex value arrives as its two parts.
ConditionCode list_write_element(LUB& lub, const Element& element);
// The end of the I/O list: the last record written.
ConditionCode list_write_finish(LUB& lub);

}  // namespace zandor
