#include "io/transfer/list_output.h"

#include <cstring>

#include "convert/decimal_output.h"
#include "io/statement/io_error.h"
#include "io/transfer/field_output.h"
#include "io/transfer/formatted_context.h"
#include "io/transfer/formatted_records.h"
#include "io/transfer/item_value.h"
#include "io/transfer/list_directed_transfer.h"
#include "io/transfer/output_record.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

// Scratch for the text of one complex part: wider than any part field.
constexpr std::int32_t kPartSize = 64;

bool fortran(const LUB& lub) { return lub.carriage_control == carriage_control::kFortran; }
bool standard(const LUB& lub) { return (lub.attr2 & attr2::kStandardSemantics) != 0; }

// The room of a fresh record: on FORTRAN carriage control its first
// character is the control character.
std::int32_t full_room(const LUB& lub) {
  std::int32_t room = record_line_length(lub) - (fortran(lub) ? 1 : 0);
  return room > 0 ? room : 0;
}

std::int32_t at_least_zero(std::int32_t n) { return n > 0 ? n : 0; }

// Writes the current record and begins the next; an internal file without
// another record overflows.
[[gnu::noinline]] ConditionCode new_record(LUB& lub, ListDirectedState& state) {
  if (ConditionCode failure = next_output_record(lub))
    return internal_unit(lub) && failure == cond::kTooManyRecords ? cond::kOutputOverflowsRecord : failure;
  state.record_start_blank = true;
  state.last_type = 0;
  state.room = full_room(lub);
  return kSuccess;
}

// Integers, logicals and reals: the field, right-justified, never split.
// convert(field) writes the value's text in the field's w characters.
template <class Convert>
[[gnu::always_inline]] inline ConditionCode write_field(LUB& lub, ListDirectedState& state, std::int32_t w,
                                                        std::int32_t type, Convert convert) {
  if (w > state.room && record_used(lub) > 0) [[unlikely]] {
    if (ConditionCode failure = new_record(lub, state)) return failure;
  }
  if (ConditionCode failure = make_record_room(lub, w)) [[unlikely]] return failure;
  if (ConditionCode failure = defer_conversion_error(lub, convert(lub.current))) return failure;
  advance_record(lub, w);
  state.room = at_least_zero(state.room - w);
  state.last_type = type;
  state.record_start_blank = false;
  return kSuccess;
}

// Iw.1 of a signed integer through the general layout, on a new record or
// a grown one when the room requires.
[[gnu::noinline]] ConditionCode write_integer(LUB& lub, ListDirectedState& state, std::int32_t w, std::int32_t type,
                                              std::int64_t number) {
  return write_field(lub, state, w, type, [&](char* text) {
    bool fits = decimal_output::signed_decimal(number, w, 1, false, text) == 0;
    return fits ? kSuccess : cond::kOutputConversion;
  });
}

// Signed integers, without the general field dispatch.  A value that fits
// the room left, in a field of ten or more, takes the short path inline.
ConditionCode write_integers(LUB& lub, ListDirectedState& state, const ItemInfo& item, const ArrayInfo& array,
                             std::int32_t w) {
  std::int32_t type = item.type;
  bool wide = w >= 10;
  return for_each_element(item, array, [&](char* address, std::int32_t length) {
    std::int64_t number = load_signed(Element{address, length, type, ComplexPart::kNone}, type);
    char* field = lub.current;
    if (wide && w <= state.room && w <= lub.record_limit - field &&
        decimal_output::short_decimal_field(number, w, field)) [[likely]] {
      advance_record(lub, w);
      state.room -= w;
      state.last_type = type;
      state.record_start_blank = false;
      return kSuccess;
    }
    return write_integer(lub, state, w, type, number);
  });
}

// Any other field through the output field conversions.  The edit of
// real values of the type's own size is made once for the item.
ConditionCode write_fields(LUB& lub, ListDirectedState& state, const ItemInfo& item, const ArrayInfo& array,
                           const ListField& field) {
  FieldEdit edit = list_field_edit(field, item.type, field.w);
  std::int32_t real_length = kItemTypeSizes[item.type];
  if (edit.family == Family::kReal && state.real_type != item.type) {
    state.real_type = 0;
    if (prepare_real_edit(lub, *lub.formatted_context, edit, real_length, &state.real) == kSuccess)
      state.real_type = item.type;
  }
  bool prepared = edit.family == Family::kReal && state.real_type == item.type;
  return for_each_value(item, array, [&](const Element& value) {
    return write_field(lub, state, field.w, item.type, [&](char* text) {
      std::int32_t written = 0;
      if (prepared && value.length == real_length) return write_real(state.real, value, text, &written);
      return output_field(lub, *lub.formatted_context, edit, value, text, &written);
    });
  });
}

}  // namespace

ConditionCode minimal_real_text(LUB& lub, const Element& part, const ListField& field, char* text,
                                std::int32_t* length) {
  FormattedContext& context = *lub.formatted_context;
  FieldEdit edit = list_field_edit(field, part.type, field.w);
  context.flags |= ctx::kMinimalReals;
  ConditionCode converted = output_field(lub, context, edit, part, text, length);
  context.flags &= ~ctx::kMinimalReals;
  return defer_conversion_error(lub, converted);
}

