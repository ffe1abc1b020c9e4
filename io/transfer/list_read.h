// List-directed input: each value the scanner finds converted into the next
// item by the kinds of both, nulls and the items after a slash unchanged.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor {

struct ArrayInfo;
struct ItemInfo;
struct LUB;

// The statement's first record.
ConditionCode list_read_start(LUB& lub);
// The values of one item of the I/O list, in the order of the element walk.
ConditionCode list_read_item(LUB& lub, const ItemInfo& item, const ArrayInfo& array);
// The end of the I/O list: the rest of the record is left unread.
ConditionCode list_read_finish(LUB& lub);

}  // namespace zandor
