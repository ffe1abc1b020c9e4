// The formatted transfer kind: walks the format against the items, editing
// each item into (or out of) the current record.
#include "io/transfer/formatted_transfer.h"

#include <cstring>
#include <new>

#include "io/transfer/edit_descriptor.h"
#include "io/transfer/field_input.h"
#include "io/transfer/field_output.h"
#include "io/transfer/format_cache.h"
#include "io/transfer/format_codes.h"
#include "io/transfer/format_compiler.h"
#include "io/transfer/format_interpreter.h"
#include "io/transfer/formatted_context.h"
#include "io/transfer/formatted_records.h"
#include "io/transfer/item_value.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

// Scratch for minimal-width output fields, and for padded input fields up
// to this width (a wider one takes its room from the heap).
constexpr std::int32_t kScratchSize = 1024;

// Room for one padded input field.
class FieldScratch {
 public:
  FieldScratch() = default;
  FieldScratch(const FieldScratch&) = delete;
  FieldScratch& operator=(const FieldScratch&) = delete;
  ~FieldScratch() {
    if (wide_ != nullptr) release(wide_);
  }

  // `size` bytes of room, or cond::kInsufficientMemory.
  ConditionCode room(std::int32_t size, char** bytes) {
    if (size <= kScratchSize) {
      *bytes = local_;
      return kSuccess;
    }
    release(wide_);
    wide_ = nullptr;
    if (ConditionCode failure = allocate(static_cast<std::size_t>(size), &wide_)) return failure;
    *bytes = wide_;
    return kSuccess;
  }

 private:
  char local_[kScratchSize];
  char* wide_ = nullptr;
};

FormattedContext& context_of(LUB& lub) { return *lub.formatted_context; }

std::int64_t offset(const LUB& lub) { return lub.current - lub.record_data; }

// ---- output -----------------------------------------------------------------

// Blanks the part of the record between what was written and the position,
// left there by X, TR or T.
void fill_gap(LUB& lub) {
  char* written = lub.high_water != nullptr ? lub.high_water : lub.record_data;
  if (lub.current > written) std::memset(written, ' ', static_cast<std::size_t>(lub.current - written));
}

// Puts `length` characters at the position and moves past them.
ConditionCode put_text(LUB& lub, const char* text, std::int32_t length) {
  if (ConditionCode failure = output_room(lub, offset(lub) + length)) return failure;
  fill_gap(lub);
  std::memcpy(lub.current, text, static_cast<std::size_t>(length));
  lub.current += length;
  if (lub.high_water == nullptr || lub.current > lub.high_water) lub.high_water = lub.current;
  context_of(lub).record_has_content = true;
  return kSuccess;
}

// X, T, TL and TR.  Input past the record end is held as blanks owed beyond
// it, so that the position stays inside the record.
ConditionCode move_position(LUB& lub, bool reading) {
  FormattedContext& context = context_of(lub);
  std::int64_t target = position_move(context, offset(lub) + (reading ? lub.virtual_blanks : 0));
  if (!reading) {
    if (ConditionCode failure = output_room(lub, target)) {
      // Internal and fixed records keep their size: the position stays at
      // the end, and the next field there overflows.
      if (failure != cond::kOutputOverflowsRecord) return failure;
      target = lub.record_limit - lub.record_data;
    }
  } else {
    std::int64_t end = lub.record_limit - lub.record_data;
    lub.virtual_blanks = target > end ? static_cast<std::int32_t>(target - end) : 0;
    if (target > end) target = end;
  }
  lub.current = lub.record_data + target;
  return kSuccess;
}

// The edit of the item under the current element: the last one again when
// the element, the item's type and its length are the same.
ConditionCode item_edit(const LUB& lub, FormattedContext& context, const Element& item) {
  if (context.edit_element == context.element && context.edit_type == item.type && context.edit_length == item.length)
    return kSuccess;
  context.edit_element = nullptr;
  context.real_ready = false;
  if (ConditionCode failure = resolve_edit(*context.element, item, lub.attr2 & attr2::kReinterpret, &context.edit))
    return failure;
  context.edit_element = context.element;
  context.edit_type = item.type;
  context.edit_length = item.length;
  return kSuccess;
}

