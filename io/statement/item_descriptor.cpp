/*
 * Decodes the items of an I/O statement from two parallel streams: descriptor pairs of type and
 * passing class, and the argument words that belong to them. Each successful decode_item call
 * fills an ItemInfo and an ArrayInfo and moves both streams of the cursor to the next item; a
 * failure or a terminator leaves the cursor where it was. data_item_follows runs the same decoder
 * ahead on its own copy of the cursor. The bounds and strides that decode_item stores are what
 * advance_subscripts and element_address then use to step through an array.
 */
#include "io/statement/item_descriptor.h"

#include "diagnostics/report.h"

namespace zandor {

namespace {

constexpr char kModuleName[] = "for_desc_item";

ConditionCode inconsistent(int line) {
  signal_condition(cond::kInternalConsistency, 2, kModuleName, line);
  return cond::kInternalConsistency;
}

// Only the low 32 bits count, read as signed: a 64-bit word holding 0xFFFFFFFF gives -1 whatever
// its upper half holds.
std::int32_t word_value(ArgWord word) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(word)); }

char* word_address(ArgWord word) { return reinterpret_cast<char*>(word); }

// Length of an array: max(element length, 1) times the product of the
// extents; 48 when that does not fit the 32-bit length.
ConditionCode array_length(const ArrayInfo& array, std::int32_t element_length, std::int32_t* length) {
  std::int64_t total = element_length > 1 ? element_length : 1;
  for (int d = 0; d < array.rank; ++d) {
    // Widened before subtracting, since the extent of full-range 32-bit bounds reaches 2^32.
    // Bounds 5:3 give -1, which becomes 0 and makes the length 0.
    std::int64_t extent = static_cast<std::int64_t>(array.dims[d].upper) - array.dims[d].lower + 1;
    if (extent < 0) extent = 0;
    total *= extent;
    // Checked after every factor: a total within INT32_MAX times an extent of at most 2^32 still
    // fits 64 bits, so the product cannot wrap before the test.
    if (total > INT32_MAX) return cond::kInvalidArgument;
  }
  *length = static_cast<std::int32_t>(total);
  return kSuccess;
}

// Arrays and namelist groups are kept out of line: the scalar items that
// most statements pass then decode without their set-up.
[[gnu::noinline]] ConditionCode decode_array(const ArgWord*& args, bool explicit_length, std::int32_t type_size,
                           ItemInfo& item, ArrayInfo& array) {
  std::int32_t rank = word_value(*args++);
  if (rank < 0 || rank > kMaxRank) return cond::kInvalidArgument;
  array.rank = rank;
  array.base = word_address(*args++);
  std::int32_t element_length = explicit_length ? word_value(*args++) : type_size;
  for (int d = 0; d < rank; ++d) {
    array.dims[d].lower = word_value(*args++);
    array.dims[d].upper = word_value(*args++);
    array.dims[d].stride = word_value(*args++);
  }
  // For a complex type of 16 bytes this is the whole 16, while item.element_size keeps the 8 of
  // one part set by decode_item.
  array.element_length = element_length;
  item.address = array.base;
  if (explicit_length) item.element_size = element_length;
  return array_length(array, element_length, &item.length);
}

[[gnu::noinline]] ConditionCode decode_group(ItemCursor& cursor, ItemInfo& item, ArrayInfo& array) {
  const ArgWord* args = cursor.args;
  // An opening group takes its length and element size from the words; a closing one takes no
  // words and only its descriptor pair is passed.
  if (item.type == item_type::kGroupOpen) {
    item.length = word_value(args[0]);
    item.element_size = word_value(args[1]);
    args += 2;
    // An array of structures: rank, then per dimension lower bound, upper
    // bound and byte stride, as for a class 7 array.
    if (array.passing_class == passing::kArray) {
      std::int32_t rank = word_value(*args++);
      if (rank < 0 || rank > kMaxRank) return cond::kInvalidArgument;
      array.rank = rank;
      for (int d = 0; d < rank; ++d) {
        array.dims[d].lower = word_value(*args++);
        array.dims[d].upper = word_value(*args++);
        array.dims[d].stride = word_value(*args++);
      }
    }
  }
  cursor.desc += 2;
  cursor.args = args;
  return kSuccess;
}

}  // namespace

