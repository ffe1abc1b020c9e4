// The namelist group description that compiled code passes in the item
// streams of one call: the group name (a CHARACTER item); per variable a
// CHARACTER item holding its name and the variable's own item; for a
// derived-type variable, after its name, a structure-group opener (type 60:
// the number of component entries, the structure's element size, and for
// an array of structures its shape), the component entries in the same
// form, nested structures alike, and a closer (type 61); last the type-1
// terminator.  Component items address the components of the first
// element of every enclosing array of structures.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/statement/item_descriptor.h"

namespace zandor {

struct NamelistEntry {
  const char* name = nullptr;
  std::int32_t name_length = 0;
  bool structure = false;
  // A variable: its decoded item, and its elements as an array of class 7
  // (rank 0 for a scalar, whose one element is the whole item).
  ItemInfo item;
  ArrayInfo array;
  // A structure: the element size, the shape (rank 0 for a scalar
  // structure) and where its component entries start.
  std::int32_t element_size = 0;
  ArrayInfo shape;
  ItemCursor components{};
};

// The group-name item at the cursor.  48 when it is not CHARACTER.
ConditionCode read_group_name(ItemCursor& cursor, const char** name, std::int32_t* length);

// The entry at the cursor, the cursor moved past it (past a structure's
// closer).  *end when the cursor stands at the end of the list or of a
// component list (a closer, which is left in place).  48 for a description
// that does not have this form.
ConditionCode next_entry(ItemCursor& cursor, NamelistEntry* entry, bool* end);

// The elements of any decoded item as an array of class 7.
ArrayInfo as_array(const ItemInfo& item, const ArrayInfo& array);

// The number of elements of an array item or a structure's shape; 1 for a
// scalar.  A dimension with upper < lower gives 0.
std::int64_t element_count(const ArrayInfo& array);

// ASCII upper case of one byte, whatever the locale.
constexpr char ascii_upper(char c) {
  return static_cast<unsigned char>(c) >= 'a' && static_cast<unsigned char>(c) <= 'z' ? static_cast<char>(c - 32) : c;
}

// A name as written in the description: trailing blanks do not count.
std::int32_t trimmed_length(const char* name, std::int32_t length);

}  // namespace zandor
