// The format interpreter: walks a CompiledFormat element by element,
// applying the editing modes and groups itself and stopping at each element
// that the transfer must act on.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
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

// The move of a kPosition element: the new position in the record (0 being
// its first character) from the current one.
std::int64_t position_move(const FormattedContext& context, std::int64_t current);

}  // namespace zandor
