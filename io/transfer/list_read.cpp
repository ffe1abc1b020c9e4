#include "io/transfer/list_read.h"

#include <array>
#include <cstring>
#include <utility>

#include "convert/integer_text.h"
#include "convert/real_input.h"
#include "io/transfer/field_input.h"
#include "io/transfer/field_output.h"
#include "io/transfer/formatted_context.h"
#include "io/transfer/formatted_records.h"
#include "io/transfer/item_value.h"
#include "io/transfer/list_directed_transfer.h"
#include "io/transfer/list_input.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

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

constexpr std::array<ItemClass, item_type::kHighest + 1> kItemClasses = [] {
  std::array<ItemClass, item_type::kHighest + 1> classes{};
  for (std::int32_t type = 0; type <= item_type::kHighest; ++type) classes[type] = classify(type);
  return classes;
}();

// The class of an item whose type has a list-directed field (0 to 63).
ItemClass item_class(std::int32_t type) { return kItemClasses[static_cast<std::size_t>(type)]; }

// The input field conversion of `text` into the item under the table's
// descriptor, `length` wide, with `d` digits.  `mode` adds the list-directed
// value mode for logical and character values.
ConditionCode convert(LUB& lub, const ListField& field, const Element& item, const char* text,
                      std::int32_t length, std::int32_t d, std::uint32_t mode) {
  FormattedContext& context = *lub.formatted_context;
  FieldEdit edit = list_field_edit(field, item.type, length);
  edit.d = d;
  context.flags = ctx::kBlankNull | mode;
  return input_field(context, edit, text, length, item);
}

// Toward zero, as the x87 conversion does it: a value outside the 64-bit
// range (or NaN) gives the integer indefinite, 0x8000000000000000.
std::int64_t truncate_toward_zero(double value) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(value > -kLimit && value < kLimit)) return INT64_MIN;
  return static_cast<std::int64_t>(value);
}

// A plain number straight into a 4- or 8-byte real; false for other items.
bool plain_real(const Element& item, const ValueText& number, ConditionCode* result) {
  RealInputStatus status;
  if (item.length == 8) {
    double value = 0;
    status = plain_to_real(number.number, number.text, number.length, &value);
    std::memcpy(item.address, &value, sizeof value);
  } else if (item.length == 4) {
    float value = 0;
    status = plain_to_real(number.number, number.text, number.length, &value);
    std::memcpy(item.address, &value, sizeof value);
  } else {
    return false;
  }
  *result = status == RealInputStatus::kConverted ? kSuccess : cond::kInputConversion;
  return true;
}

// G conversion of a number into a real item, or a complex item's part.
ConditionCode store_real(LUB& lub, const Element& item, const ListField& field, const ValueText& number) {
  ConditionCode result;
  if (number.plain && plain_real(item, number, &result)) return result;
  return convert(lub, field, item, number.text, number.length, number.point ? field.d : 0, 0);
}

// A number for an integer or logical item read as REAL(8) and truncated;
// the item keeps the low bytes.
ConditionCode store_truncated(LUB& lub, const Element& item, const ValueText& number) {
  double value = 0;
  Element real{reinterpret_cast<char*>(&value), 8, item_type::kReal8, ComplexPart::kNone};
  const ListField& field = list_field_of(item_type::kReal8, alternative_fields(lub));
  if (ConditionCode failure = store_real(lub, real, field, number)) return failure;
  store_integer(item.address, item.type, truncate_toward_zero(value));
  return kSuccess;
}

// A value into a signed integer item of its width: when it does not fit,
// 0 and the conversion error.
template <class Integer>
ConditionCode store_as(char* address, std::int64_t value) {
  bool fit = std::in_range<Integer>(value);
  auto stored = static_cast<Integer>(fit ? value : 0);
  std::memcpy(address, &stored, sizeof stored);
  return fit ? kSuccess : cond::kInputConversion;
}

