#include "io/transfer/list_value_store.h"

#include "convert/real_input.h"
#include "io/transfer/field_input.h"
#include "io/transfer/formatted_context.h"
#include "io/transfer/list_directed_transfer.h"
#include "io/units/lub.h"

namespace zandor {

ConditionCode convert_list_text(LUB& lub, const ListField& field, const Element& item, const char* text,
                      std::int32_t length, std::int32_t d, std::uint32_t mode) {
  FormattedContext& context = *lub.formatted_context;
  FieldEdit edit = list_field_edit(field, item.type, length);
  edit.d = d;
  context.flags = ctx::kBlankNull | mode;
  return input_field(context, edit, text, length, item);
}

namespace {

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
  return convert_list_text(lub, field, item, number.text, number.length, number.point ? field.d : 0, 0);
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

}  // namespace

ConditionCode store_number(LUB& lub, const Element& item, ItemClass target, const ListField& field,
                           const ValueText& number) {
  switch (target) {
    case ItemClass::kInteger: {
      if (!number.integer) return store_truncated(lub, item, number);
      ConditionCode result;
      if (quick_integer(item, number, &result)) return result;
      return convert_list_text(lub, field, item, number.text, number.length, 0, 0);
    }
    case ItemClass::kLogical: return store_truncated(lub, item, number);
    case ItemClass::kReal:
    case ItemClass::kComplex: return store_real(lub, item, field, number);
    case ItemClass::kCharacter: return cond::kListSyntax;
    case ItemClass::kForeign: break;
  }
  return cond::kTypeMismatch;
}


}  // namespace zandor
