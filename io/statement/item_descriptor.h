// The I/O-list item encoding: ItemDescriptor bytes read in step with a
// stream of argument words, decoded into ItemInfo and ArrayInfo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/statement/io_statement_block.h"

namespace zandor {

// Two bytes per item: type code 0 to 63, passing class 1 to 10.
struct ItemDescriptor {
  std::int8_t type;
  std::int8_t passing_class;
};

namespace item_type {
constexpr std::int32_t kEndOfList = 1;
constexpr std::int32_t kEndOfCall = 2;
constexpr std::int32_t kInteger1 = 5;
constexpr std::int32_t kUnsigned1 = 6;
constexpr std::int32_t kInteger2 = 7;
constexpr std::int32_t kUnsigned2 = 8;
constexpr std::int32_t kInteger4 = 9;
constexpr std::int32_t kUnsigned4 = 10;
constexpr std::int32_t kInteger8 = 11;
constexpr std::int32_t kUnsigned8 = 12;
constexpr std::int32_t kLogical4Alternate = 13;
constexpr std::int32_t kLogical1 = 14;
constexpr std::int32_t kLogical2 = 15;
constexpr std::int32_t kLogical4 = 16;
constexpr std::int32_t kLogical8 = 17;
constexpr std::int32_t kRealKlxF = 25;
constexpr std::int32_t kReal4 = 26;
constexpr std::int32_t kComplex4 = 28;
constexpr std::int32_t kComplex4Alternate = 29;
constexpr std::int32_t kComplexKlxF = 31;
constexpr std::int32_t kComplex8 = 40;
constexpr std::int32_t kComplexKlxD = 42;
constexpr std::int32_t kComplexKlxG = 43;
constexpr std::int32_t kComplex8Alternate = 44;
constexpr std::int32_t kRealKlxD = 45;
constexpr std::int32_t kRealKlxG = 46;
constexpr std::int32_t kReal8 = 48;
constexpr std::int32_t kReal16 = 50;
constexpr std::int32_t kComplex16 = 52;
constexpr std::int32_t kCharacter = 56;
// Namelist structure-group opener: two words, the number of component
// entries and the structure's element size; with passing class 7 (an array
// of structures) the rank and per dimension lower bound, upper bound and
// byte stride follow.
constexpr std::int32_t kGroupOpen = 60;
constexpr std::int32_t kGroupClose = 61;
constexpr std::int32_t kUnused = 62;
constexpr std::int32_t kReserved = 63;
constexpr std::int32_t kHighest = 63;

constexpr bool is_complex(std::int32_t type) { return (type >= 28 && type <= 44) || type == 52; }
constexpr bool is_integer(std::int32_t type) { return type >= kInteger1 && type <= kUnsigned8; }
constexpr bool is_logical(std::int32_t type) { return type >= kLogical4Alternate && type <= kLogical8; }
}  // namespace item_type

// Size in bytes of each type code; -1 marks an invalid code, 0 a terminator.
// CHARACTER takes its size from the argument words.
inline constexpr std::int8_t kItemTypeSizes[item_type::kHighest + 1] = {
    -1, 0,  0,  -1, -1, 1,  1,  2,  2,  4,  4,  8,  8,  4,  1,  2,   // 0-15
    4,  8,  -1, -1, -1, -1, -1, -1, -1, 4,  4,  -1, 8,  8,  -1, 8,   // 16-31
    -1, -1, -1, -1, -1, -1, -1, -1, 16, -1, 16, 16, 16, 8,  8,  -1,  // 32-47
    8,  -1, 16, -1, 32, -1, -1, -1, 1,  -1, -1, -1, 2,  2,  2,  0,   // 48-63
};

// Argument words that a class-1 (by value) item of `size` bytes occupies.
constexpr std::size_t value_words(std::size_t size) {
  return (size + sizeof(ArgWord) - 1) / sizeof(ArgWord);
}

// Where the decoder stands in the two streams.
struct ItemCursor {
  const std::int8_t* desc;
  const ArgWord* args;
};

struct ItemInfo {
  char* address = nullptr;
  std::int32_t length = 0;        // total bytes
  std::int32_t type = 0;
  std::int32_t element_size = 0;  // component size for complex types
};

constexpr int kMaxRank = 31;

struct ArrayDimension {
  std::int32_t upper;
  std::int32_t lower;
  std::int32_t stride;  // bytes
};

struct ArrayInfo {
  std::int32_t passing_class = 0;
  std::int32_t rank = 0;
  char* base = nullptr;
  std::int32_t element_length = 0;
  ArrayDimension dims[kMaxRank];
};

namespace passing {
constexpr std::int32_t kValue = 1;
constexpr std::int32_t kAddress = 3;
constexpr std::int32_t kCharacter = 4;
constexpr std::int32_t kLengthAddress = 5;
constexpr std::int32_t kContiguousArray = 6;
constexpr std::int32_t kArray = 7;
constexpr std::int32_t kCharacterArray = 8;
constexpr std::int32_t kAddressAlternate = 10;
constexpr bool is_array(std::int32_t c) { return c >= kContiguousArray && c <= kCharacterArray; }
}  // namespace passing

// Decodes the item at the cursor and advances it.  A terminator (type 1, 2
// or 63) is left in place.  Returns 0 or condition 48 for a type or class out
// of range; an invalid type code or class 2 or 9 is an internal consistency
// failure, reported.
ConditionCode decode_item(ItemCursor& cursor, ItemInfo& item, ArrayInfo& array);

// Type code of the item at the cursor.
inline std::int32_t peek_type(const ItemCursor& cursor) { return cursor.desc[0]; }

// Scans forward from `cursor` (without moving it) past items that supply no
// values: true when a data item follows before the next terminator.  `terminator`
// receives the terminator met (or 0 when a data item follows).
bool data_item_follows(ItemCursor cursor, std::int32_t* terminator);

// Steps the subscripts of an array in column-major order from dimension
// `start`; false when every element has been visited.
bool advance_subscripts(int start, std::int32_t* subscripts, const ArrayInfo& array);

// Address of the element the subscripts name.
char* element_address(const std::int32_t* subscripts, const ArrayInfo& array);

// Calls visit(address, element length) for each element of a decoded item
// in the order of the element walk: a scalar once with its whole length (a
// CHARACTER*0 scalar too), an
// item given by length and address (classes 5 and 6) element by element, a
// class 7 or 8 array in column-major order.  A complex element is passed
// whole.  Stops at the first non-zero result and returns it.
// True for an item that supplies no values: a zero-sized array (or an item
// of classes 5 and 6 of length zero).  A scalar of length zero (CHARACTER*0)
// is one value that transfers no characters.
inline bool supplies_no_values(const ItemInfo& item, const ArrayInfo& array) {
  if (item.length < 0) return true;
  return item.length == 0 && (passing::is_array(array.passing_class) || array.passing_class == passing::kLengthAddress);
}

template <class Visit>
ConditionCode for_each_element(const ItemInfo& item, const ArrayInfo& array, Visit&& visit) {
  if (supplies_no_values(item, array)) return kSuccess;
  if (array.passing_class == passing::kContiguousArray || array.passing_class == passing::kLengthAddress) {
    std::int32_t step = array.passing_class == passing::kContiguousArray
                            ? item.element_size
                            : kItemTypeSizes[item.type];
    if (step <= 0) step = item.length;
    for (std::int32_t at = 0; at + step <= item.length; at += step)
      if (ConditionCode failure = visit(item.address + at, step)) return failure;
    return kSuccess;
  }
  if (array.passing_class != passing::kArray && array.passing_class != passing::kCharacterArray)
    return visit(item.address, item.length);
  std::int32_t subscripts[kMaxRank];
  for (int d = 0; d < array.rank; ++d) subscripts[d] = array.dims[d].lower;
  do {
    if (ConditionCode failure = visit(element_address(subscripts, array), array.element_length))
      return failure;
  } while (advance_subscripts(0, subscripts, array));
  return kSuccess;
}

}  // namespace zandor