ConditionCode store_signed(const Element& item, std::int64_t value) {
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

ConditionCode store_number(LUB& lub, const Element& item, ItemClass target, const ListField& field,
                           const ValueText& number) {
  switch (target) {
    case ItemClass::kInteger: {
      if (!number.integer) return store_truncated(lub, item, number);
      ConditionCode result;
      if (quick_integer(item, number, &result)) return result;
      return convert(lub, field, item, number.text, number.length, 0, 0);
    }
    case ItemClass::kLogical: return store_truncated(lub, item, number);
    case ItemClass::kReal:
    case ItemClass::kComplex: return store_real(lub, item, field, number);
    case ItemClass::kCharacter: return cond::kListSyntax;
    case ItemClass::kForeign: break;
  }
  return cond::kTypeMismatch;
}

// A quoted text of digits for a logical item is an INTEGER(4).
ConditionCode store_digits(const Element& item, const ValueText& text) {
  bool digits = text.length > 0;
  for (std::int32_t k = 0; k < text.length && digits; ++k) digits = text.text[k] >= '0' && text.text[k] <= '9';
  std::int64_t value = 0;
  if (!digits || text_to_signed(text.text, text.length, 0, &value) != 0 || value > INT32_MAX)
    return cond::kInputConversion;
  store_integer(item.address, item.type, value);
  return kSuccess;
}

ConditionCode store_value(LUB& lub, ListDirectedState& state, const Element& item, const ListField& field) {
  const ListValue& value = state.value;
  ItemClass target = item_class(item.type);
  switch (value.kind) {
    case ValueKind::kNull: return kSuccess;
    case ValueKind::kCharacter:
      if (target == ItemClass::kCharacter)
        return convert(lub, field, item, value.first.text, value.first.length, 0, ctx::kListValue);
      if (target == ItemClass::kLogical && value.quoted) return store_digits(item, value.first);
      return cond::kInputConversion;
    case ValueKind::kLogical:
      if (target == ItemClass::kCharacter) return cond::kListSyntax;
      if (target == ItemClass::kForeign) return cond::kTypeMismatch;
      return convert(lub, field, item, value.first.text, value.first.length, 0, ctx::kListValue);
    case ValueKind::kComplex:
      // An item that is not complex takes the real part.
      state.imaginary_pending = target == ItemClass::kComplex && item.part == ComplexPart::kReal;
      return store_number(lub, item, target, field, value.first);
    case ValueKind::kInteger:
    case ValueKind::kReal: return store_number(lub, item, target, field, value.first);
  }
  return kSuccess;
}

// One value of an item whose field is `field`.
[[gnu::always_inline]] inline ConditionCode read_value(LUB& lub, ListDirectedState& state, const Element& element,
                                                       const ListField& field) {
  if (state.finished) return kSuccess;
  if (element.part == ComplexPart::kImaginary) {
    if (!state.imaginary_pending) return kSuccess;
    state.imaginary_pending = false;
    return store_number(lub, element, item_class(element.type), field, state.value.second);
  }
  if (state.repeat > 0) {
    --state.repeat;
  } else {
    bool undelimited = element.type == item_type::kCharacter && (lub.attr2 & attr2::kStandardSemantics);
    if (ConditionCode failure = scan_list_value(lub, state, undelimited)) return failure;
    if (state.finished) return kSuccess;
  }
  // The common value, a plain integer for a signed integer item, is stored
  // here without the general dispatch.
  const ValueText& number = state.value.first;
  ConditionCode result;
  if (state.value.kind == ValueKind::kInteger && number.integer && item_class(element.type) == ItemClass::kInteger &&
      quick_integer(element, number, &result))
    return result;
  return store_value(lub, state, element, field);
}

}  // namespace

ConditionCode list_read_start(LUB& lub) {
  if (ConditionCode failure = prepare_list_context(lub, ctx::kBlankNull, 0)) return failure;
  return begin_records(lub, true);
}

ConditionCode list_read_item(LUB& lub, const ItemInfo& item, const ArrayInfo& array) {
  ListDirectedState& state = lub.statement_state.list;
  const ListField& field = list_field_of(item.type, alternative_fields(lub));
  if (field.code == 0) return item.length > 0 && !state.finished ? cond::kInvalidArgument : kSuccess;
  return for_each_value(item, array, [&](const Element& value) { return read_value(lub, state, value, field); });
}

ConditionCode list_read_finish(LUB& lub) { return end_input_records(lub); }

}  // namespace zandor