// A real field, its conversion prepared once for the items that share an
// edit while the scale factor and the modes stay the same.
[[gnu::noinline]] ConditionCode real_field(const LUB& lub, FormattedContext& context, const Element& item, char* field,
                                           std::int32_t* written) {
  if (!context.real_ready || context.real_scale != context.scale || context.real_flags != context.flags) {
    if (ConditionCode failure = prepare_real_edit(lub, context, context.edit, item.length, &context.real))
      return failure;
    context.real_ready = true;
    context.real_scale = context.scale;
    context.real_flags = context.flags;
  }
  return write_real(context.real, item, field, written);
}

// The output field conversion of the item under context.edit.
inline ConditionCode edit_field(const LUB& lub, FormattedContext& context, const Element& item, char* field,
                                std::int32_t* written) {
  if (context.edit.family == Family::kReal) return real_field(lub, context, item, field, written);
  return output_field(lub, context, context.edit, item, field, written);
}

ConditionCode output_item(LUB& lub, const Element& item) {
  FormattedContext& context = context_of(lub);
  if (ConditionCode failure = item_edit(lub, context, item)) return failure;
  const FieldEdit& edit = context.edit;
  if (--context.repeat == 0) context.data_pending = false;

  ConditionCode converted;
  std::int32_t written = 0;
  if (edit.minimal) {
    char scratch[kScratchSize];
    if (minimal_scratch_width(edit, item.length) > kScratchSize) return cond::kTypeMismatch;
    converted = edit_field(lub, context, item, scratch, &written);
    if (converted == kSuccess || converted == cond::kOutputConversion) {
      if (ConditionCode failure = put_text(lub, scratch, written)) return failure;
    }
  } else {
    if (ConditionCode failure = output_room(lub, offset(lub) + edit.w)) return failure;
    fill_gap(lub);
    converted = edit_field(lub, context, item, lub.current, &written);
    lub.current += written;
    if (lub.high_water == nullptr || lub.current > lub.high_water) lub.high_water = lub.current;
    context.record_has_content = true;
  }
  if (converted == cond::kOutputConversion) {
    if (!(lub.attr2 & attr2::kSuppressConversionErrors)) lub.statement_state.deferred = converted;
    return kSuccess;
  }
  return converted;
}

// ---- input ------------------------------------------------------------------

// Reads a field of up to `width` characters at the position: a comma ends a
// non-A field early; a record that ends first is padded or refused as the
// unit's PAD= and semantics say.
ConditionCode read_field(LUB& lub, const FieldEdit& edit, FieldScratch& scratch, const char** field,
                         std::int32_t* length, std::int32_t* consumed) {
  FormattedContext& context = context_of(lub);
  std::int64_t available = lub.record_limit - lub.current;
  if (available < 0) available = 0;
  std::int32_t width = edit.w;
  std::int32_t take = static_cast<std::int32_t>(available < width ? available : width);
  if (lub.virtual_blanks > 0) take = 0;  // positioned past the record end
  bool ended_by_comma = false;
  if (edit.family != Family::kA) {
    const void* comma = std::memchr(lub.current, ',', static_cast<std::size_t>(take));
    if (comma != nullptr) {
      take = static_cast<std::int32_t>(static_cast<const char*>(comma) - lub.current);
      ended_by_comma = true;
    }
  }
  *consumed = take + (ended_by_comma ? 1 : 0);
  *field = lub.current;
  *length = take;
  if (ended_by_comma || take == width) return kSuccess;

  bool pad = lub.unit == kInternalFileUnit || (lub.attr2 & attr2::kPadYes);
  bool standard = lub.attr2 & attr2::kStandardSemantics;
  if (lub.statement_state.non_advancing) context.end_of_record = true;
  if (pad) {
    char* padded = nullptr;
    if (ConditionCode failure = scratch.room(width, &padded)) return failure;
    std::memcpy(padded, lub.current, static_cast<std::size_t>(take));
    std::memset(padded + take, ' ', static_cast<std::size_t>(width - take));
    *field = padded;
    *length = width;
    return kSuccess;
  }
  if (standard) return lub.statement_state.non_advancing ? cond::kEndOfRecordDuringRead : cond::kTooMuchData;
  return kSuccess;  // the short field as it is
}