ConditionCode decode_item(ItemCursor& cursor, ItemInfo& item, ArrayInfo& array) {
  std::int32_t type = cursor.desc[0];
  std::int32_t passing_class = cursor.desc[1];
  if (type < 0 || type > item_type::kHighest) return cond::kInvalidArgument;
  item.type = type;
  array.passing_class = passing_class;
  // Cleared for each item, because only array and group decoding set a rank; a contiguous array
  // keeps rank 0 and is described by its base and lengths.
  array.rank = 0;
  std::int32_t size = kItemTypeSizes[type];
  if (size == 0) return kSuccess;  // a terminator stays in place
  if (size < 0) return inconsistent(__LINE__);

  if (type == item_type::kGroupOpen || type == item_type::kGroupClose) return decode_group(cursor, item, array);
  const ArgWord* args = cursor.args;
  item.element_size = item_type::is_complex(type) ? size / 2 : size;
  switch (passing_class) {
    case passing::kValue:
      // The value lies in the argument block itself, so the item's address points there and holds
      // only as long as that block does.
      item.address = reinterpret_cast<char*>(const_cast<ArgWord*>(args));
      item.length = size;
      args += value_words(static_cast<std::size_t>(size));
      break;
    case passing::kAddress:
    case passing::kAddressAlternate:
      item.address = word_address(*args++);
      item.length = size;
      break;
    case passing::kCharacter:
      item.length = word_value(*args++);
      item.element_size = item.length;
      item.address = word_address(*args++);
      break;
    case passing::kLengthAddress:
      item.length = word_value(*args++);
      item.address = word_address(*args++);
      break;
    case passing::kContiguousArray:
      item.length = word_value(*args++);
      item.address = word_address(*args++);
      item.element_size = word_value(*args++);
      array.base = item.address;
      array.element_length = item.element_size;
      break;
    case passing::kArray:
    case passing::kCharacterArray:
      if (ConditionCode failure =
              decode_array(args, passing_class == passing::kCharacterArray, size, item, array))
        return failure;
      break;
    case 2:
    case 9:
      return inconsistent(__LINE__);
    default:
      return cond::kInvalidArgument;
  }
  cursor.desc += 2;
  cursor.args = args;
  return kSuccess;
}

bool data_item_follows(ItemCursor cursor, std::int32_t* terminator) {
  for (;;) {
    std::int32_t type = peek_type(cursor);
    // Terminators must be caught before decode_item, which succeeds on them without moving the
    // cursor and would keep this loop running forever.
    if (type >= 0 && type <= item_type::kHighest && kItemTypeSizes[type] == 0) {
      *terminator = type;
      return false;
    }
    ItemInfo item;
    ArrayInfo array;
    if (decode_item(cursor, item, array) != kSuccess) {
      *terminator = 0;
      return false;
    }
    if (!supplies_no_values(item, array) && type != item_type::kGroupOpen && type != item_type::kGroupClose) {
      *terminator = 0;
      return true;
    }
  }
}

// Steps to the next element with dimension `start` varying fastest; lower dimensions stay
// untouched. With bounds 1:2 and 1:3, (2,1) becomes (1,2), and (2,3) wraps to (1,1) and returns
// false. An empty array is not detected here.
bool advance_subscripts(int start, std::int32_t* subscripts, const ArrayInfo& array) {
  for (int d = start; d < array.rank; ++d) {
    if (subscripts[d] < array.dims[d].upper) {
      ++subscripts[d];
      return true;
    }
    subscripts[d] = array.dims[d].lower;
  }
  return false;
}

// Strides are in bytes and the base is the element at the lower bounds: with lower bounds 1 and
// strides 8 and 80, (2,3) lies at 8 + 160 = 168.
char* element_address(const std::int32_t* subscripts, const ArrayInfo& array) {
  std::intptr_t offset = 0;
  for (int d = 0; d < array.rank; ++d)
    offset += static_cast<std::intptr_t>(subscripts[d] - array.dims[d].lower) * array.dims[d].stride;
  return array.base + offset;
}

}  // namespace zandor
