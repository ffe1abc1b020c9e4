/*
 * Reads the values of a list-directed READ into the items of its I/O list. list_read_start must
 * come first, since it prepares the context and the first record; each list_read_item then walks
 * its elements through read_value, and list_read_finish closes the input. read_value scans a new
 * value only when no repetition is left, and stores it by a short integer path or through
 * store_value. The last value, its repeat count, the slash flag and the pending imaginary part
 * live in the unit's statement state, so they carry over from one item to the next.
 */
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
#include "io/transfer/list_value_store.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

// A quoted text of digits for a logical item is an INTEGER(4).
ConditionCode store_digits(const Element& item, const ValueText& text) {
  // Empty text fails here, and so does a sign or a blank: "12" passes, "-1" does not.
  bool digits = text.length > 0;
  for (std::int32_t k = 0; k < text.length && digits; ++k) digits = text.text[k] >= '0' && text.text[k] <= '9';
  std::int64_t value = 0;
  // The value must also fit INTEGER(4): 2147483647 is stored, 2147483648 is a conversion error.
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
        return convert_list_text(lub, field, item, value.first.text, value.first.length, 0, ctx::kListValue);
      // An undelimited word, which a repeat count can carry over from a character item, is refused
      // for a logical item; only quoted digits are accepted.
      if (target == ItemClass::kLogical && value.quoted) return store_digits(item, value.first);
      return cond::kInputConversion;
    case ValueKind::kLogical:
      if (target == ItemClass::kCharacter) return cond::kListSyntax;
      if (target == ItemClass::kForeign) return cond::kTypeMismatch;
      return convert_list_text(lub, field, item, value.first.text, value.first.length, 0, ctx::kListValue);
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
  // The imaginary part never scans or uses up a repetition. It takes the second number of the
  // value its real part met, and stays unchanged if that value was not complex.
  if (element.part == ComplexPart::kImaginary) {
    if (!state.imaginary_pending) return kSuccess;
    state.imaginary_pending = false;
    return store_number(lub, element, item_class(element.type), field, state.value.second);
  }
  if (state.repeat > 0) {
    // state.value still holds the last scanned value: 3*7 scans once, leaves repeat at 2, and the
    // next two values take 7 from here. A repeated null skips items the same way.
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
  // When quick_integer declines, result is not used and store_value does the conversion.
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
  // A type without a list field is an error only if a value would be stored: zero-length items and
  // items after a slash pass.
  if (field.code == 0) return item.length > 0 && !state.finished ? cond::kInvalidArgument : kSuccess;
  return for_each_value(item, array, [&](const Element& value) { return read_value(lub, state, value, field); });
}

ConditionCode list_read_finish(LUB& lub) { return end_input_records(lub); }

}  // namespace zandor
