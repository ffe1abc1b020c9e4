// List-directed output: each value in the field the field table gives its
// type, complex values as "(re,im)", character values as they are (or
// delimited under standard semantics), records broken at the line length.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor {

struct ArrayInfo;
struct Element;
struct ItemInfo;
struct ListField;
struct LUB;

// The statement's first record (or the pending one it continues).
ConditionCode list_write_start(LUB& lub);
// The values of one item of the I/O list.
ConditionCode list_write_item(LUB& lub, const ItemInfo& item, const ArrayInfo& array);
// The end of the I/O list: the last record written.
ConditionCode list_write_finish(LUB& lub);

// A real value or one part of a complex value in its field, as text without
// leading blanks (`text` holds at least 64 characters); an output conversion
// error is held for the end of the statement.
ConditionCode minimal_real_text(LUB& lub, const Element& part, const ListField& field, char* text,
                                std::int32_t* length);

}  // namespace zandor
