// Storing a value that list-directed or namelist input scanned into an
// element: numbers into every numeric type (truncated for integers and
// logicals when they are not integers), and the conversion of value text by
// the list-directed field of the element's type.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "diagnostics/condition_code.h"
#include "io/transfer/item_value.h"
#include "io/transfer/list_directed_state.h"
#include "io/transfer/list_field_table.h"
#include "io/transfer/transfer_kind.h"

namespace zandor {

struct LUB;

// What an item can take.  Foreign: the KLX and 16-byte reals and complex
// values, which no input conversion takes.
enum class ItemClass : std::uint8_t { kInteger, kLogical, kReal, kComplex, kCharacter, kForeign };

constexpr ItemClass classify(std::int32_t type) {
  if (item_type::is_integer(type)) return ItemClass::kInteger;
  if (item_type::is_logical(type)) return ItemClass::kLogical;
  switch (type) {
    case item_type::kReal4:
    case item_type::kReal8: return ItemClass::kReal;
    case item_type::kComplex4:
    case item_type::kComplex4Alternate:
    case item_type::kComplex8:
    case item_type::kComplex8Alternate: return ItemClass::kComplex;
    case item_type::kCharacter: return ItemClass::kCharacter;
    default: return ItemClass::kForeign;
  }
}

inline constexpr std::array<ItemClass, item_type::kHighest + 1> kItemClasses = [] {
  std::array<ItemClass, item_type::kHighest + 1> classes{};
  for (std::int32_t type = 0; type <= item_type::kHighest; ++type) classes[type] = classify(type);
  return classes;
}();

// The class of an item whose type has a list-directed field (0 to 63).
inline ItemClass item_class(std::int32_t type) { return kItemClasses[static_cast<std::size_t>(type)]; }

// The input field conversion of `text` into the item under the table's
// descriptor, `length` wide, with `d` digits.  `mode` adds the list-directed
// value mode for logical and character values.
ConditionCode convert_list_text(LUB& lub, const ListField& field, const Element& item, const char* text,
                                std::int32_t length, std::int32_t d, std::uint32_t mode);

// A value into a signed integer item of its width: when it does not fit,
// 0 and the conversion error.
template <class Integer>
ConditionCode store_as(char* address, std::int64_t value) {
  bool fit = std::in_range<Integer>(value);
  auto stored = static_cast<Integer>(fit ? value : 0);
  std::memcpy(address, &stored, sizeof stored);
  return fit ? kSuccess : cond::kInputConversion;
}

inline ConditionCode store_signed(const Element& item, std::int64_t value) {
  switch (integer_size(item.type)) {
    case 1: return store_as<std::int8_t>(item.address, value);
    case 2: return store_as<std::int16_t>(item.address, value);
    case 4: return store_as<std::int32_t>(item.address, value);
    default: return store_as<std::int64_t>(item.address, value);
  }
}

// The common case of the I conversion: a plain decimal integer of at most
// 18 significant digits (which cannot overflow 64 bits) for a signed item.
// The item takes a value that fits its width, else 0 and the conversion
// error.
inline bool quick_integer(const Element& item, const ValueText& number, ConditionCode* result) {
  const PlainDecimal& plain = number.number;
  if (!number.plain || plain.exponent != PlainDecimal::kNone || plain.digits.count > 18 ||
      is_unsigned_type(item.type))
    return false;
  auto value = static_cast<std::int64_t>(plain.digits.leading);
  if (plain.negative) value = -value;
  *result = store_signed(item, value);
  return true;
}

// A number into an item of class `target`: 59 for a CHARACTER item, 61 for
// the foreign types.
ConditionCode store_number(LUB& lub, const Element& item, ItemClass target, const ListField& field,
                           const ValueText& number);

}  // namespace zandor