namespace {

// "(re,im)": nothing is written at the real part; at the imaginary part
// (which follows the real part in memory) both go out, the imaginary piece
// on the next record when it does not fit.
[[gnu::noinline]] ConditionCode write_complex(LUB& lub, ListDirectedState& state, const Element& part,
                                              const ListField& field) {
  static_assert(kPartSize > 42, "the widest complex part field fits the scratch");
  if (part.part == ComplexPart::kReal) return kSuccess;
  Element real_part{part.address - part.length, part.length, part.type, ComplexPart::kReal};
  char real[kPartSize], imaginary[kPartSize];
  std::int32_t r = 0, i = 0;
  if (ConditionCode failure = minimal_real_text(lub, real_part, field, real, &r)) return failure;
  if (ConditionCode failure = minimal_real_text(lub, part, field, imaginary, &i)) return failure;
  std::int32_t w = field.w;

  // The alternative layout right-justifies the value in 2w + 2 characters;
  // a value too long for that keeps one blank before it.
  std::int32_t blanks = 1;
  if (alternative_fields(lub) && !internal_unit(lub)) {
    blanks = 2 * w + 3 - (r + i + 4);
    if (blanks < 1) blanks = 1;
  }
  std::int32_t first = blanks + r + 2;  // blanks "(" re ","
  std::int32_t second = i + 1;          // im ")"
  std::int32_t whole = first + second;
  std::int32_t line = record_line_length(lub);
  if (line < whole && (line < first || line < second)) {
    lub.statement_state.failure_iostat = cond::kOutputOverflowsRecord;
    if (internal_unit(lub)) end_output_records(lub);
    return cond::kErrorDuringWrite;
  }
  std::int32_t base = state.room;
  bool fits = line < whole ? first <= state.room : whole <= state.room;
  if (!fits && record_used(lub) > 0) {
    if (ConditionCode failure = new_record(lub, state)) return failure;
    base = state.room;
  }
  if (ConditionCode failure = put_blanks(lub, blanks)) return failure;
  if (ConditionCode failure = put_text(lub, "(", 1)) return failure;
  if (ConditionCode failure = put_text(lub, real, r)) return failure;
  if (ConditionCode failure = put_text(lub, ",", 1)) return failure;
  if (second > state.room - first) {
    if (ConditionCode failure = new_record(lub, state)) return failure;
    if (ConditionCode failure = put_blanks(lub, 1)) return failure;
    base = state.room;
  }
  if (ConditionCode failure = put_text(lub, imaginary, i)) return failure;
  if (ConditionCode failure = put_text(lub, ")", 1)) return failure;

  // The value counts as two part fields (2w) against the room, but never as
  // less than it took.
  std::int32_t room = base - 2 * w;
  std::int32_t left = line - record_used(lub);
  state.room = at_least_zero(room < left ? room : left);
  state.last_type = part.type;
  state.record_start_blank = false;
  return kSuccess;
}

// The value with every delimiter doubled, between delimiters, after a blank
// when a value is already in the record.
ConditionCode delimit(const LUB& lub, const ListDirectedState& state, const char* text, std::int32_t n,
                      ValueBuffer* work, std::int32_t* length) {
  char delimiter = lub.delimiter;
  std::int64_t size = 3 + 2 * static_cast<std::int64_t>(n);
  if (size > 0x7FFFFFFF) return cond::kErrorDuringWrite;
  if (ConditionCode failure = work->reserve(static_cast<std::int32_t>(size))) return failure;
  char* out = work->data();
  std::int32_t at = 0;
  if (state.last_type != 0) out[at++] = ' ';
  out[at++] = delimiter;
  for (std::int32_t k = 0; k < n; ++k) {
    out[at++] = text[k];
    if (text[k] == delimiter) out[at++] = delimiter;
  }
  out[at++] = delimiter;
  if (lub.record_size != 0 && static_cast<std::uint32_t>(at) >= lub.record_size) return cond::kErrorDuringWrite;
  *length = at;
  return kSuccess;
}

// Writes the record-start blank the record still owes.
ConditionCode owed_blank(LUB& lub, ListDirectedState& state) {
  if (ConditionCode failure = put_blanks(lub, 1)) return failure;
  if (!fortran(lub)) state.room = at_least_zero(state.room - 1);
  state.record_start_blank = false;
  return kSuccess;
}

// A character value on an external unit: continued over as many records as
// it needs.
[[gnu::noinline]] ConditionCode write_external_characters(LUB& lub, ListDirectedState& state,
                                                          const Element& element) {
  const char* text = element.address;
  std::int32_t n = element.length;
  if (state.record_start_blank && n <= state.room) {
    if (ConditionCode failure = owed_blank(lub, state)) return failure;
  }
  bool delimited = false;
  if (standard(lub)) {
    if (lub.delimiter != 0) {
      if (ConditionCode failure = delimit(lub, state, text, n, &lub.value_buffer, &n)) return failure;
      text = lub.value_buffer.data();
      delimited = true;
    } else if (!(lub.attr2 & attr2::kUnitDefault26) && state.last_type != 0 &&
               state.last_type != item_type::kCharacter && state.room >= 1) {
      if (ConditionCode failure = put_blanks(lub, 1)) return failure;
      state.room -= 1;
    }
  }
  std::int32_t full = full_room(lub);
  if (full < 2 && n > state.room) return record_overflow(lub);
  if (n > state.room && record_used(lub) > 0) {
    if (alternative_fields(lub) || state.last_type == 0) {
      std::int32_t piece = state.room;
      if (ConditionCode failure = put_text(lub, text, piece)) return failure;
      text += piece;
      n -= piece;
    }
    if (ConditionCode failure = new_record(lub, state)) return failure;
  }
  while (n > state.room) {
    if (!delimited && state.record_start_blank) {
      if (ConditionCode failure = owed_blank(lub, state)) return failure;
    }
    std::int32_t piece = state.room;
    if (ConditionCode failure = put_text(lub, text, piece)) return failure;
    text += piece;
    n -= piece;
    if (ConditionCode failure = new_record(lub, state)) return failure;
  }
  bool blank_fits = fortran(lub) ? n <= state.room : n < state.room;
  if (!delimited && state.record_start_blank && blank_fits) {
    if (ConditionCode failure = owed_blank(lub, state)) return failure;
  }
  if (ConditionCode failure = put_text(lub, text, n)) return failure;
  state.room = at_least_zero(state.room - n);
  state.last_type = item_type::kCharacter;
  return kSuccess;
}

// A character value in an internal file: undelimited, on one record.
[[gnu::noinline]] ConditionCode write_internal_characters(LUB& lub, ListDirectedState& state,
                                                          const Element& element) {
  std::int32_t n = element.length;
  bool separate = standard(lub) && !(lub.attr2 & attr2::kUnitDefault26) && state.last_type != 0 &&
                  state.last_type != item_type::kCharacter;
  if (n + (separate ? 1 : 0) > state.room && record_used(lub) > 0) {
    if (ConditionCode failure = new_record(lub, state)) return failure;
    separate = false;
  }
  bool lead = record_used(lub) == 0 && (standard(lub) || (lub.attr1 & attr1::kUnitDefault7));
  std::int32_t blanks = lead || separate ? 1 : 0;
  if (n + blanks > state.room) return record_overflow(lub);
  if (ConditionCode failure = put_blanks(lub, blanks)) return failure;
  if (ConditionCode failure = put_text(lub, element.address, n)) return failure;
  state.room -= n + blanks;
  state.last_type = item_type::kCharacter;
  state.record_start_blank = false;
  return kSuccess;
}

}  // namespace

