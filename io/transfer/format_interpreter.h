// The format interpreter: walks a CompiledFormat element by element,
// applying the editing modes and groups itself and stopping at each element
// that the transfer must act on.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/transfer/format_codes.h"
#include "io/transfer/formatted_context.h"

namespace zandor {

struct IoStatementBlock;

enum class FormatAction : std::uint8_t {
  kData,       // a data edit descriptor: *context.element, context.repeat uses
  kQ,          // Q: consumes an item
  kLiteral,    // context.element->text / length
  kSlash,      // context.element->r records
  kColon,
  kDollar,
  kPosition,   // X, TR (right), TL (left), T (absolute): see position_move
  kFormatEnd,  // the format's end; the position is back at the reversion point
};

// Sets the context up for a statement over `format`; `decoded`, when given,
// is the same format decoded in advance, which the statement then walks.
void start_format(FormattedContext& context, const std::uint8_t* format, bool blanks_as_zeros,
                  const DecodedFormat* decoded = nullptr);

// Runs the format to the next element the caller must act on.  `list_ended`
// says that no item follows (a variable format expression out of range is
// then no error).  Returns 0, 62 for an element the format cannot hold, or
// 68 for a variable format expression out of range.
ConditionCode interpreter_step(FormattedContext& context, const IoStatementBlock* statement, bool list_ended,
                               FormatAction* action);

constexpr bool is_data_descriptor(std::uint8_t code) {
  return (code >= element::kA && code <= element::kZ) || (code >= element::kAw && code <= element::kESwdEe);
}

// The interpreter's work at a data descriptor, context.element.
inline void enter_data_descriptor(FormattedContext& context) {
  context.flags |= ctx::kDataSeen;
  context.repeat = context.element->r > 0 ? context.element->r : 1;
  context.data_pending = true;
}

// Steps of a decoded format that the item loop makes without calling the
// interpreter.  The step to a data descriptor that is the next element:
// false, with nothing done, when the next element is anything else.
inline bool step_to_next_data(FormattedContext& context) {
  if (context.decoded == nullptr || context.position >= context.decoded_count) return false;
  const FormatElement* next = &context.decoded[context.position];
  if (!is_data_descriptor(next->code)) return false;
  context.element = next;
  ++context.position;
  enter_data_descriptor(context);
  return true;
}

// Whether the next element is the format end, where the statement's end
// stops the format as a step would (the reversion it makes is of no use
// once the statement ends).
inline bool next_is_decoded_format_end(const FormattedContext& context) {
  return context.decoded != nullptr && context.position < context.decoded_count &&
         context.decoded[context.position].code == element::kFormatEnd;
}

// The move of a kPosition element: the new position in the record (0 being
// its first character) from the current one.
std::int64_t position_move(const FormattedContext& context, std::int64_t current);

}  // namespace zandor
