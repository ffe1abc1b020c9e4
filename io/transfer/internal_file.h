// Internal files, ENCODE and DECODE: the first item of an internal-file
// statement is the variable that holds its records.
#pragma once

#include "diagnostics/condition_code.h"
#include "io/statement/item_descriptor.h"

namespace zandor {

struct LUB;

// The file name that messages of the statement show until the internal file
// is known.
void set_internal_file_name(LUB& lub, bool formatted, bool reading);

// Decodes the internal file from the item streams and sets the unit's work
// buffer up as its first record: a copy of the variable (its first record
// blanked for a WRITE), one record of the byte buffer for ENCODE and DECODE,
// one per element for a character array.
ConditionCode attach_internal_file(LUB& lub, ItemCursor& items, bool formatted);

}  // namespace zandor
