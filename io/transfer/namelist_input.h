// Namelist input: the search for the group (other groups and text before it
// skipped), then names with subscripts, sections, substrings and components
// ("%" or "."), "=" and values in the list-directed forms with repeat
// counts and null values, "!" comments, the queries "?" and "=?", up to the
// terminator ("$", "&" or "/", as in "$END").  The tokens drive the parse
// table; the values are read by the list-directed scanner's forms and
// stored by its value store.
#pragma once

#include "diagnostics/condition_code.h"
#include "io/statement/item_descriptor.h"

namespace zandor {

struct LUB;

// The first record.
ConditionCode namelist_read_start(LUB& lub);
// The whole group from the group-name item; the cursor is left at the
// terminator.  0, 17, 18, 19, 64, 24 (the file ended before the group did),
// 48 for a description of the wrong form, or a condition of the records.
ConditionCode namelist_read_group(LUB& lub, ItemCursor& cursor);
// The rest of the record after the terminator is not read.
ConditionCode namelist_read_finish(LUB& lub);

}  // namespace zandor
