/*
 * Walks a format and hands its caller one action at a time. start_format resets the context, then
 * each interpreter_step call resumes at context.position, applies mode changes and group repeats
 * within the context, and returns at the first element the caller must act on. The format is
 * either an array decoded in advance, where the position is an element index, or the encoded
 * bytes, where it is a byte offset and each element is read into the context as it is met.
 * Operands computed at run time are evaluated on the byte path, through the statement's expression
 * table.
 */
#include "io/transfer/format_interpreter.h"

#include "diagnostics/report.h"
#include "io/transfer/format_codes.h"
#include "io/statement/io_statement_block.h"

namespace zandor {

namespace {

constexpr char kModuleName[] = "for_intrp_fmt";

// Kinds of variable format expression.
constexpr std::uint8_t kExpressionVariable = 3;  // the word addresses an INTEGER(4)
constexpr std::uint8_t kExpressionRoutine = 10;  // a context word, then a routine of the program
constexpr std::uint8_t kExpressionType = 9;      // INTEGER(4)

// The record's index selects a word in the statement's table. A null statement or table matters
// only here, once an expression is needed; that case, like an unexpected type or kind, is
// signalled and returned with *value left unset.
ConditionCode evaluate(const IoStatementBlock* statement, const ExpressionRecord& record, std::int32_t* value) {
  const ArgWord* table = statement != nullptr ? reinterpret_cast<const ArgWord*>(statement->expression_table) : nullptr;
  if (table == nullptr || record.type != kExpressionType ||
      (record.kind != kExpressionVariable && record.kind != kExpressionRoutine)) {
    signal_condition(cond::kInternalConsistency, 2, kModuleName, __LINE__);
    return cond::kInternalConsistency;
  }
  if (record.kind == kExpressionVariable) {
    *value = *reinterpret_cast<const std::int32_t*>(table[record.index]);
  } else {
    using Routine = std::int32_t (*)(ArgWord);
    // A routine takes two adjacent words: with index 4, word 4 is the argument and word 5 the
    // routine's address.
    Routine routine = reinterpret_cast<Routine>(table[record.index + 1]);
    *value = routine(table[record.index]);
  }
  return kSuccess;
}

// For these codes a computed r may be 0 and stops at 32767; any other code needs at least 1.
bool is_offset_descriptor(std::uint8_t code) {
  return code == element::kX || code == element::kTL || code == element::kTR;
}

// Evaluates the operands that compiled code computes at run time.
ConditionCode evaluate_operands(FormatElement& e, const IoStatementBlock* statement, bool list_ended) {
  // A bad value does not stop the evaluation: the remaining expressions still run and their
  // operands are stored before the result is decided at the end.
  bool out_of_range = false;
  std::int32_t value = 0;
  // Bits 0 to 3 of computed stand for r, w, d and e, matching expressions[0] to [3].
  if (e.computed & 0x1) {
    if (ConditionCode failure = evaluate(statement, e.expressions[0], &value)) return failure;
    std::int32_t low = is_offset_descriptor(e.code) ? 0 : 1;
    std::int32_t high = is_offset_descriptor(e.code) ? 32767 : 2147483647;
    out_of_range |= value < low || value > high;
    e.r = static_cast<std::uint32_t>(value);
  }
  if (e.computed & 0x2) {
    if (ConditionCode failure = evaluate(statement, e.expressions[1], &value)) return failure;
    if (e.code == element::kP) {
      // A scale factor is the low byte taken as signed, with no range check, so a value of 255
      // gives -1.
      e.w = static_cast<std::int8_t>(value & 0xFF);
    } else {
      out_of_range |= value < 0 || value > 32767;
      e.w = value;
    }
  }
  if (e.computed & 0x4) {
    if (ConditionCode failure = evaluate(statement, e.expressions[2], &value)) return failure;
    // The sign of the low 16 bits decides: 40000 reads as -25536 and counts as out of range.
    out_of_range |= static_cast<std::int16_t>(value) < 0;
    e.d = static_cast<std::uint8_t>(value);
  }
  if (e.computed & 0x8) {
    if (ConditionCode failure = evaluate(statement, e.expressions[3], &value)) return failure;
    out_of_range |= value < 0 || value > 255;
    e.e = static_cast<std::uint8_t>(value);
  }
  return out_of_range && !list_ended ? cond::kFormatExpressionValue : kSuccess;
}

// Peeks without moving the position. On the byte path it reads into a local element, so the one
// held in the context stays intact.
bool next_is_format_end(const FormattedContext& context) {
  if (context.decoded != nullptr)
    return context.position < context.decoded_count && context.decoded[context.position].code == element::kFormatEnd;
  FormatElement next;
  return read_format_element(context.base + context.position, kExtentUnknown, &next) &&
         next.code == element::kFormatEnd;
}

}  // namespace

// The context keeps pointers into the format and the decoded elements, so both must outlive the
// statement's use of it.
void start_format(FormattedContext& context, const std::uint8_t* format, bool blanks_as_zeros,
                  const DecodedFormat* decoded) {
  // Only what a statement reads before it writes is set: the group stack
  // and the element are filled as the format runs.
  context.base = format;
  context.extent = kExtentUnknown;
  context.decoded = decoded != nullptr ? decoded->elements : nullptr;
  context.decoded_count = decoded != nullptr ? decoded->count : 0;
  context.position = 0;
  context.element = nullptr;
  context.edit_element = nullptr;
  context.repeat = 0;
  context.data_pending = false;
  context.scale = 0;
  context.level = 0;
  context.reversion = 0;
  context.flags = blanks_as_zeros ? ctx::kBlankZero : ctx::kBlankNull;
  context.size_count = 0;
  context.pass_without_data = false;
  context.record_has_content = false;
  context.end_of_record = false;
  // A decoded format begins past its format start, whose work (no group
  // open, reversion to the whole format) is the state just set.
  if (context.decoded != nullptr && context.decoded_count > 0 && context.decoded[0].code == element::kFormatStart) {
    context.position = 1;
    // The position must already be 1 here, since the test looks at the element it points to; the
    // flag marks a format such as ().
    if (next_is_format_end(context)) context.flags |= ctx::kEmptyFormat;
  }
}

// *action is set only when 0 is returned. On the byte path context.element points into the context
// itself, so the next step overwrites what it refers to.
ConditionCode interpreter_step(FormattedContext& context, const IoStatementBlock* statement, bool list_ended,
                               FormatAction* action) {
  for (;;) {
    const FormatElement* here_element;
    if (context.decoded != nullptr) {
      if (context.position >= context.decoded_count) return cond::kFormatSyntaxError;
      here_element = &context.decoded[context.position];
    } else {
      FormatElement& read = context.read_element;
      context.edit_element = nullptr;  // the edit made for what it held before
      std::size_t available = context.extent == kExtentUnknown ? kExtentUnknown : context.extent - context.position;
      if (!read_format_element(context.base + context.position, available, &read)) return cond::kFormatSyntaxError;
      if (read.computed != 0) {
        if (ConditionCode failure = evaluate_operands(read, statement, list_ended)) return failure;
      }
      if (takes_minimum_one(read.code)) read.d = 1;
      here_element = &read;
    }
    const FormatElement& e = *here_element;
    context.element = here_element;
    std::uint32_t here = context.position;
    // Advancing before the switch lets a group start record the position of its first inner
    // element, while `here` still names the group start itself.
    context.position += e.size;
    switch (e.code) {
      case element::kNoOperation: continue;
      case element::kFormatStart: {
        context.level = 0;
        context.reversion = 0;
        context.flags &= ~ctx::kDataSeen;
        if (next_is_format_end(context)) context.flags |= ctx::kEmptyFormat;
        continue;
      }
      case element::kFormatEnd:
        // Reversion: groups close and the format goes on from the last
        // level-1 group (or its start).  A data descriptor must run again
        // before the next format end, or the format loops forever.
        context.level = 0;
        // In (I5,2(F6.2),3(A4)) this is the element of 3(, so its repeat count is loaded afresh.
        // The scale factor and the blank and sign modes carry over.
        context.position = context.reversion;
        // Must be taken before the flag is cleared on the next line, which starts the count for
        // the new pass.
        context.pass_without_data = !(context.flags & ctx::kDataSeen);
        context.flags &= ~ctx::kDataSeen;
        *action = FormatAction::kFormatEnd;
        return kSuccess;
      case element::kGroupStart:
        if (context.level >= kFormatLevels) return cond::kFormatSyntaxError;
        // Each outermost group replaces the previous one, so the last one met is the reversion
        // point.
        if (context.level == 0) context.reversion = here;
        context.group_start[context.level] = context.position;
        // The count includes the pass under way: for 3( it goes 3, 2, 1, and the group end met at
        // 1 leaves the group. A count of 0 runs once.
        context.group_count[context.level] = e.r > 0 ? e.r : 1;
        ++context.level;
        continue;
      case element::kGroupEnd:
        if (context.level == 0) return cond::kFormatSyntaxError;
        if (context.group_count[context.level - 1] <= 1) {
          --context.level;
        } else {
          --context.group_count[context.level - 1];
          context.position = context.group_start[context.level - 1];
        }
        continue;
      // The two blank modes exclude each other, so setting one clears the other; the three sign
      // modes below follow the same rule.
      case element::kBN: context.flags = (context.flags & ~ctx::kBlankZero) | ctx::kBlankNull; continue;
      case element::kBZ: context.flags = (context.flags & ~ctx::kBlankNull) | ctx::kBlankZero; continue;
      case element::kSP:
      case element::kSS:
      case element::kS: {
        std::uint32_t mode = e.code == element::kSP ? ctx::kPlusSign : e.code == element::kSS ? ctx::kNoPlus : ctx::kPlusDefault;
        context.flags = (context.flags & ~(ctx::kPlusSign | ctx::kNoPlus | ctx::kPlusDefault)) | mode;
        continue;
      }
      // Stays in force until another P element changes it.
      case element::kP: context.scale = e.w; continue;
      case element::kX:
      case element::kT:
      case element::kTL:
      case element::kTR: *action = FormatAction::kPosition; return kSuccess;
      case element::kQ: *action = FormatAction::kQ; return kSuccess;
      case element::kDollar: *action = FormatAction::kDollar; return kSuccess;
      case element::kColon: *action = FormatAction::kColon; return kSuccess;
      case element::kSlash: *action = FormatAction::kSlash; return kSuccess;
      case element::kLiteral: *action = FormatAction::kLiteral; return kSuccess;
      default:
        if (!is_data_descriptor(e.code)) return cond::kFormatSyntaxError;
        enter_data_descriptor(context);
        *action = FormatAction::kData;
        return kSuccess;
    }
  }
}

// Only computes the new position; the context is unchanged. X carries its distance in r, the T
// forms in w.
std::int64_t position_move(const FormattedContext& context, std::int64_t current) {
  const FormatElement& e = *context.element;
  switch (e.code) {
    case element::kX: return current + e.r;
    case element::kTR: return current + e.w;
    // A move left stops at the record's first character: TL5 from position 3 gives 0, not -2.
    case element::kTL: return current - e.w > 0 ? current - e.w : 0;
    // Columns count from 1 and positions from 0, so T5 gives 4. A computed w of 0 passes the range
    // check and gives 0, the same as T1.
    default: return e.w > 0 ? e.w - 1 : 0;  // T
  }
}

}  // namespace zandor