ConditionCode input_item(LUB& lub, const Element& item) {
  FormattedContext& context = context_of(lub);
  if (ConditionCode failure = item_edit(lub, context, item)) return failure;
  const FieldEdit& edit = context.edit;
  if (--context.repeat == 0) context.data_pending = false;
  FieldScratch scratch;
  const char* field = nullptr;
  std::int32_t length = 0, consumed = 0;
  if (ConditionCode failure = read_field(lub, edit, scratch, &field, &length, &consumed)) return failure;
  context.size_count += consumed;
  ConditionCode converted = input_field(context, edit, field, length, item);
  std::int64_t advance = consumed;
  bool a_without_width = context.element->code == element::kA;
  if (a_without_width && !(lub.attr2 & attr2::kStandardSemantics) && consumed < edit.w) advance = item.length;
  std::int64_t room = lub.record_limit - lub.current;
  lub.current += advance < room ? advance : (room > 0 ? room : 0);
  return converted;
}

// The remaining characters of the record, for Q.
ConditionCode store_remaining(LUB& lub, const Element& item) {
  if (!item_type::is_integer(item.type) && !item_type::is_logical(item.type)) return cond::kTypeMismatch;
  std::int64_t remaining = lub.record_limit - lub.current;
  store_integer(item.address, item.type, remaining > 0 ? remaining : 0);
  return kSuccess;
}

// "$" and "\" on output: the record ends without advancing.  On a
// sequential unit with the compatibility attribute the record is held
// instead, as a non-advancing WRITE holds it, for the unit's terminal to
// show or the next WRITE to go on with; on a direct-access unit only the
// carriage-control mark applies, and not with that attribute.
void end_without_advancing(LUB& lub) {
  bool compatibility = (lub.attr2 & attr2::kCompatibility) != 0;
  bool direct = (lub.attr1 & attr1::kDirect) != 0;
  if (compatibility && !direct) lub.statement_state.non_advancing = true;
  else if (!compatibility) lub.attr2 |= attr2::kNoAdvance;
}

// ---- the item loop ----------------------------------------------------------

// Runs the format up to the next data descriptor, acting on the control and
// record elements met on the way.  *consumed: the item was taken by Q.
ConditionCode advance_to_data(LUB& lub, const Element& item, bool reading, bool* consumed) {
  FormattedContext& context = context_of(lub);
  *consumed = false;
  for (;;) {
    if (context.data_pending && context.repeat > 0) return kSuccess;
    context.data_pending = false;
    if (step_to_next_data(context)) return kSuccess;
    FormatAction action;
    if (ConditionCode failure = interpreter_step(context, lub.statement, false, &action)) return failure;
    ConditionCode result = kSuccess;
    switch (action) {
      case FormatAction::kData: return kSuccess;
      case FormatAction::kQ:
        *consumed = true;
        return reading ? store_remaining(lub, item) : kSuccess;
      case FormatAction::kLiteral:
        if (reading) {
          std::int64_t room = lub.record_limit - lub.current;
          std::int64_t skip = context.element->length < room ? context.element->length : (room > 0 ? room : 0);
          lub.current += skip;
          context.size_count += context.element->length;
        } else {
          result = put_text(lub, context.element->text, context.element->length);
        }
        break;
      case FormatAction::kSlash:
        for (std::uint32_t n = 0; n < (context.element->r > 0 ? context.element->r : 1) && !result; ++n)
          result = reading ? next_input_record(lub) : next_output_record(lub);
        break;
      case FormatAction::kColon: break;  // an item is here: go on
      case FormatAction::kDollar:
        if (!reading) end_without_advancing(lub);
        break;
      case FormatAction::kPosition: result = move_position(lub, reading); break;
      case FormatAction::kFormatEnd:
        if (context.pass_without_data) return cond::kInfiniteFormatLoop;
        result = reading ? next_input_record(lub) : next_output_record(lub);
        break;
    }
    if (result) return result;
  }
}

