// Namelist output: a group written as "$NAME" (or "&NAME" under standard
// semantics), one record per variable with its name padded to a multiple of
// eight, "=" and its values in the list-directed fields, equal neighbours of
// an array as repeat counts, and "$END" (or "/").  Derived-type variables
// are written component by component as "VAR%COMP" and "VAR(i,j)%COMP".
#pragma once

#include "diagnostics/condition_code.h"
#include "io/statement/item_descriptor.h"

namespace zandor {

struct LUB;

// The first record.
ConditionCode namelist_write_start(LUB& lub);
// The whole group from the group-name item; the cursor is left at the
// terminator.
ConditionCode namelist_write_group(LUB& lub, ItemCursor& cursor);
// The last record written.
ConditionCode namelist_write_finish(LUB& lub);

}  // namespace zandor
