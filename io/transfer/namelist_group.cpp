/*
 * Decodes a namelist description from the item stream, one entry per call, moving the caller's
 * cursor as it goes. The group name comes first, then next_entry runs until it reports the end. A
 * structure's entry keeps a copy of the cursor at its components, so the same function can walk
 * them later. Variables are reduced to one array form, so callers can step through elements
 * without regard to how the item was passed.
 */
#include "io/transfer/namelist_group.h"

namespace zandor {

namespace {

ConditionCode decode_name(ItemCursor& cursor, const char** name, std::int32_t* length) {
  if (peek_type(cursor) != item_type::kCharacter) return cond::kInvalidArgument;
  ItemInfo item;
  ArrayInfo array;
  if (ConditionCode failure = decode_item(cursor, item, array)) return failure;
  if (passing::is_array(array.passing_class) || item.length < 0) return cond::kInvalidArgument;
  *name = item.address;
  *length = trimmed_length(item.address, item.length);
  return kSuccess;
}

bool ends_list(std::int32_t type) {
  return type == item_type::kEndOfList || type == item_type::kEndOfCall || type == item_type::kReserved ||
         type == item_type::kGroupClose;
}

}  // namespace

ArrayInfo as_array(const ItemInfo& item, const ArrayInfo& array) {
  if (array.passing_class == passing::kArray || array.passing_class == passing::kCharacterArray) {
    ArrayInfo walk = array;
    walk.passing_class = passing::kArray;
    return walk;
  }
  ArrayInfo walk;
  walk.passing_class = passing::kArray;
  walk.base = item.address;
  walk.element_length = item.length;
  if (array.passing_class == passing::kContiguousArray || array.passing_class == passing::kLengthAddress) {
    // Elements of the item's element size (classes 6) or type size (class 5).
    std::int32_t step = array.passing_class == passing::kContiguousArray ? item.element_size : kItemTypeSizes[item.type];
    // Keeps the division below from dividing by zero: the whole item becomes one element, and an
    // empty item gets upper bound 0, hence no elements.
    if (step <= 0) step = item.length > 0 ? item.length : 1;
    walk.rank = 1;
    walk.element_length = step;
    // 80 bytes with a step of 8 give bounds 1 to 10; bytes short of a full element are dropped.
    walk.dims[0] = ArrayDimension{item.length / step, 1, step};
  }
  return walk;
}

std::int32_t trimmed_length(const char* name, std::int32_t length) {
  while (length > 0 && name[length - 1] == ' ') --length;
  return length;
}

ConditionCode read_group_name(ItemCursor& cursor, const char** name, std::int32_t* length) {
  return decode_name(cursor, name, length);
}

ConditionCode next_entry(ItemCursor& cursor, NamelistEntry* entry, bool* end) {
  *end = ends_list(peek_type(cursor));
  if (*end) return kSuccess;
  *entry = NamelistEntry{};
  if (ConditionCode failure = decode_name(cursor, &entry->name, &entry->name_length)) return failure;
  std::int32_t type = peek_type(cursor);
  if (ends_list(type)) return cond::kInvalidArgument;  // a name without its variable
  if (type != item_type::kGroupOpen) {
    if (ConditionCode failure = decode_item(cursor, entry->item, entry->array)) return failure;
    entry->array = as_array(entry->item, entry->array);
    return kSuccess;
  }
  ItemInfo opener;
  if (ConditionCode failure = decode_item(cursor, opener, entry->shape)) return failure;
  if (opener.element_size < 0) return cond::kInvalidArgument;
  entry->structure = true;
  entry->element_size = opener.element_size;
  // Copied before the loop below moves the cursor past the components.
  entry->components = cursor;
  // Past the component entries and the closer.
  for (;;) {
    NamelistEntry component;
    bool last = false;
    // A nested structure consumes its own closer in this call, so the end seen here belongs to
    // this level.
    if (ConditionCode failure = next_entry(cursor, &component, &last)) return failure;
    if (last) break;
  }
  // The end of the whole list also stops the loop, which leaves this structure unclosed.
  if (peek_type(cursor) != item_type::kGroupClose) return cond::kInvalidArgument;
  ItemInfo closer;
  ArrayInfo unused;
  return decode_item(cursor, closer, unused);
}

std::int64_t element_count(const ArrayInfo& array) {
  std::int64_t count = 1;
  for (int d = 0; d < array.rank; ++d) {
    std::int64_t extent = static_cast<std::int64_t>(array.dims[d].upper) - array.dims[d].lower + 1;
    // Returns at once, since extents of -1 and -2 would multiply to 2.
    if (extent <= 0) return 0;
    count *= extent;
  }
  return count;
}

}  // namespace zandor
