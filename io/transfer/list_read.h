// List-directed input: each value the scanner finds converted into the next
// item by the kinds of both, nulls and the items after a slash unchanged.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor {

struct Element;
struct LUB;

// The statement's first record.
ConditionCode list_read_start(LUB& lub);
// One item value; a complex item arrives as its two parts.
ConditionCode list_read_element(LUB& lub, const Element& element);
// The end of the I/O list: the rest of the record is left unread.
ConditionCode list_read_finish(LUB& lub);

}  // namespace zandor