// At the end of the I/O list: the elements that follow the last data
// descriptor up to the next one, a colon or the format end still act.
ConditionCode run_to_end(LUB& lub, bool reading) {
  FormattedContext& context = context_of(lub);
  if (context.data_pending && context.repeat > 0) return kSuccess;
  if (next_is_decoded_format_end(context)) return kSuccess;
  for (;;) {
    FormatAction action;
    if (ConditionCode failure = interpreter_step(context, lub.statement, true, &action)) return failure;
    ConditionCode result = kSuccess;
    switch (action) {
      case FormatAction::kData:
      case FormatAction::kQ:
      case FormatAction::kColon:
      case FormatAction::kFormatEnd: return kSuccess;
      case FormatAction::kLiteral:
        if (!reading) result = put_text(lub, context.element->text, context.element->length);
        break;
      case FormatAction::kSlash:
        for (std::uint32_t n = 0; n < (context.element->r > 0 ? context.element->r : 1) && !result; ++n)
          result = reading ? next_input_record(lub) : next_output_record(lub);
        break;
      case FormatAction::kDollar:
        if (!reading) end_without_advancing(lub);
        break;
      case FormatAction::kPosition: result = move_position(lub, reading); break;
    }
    if (result) return result;
  }
}

ConditionCode formatted_start(LUB& lub, Direction direction) {
  if (ConditionCode failure = attach_formatted_context(lub)) return failure;
  FormattedContext& context = context_of(lub);
  const StatementState& state = lub.statement_state;
  start_format(context, format_bytes(state.format), state.blanks_as_zeros, cached_decoded_format(state.cached_format));
  if (state.owned_format != nullptr || state.cached_format != nullptr) context.flags |= ctx::kRunTimeFormat;
  return begin_records(lub, direction == Direction::kRead);
}

ConditionCode formatted_element(LUB& lub, const Element& item, const ItemCursor&) {
  bool reading = lub.statement_state.reading;
  bool consumed = false;
  if (ConditionCode failure = advance_to_data(lub, item, reading, &consumed)) return failure;
  if (consumed) return kSuccess;
  return reading ? input_item(lub, item) : output_item(lub, item);
}

// Stores the SIZE= count in the variable's own width.
void store_size(LUB& lub) {
  const StatementState& state = lub.statement_state;
  if (state.size_variable == nullptr) return;
  store_integer(static_cast<char*>(state.size_variable), state.size_type, context_of(lub).size_count);
}

ConditionCode formatted_finish(LUB& lub) {
  bool reading = lub.statement_state.reading;
  ConditionCode result = run_to_end(lub, reading);
  if (reading) {
    store_size(lub);
    if (result) return result;
    if (ConditionCode failure = end_input_records(lub)) return failure;
    return context_of(lub).end_of_record && lub.statement_state.non_advancing ? cond::kEndOfRecordDuringRead : kSuccess;
  }
  if (result) return result;
  return end_output_records(lub);
}

constexpr TransferKind kFormattedKind = {formatted_start, formatted_element, nullptr, formatted_finish};

}  // namespace

const TransferKind& formatted_transfer() { return kFormattedKind; }

}  // namespace zandor