ConditionCode list_write_start(LUB& lub) {
  ListDirectedState& state = lub.statement_state.list;
  if (ConditionCode failure = prepare_list_context(lub, ctx::kBlankNull | ctx::kListOutput, 1)) return failure;
  if (internal_unit(lub)) {
    const StatementState& statement = lub.statement_state;
    if (statement.internal_records <= 0) return kSuccess;  // an item fails when it arrives
    std::size_t size = static_cast<std::size_t>(statement.internal_record_length) *
                       static_cast<std::size_t>(statement.internal_records);
    std::memset(lub.buffer_start, ' ', size);
    if (ConditionCode failure = begin_records(lub, false)) return failure;
  } else if (begin_records(lub, false) != kSuccess) {
    return cond::kErrorDuringWrite;
  }
  state.record_start_blank = true;
  state.room = at_least_zero(full_room(lub) - record_used(lub));
  return kSuccess;
}

ConditionCode list_write_item(LUB& lub, const ItemInfo& item, const ArrayInfo& array) {
  if (supplies_no_values(item, array)) return kSuccess;  // no values, nothing written
  ListDirectedState& state = lub.statement_state.list;
  if (internal_unit(lub) && lub.statement_state.internal_records <= 0) {
    lub.statement_state.failure_iostat = cond::kTooMuchData;
    return cond::kEndOfFileDuringRead;
  }
  const ListField& field = list_field_of(item.type, alternative_fields(lub));
  if (field.code == 0) return cond::kInvalidArgument;
  if (item.type == item_type::kCharacter) {
    auto write = internal_unit(lub) ? write_internal_characters : write_external_characters;
    return for_each_value(item, array, [&](const Element& value) { return write(lub, state, value); });
  }
  if (item_type::is_complex(item.type))
    return for_each_value(item, array, [&](const Element& part) { return write_complex(lub, state, part, field); });
  if (field.code == element::kIw && !is_unsigned_type(item.type)) return write_integers(lub, state, item, array, field.w);
  return write_fields(lub, state, item, array, field);
}

ConditionCode list_write_finish(LUB& lub) {
  ListDirectedState& state = lub.statement_state.list;
  if (internal_unit(lub) && lub.statement_state.internal_records <= 0) return end_output_records(lub);
  // A record with nothing in it still holds its blank.
  if (record_used(lub) == 0 && state.record_start_blank) {
    if (ConditionCode failure = put_blanks(lub, 1)) return failure;
  }
  return end_output_records(lub);
}

}  // namespace zandor
