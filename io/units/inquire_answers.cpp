/*
 * Works out the answers of an INQUIRE statement and stores them in the variables the program
 * supplied. write_answers walks a fixed table that pairs each specifier slot with a function; the
 * function reads the Inquiry and returns an Answer holding a word, a number or a failure. An
 * Inquiry may have no unit, a unit that is not connected, or a connected one, and many answers
 * differ between the three. The functions change nothing in the unit, so only the order of the
 * table decides what has been written when one fails.
 */
#include "io/units/inquire_answers.h"

#include <cstring>

#include "diagnostics/report.h"
#include "io/units/connection.h"
#include "io/units/control_flags.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

constexpr char kModuleName[] = "for_inquire";

// NAMED= of a file no unit has open is 1 when true, not -1.
constexpr std::uint32_t kLogicalOneFlag = bit(30);

// Exactly one kind of result is meant: a failure code, text, or a number when is_text is false.
// The text is borrowed, not copied, so it must last until write_answers has stored it; length is
// what counts, not a terminator.
struct Answer {
  ConditionCode failure = kSuccess;
  bool is_text = false;
  const char* text = "";
  std::size_t length = 0;
  std::int64_t number = 0;
};

// Takes the length with strlen, so the word must not be null; words from a table go through
// stored_word or a null test first.
Answer text(const char* word) { return Answer{kSuccess, true, word, std::strlen(word), 0}; }
Answer text(const char* name, std::size_t length) { return Answer{kSuccess, true, name, length, 0}; }
Answer number(std::int64_t value) { return Answer{kSuccess, false, "", 0, value}; }
Answer failure(ConditionCode code) { return Answer{code, false, "", 0, 0}; }
Answer yes_no(bool yes) { return text(yes ? "YES" : "NO"); }

// A logical answer of a unit: true is 1 on units prepared by the character
// routines, -1 otherwise.
Answer truth(const Inquiry& q, bool value) {
  if (!value) return number(0);
  return number(q.lub != nullptr && (q.lub->attr3 & attr3::kLogicalTrueIsOne) ? 1 : -1);
}

// A unit can exist without being connected, as after DEFINE FILE. A true result also proves that
// q.lub is not null, which the answers rely on before they dereference it.
bool connected(const Inquiry& q) { return q.lub != nullptr && (q.lub->attr1 & attr1::kConnected); }
bool standard(const Inquiry& q) { return q.flags & control_flag::kStandard; }
// Callers choose by different flags: the statement's own when there is no connection, often the
// unit's attributes when there is one.
Answer undefined_or_unknown(bool undefined) { return text(undefined ? "UNDEFINED" : "UNKNOWN"); }

bool has(std::uint32_t word, std::uint32_t bits) { return (word & bits) != 0; }

// The connected unit's settings.
bool sequential(const LUB& u) { return has(u.attr1, attr1::kSequential); }
bool direct(const LUB& u) { return has(u.attr1, attr1::kDirect); }
bool keyed(const LUB& u) { return has(u.attr1, attr1::kKeyed); }
bool form_binary(const LUB& u) { return has(u.attr2, attr2::kFormBinary); }
// The binary layout counts as unformatted too, so callers that must tell BINARY apart test
// form_binary as well.
bool unformatted(const LUB& u) { return has(u.attr1, attr1::kUnformatted) || has(u.attr2, attr2::kBinaryLayout); }
bool read_only(const LUB& u) { return has(u.attr1, attr1::kReadOnly); }
bool write_only(const LUB& u) { return has(u.attr2, attr2::kWriteOnly); }

// A stored code's word; null for a code outside the table.
template <std::size_t N>
const char* word_of(const char* const (&words)[N], std::uint8_t code) {
  // Entry 0 of each table is null, so code 0 gives null just as a code past the end does.
  return code < N ? words[code] : nullptr;
}

constexpr const char* kCarriageControlWords[] = {nullptr, "FORTRAN", "LIST", "NONE"};
constexpr const char* kOrganizationWords[] = {nullptr, "SEQUENTIAL", "RELATIVE", "INDEXED"};
// Two codes share a word: 2 and 4 both read VARIABLE. Code 7 is the last, so 8 gives null and the
// answer fails.
constexpr const char* kRecordTypeWords[] = {nullptr,  "FIXED",     "VARIABLE", "SEGMENTED",
                                            "VARIABLE", "STREAM", "STREAM_LF", "STREAM_CR"};
// Conversion codes 1 to 6; code 0 is the byte order alone.
constexpr const char* kConversionWords[] = {nullptr, "KLXG", "KLXD", "IBM", "CRAY", "FDX", "FGX"};

// Turns a missing word into a failure, which ends the whole list of answers rather than storing a
// guess.
Answer stored_word(const char* word) { return word != nullptr ? text(word) : failure(cond::kInvalidArgument); }

// ---- the answers ----

Answer exist(const Inquiry& q) { return q.lub != nullptr ? truth(q, true) : number(q.exist ? -1 : 0); }

Answer opened(const Inquiry& q) { return truth(q, connected(q)); }

// Without a connection the standard flag gives -1; otherwise the number of the unit asked about is
// returned, or 0 when there is no unit.
Answer unit_number(const Inquiry& q) {
  if (connected(q)) return number(q.lub->unit);
  if (standard(q)) return number(-1);
  return number(q.lub != nullptr ? q.lub->unit : 0);
}

// The flag for a true value of 1 matters only without a unit; with one, truth decides between 1
// and -1. Scratch files, negative unit numbers and units without a file name count as unnamed.
Answer named(const Inquiry& q) {
  if (q.lub == nullptr) return number(!q.named ? 0 : (q.flags & kLogicalOneFlag) ? 1 : -1);
  const LUB& u = *q.lub;
  return truth(q, u.unit >= 0 && u.file_name != nullptr && !has(u.attr1, attr1::kScratch));
}

Answer name(const Inquiry& q) {
  bool compatibility = q.flags & control_flag::kCompatibility;
  if (q.lub == nullptr) return compatibility ? text("UNKNOWN") : text(q.name);
  const LUB& u = *q.lub;
  // Tested before the file name, so a unit that was only defined answers with an empty text even
  // if it holds a name.
  if (has(u.attr1, attr1::kDefinedNotOpened)) return text("");
  if (u.unit >= 0 && u.file_name != nullptr) return text(u.file_name, u.name_length);
  return text(compatibility && !connected(q) ? "UNKNOWN" : "");
}

// The unit's access bits are tested in a fixed order, and the first one set gives the word.
Answer access(const Inquiry& q) {
  if (!connected(q)) return undefined_or_unknown(standard(q));
  const LUB& u = *q.lub;
  if (sequential(u)) return text("SEQUENTIAL");
  if (direct(u)) return text("DIRECT");
  if (keyed(u)) return text("KEYED");
  return undefined_or_unknown(has(u.attr2, attr2::kStandardSemantics));
}

Answer sequential_answer(const Inquiry& q) {
  if (!connected(q)) return text("UNKNOWN");
  const LUB& u = *q.lub;
  // In compatibility mode a formatted direct-access unit also answers YES, so such a unit says YES
  // to both SEQUENTIAL and DIRECT.
  return yes_no(sequential(u) || (u.formatted() && direct(u) && has(u.attr2, attr2::kCompatibility)));
}

// A unit not yet connected but already marked direct answers YES; without the mark the answer is
// UNKNOWN, not NO, because an open may still settle it.
Answer direct_answer(const Inquiry& q) {
  if (q.lub == nullptr) return text("UNKNOWN");
  if (!connected(q)) return text(direct(*q.lub) ? "YES" : "UNKNOWN");
  return yes_no(direct(*q.lub));
}

Answer keyed_answer(const Inquiry& q) {
  if (q.lub == nullptr) return text("UNKNOWN");
  const LUB& u = *q.lub;
  if (connected(q)) return yes_no(keyed(u));
  if (keyed(u)) return text("YES");
  // A defined unit that is not keyed can answer NO before it is connected; other unconnected units
  // give UNKNOWN.
  return text(has(u.attr1, attr1::kDefinedNotOpened) ? "NO" : "UNKNOWN");
}

Answer form(const Inquiry& q) {
  if (!connected(q)) return undefined_or_unknown(standard(q));
  const LUB& u = *q.lub;
  if (u.formatted()) return text("FORMATTED");
  // Must precede the unformatted test, since a binary unit may also carry the unformatted bits and
  // would lose its own word.
  if (form_binary(u)) return text("BINARY");
  if (unformatted(u)) return text("UNFORMATTED");
  return undefined_or_unknown(has(u.attr2, attr2::kStandardSemantics));
}

Answer formatted_answer(const Inquiry& q) {
  if (!connected(q)) return text("UNKNOWN");
  const LUB& u = *q.lub;
  if (u.formatted()) return text("YES");
  return text(unformatted(u) || form_binary(u) ? "NO" : "UNKNOWN");
}

Answer unformatted_answer(const Inquiry& q) {
  if (!connected(q)) return text("UNKNOWN");
  const LUB& u = *q.lub;
  // A binary unit is neither formatted nor unformatted here: it answers NO to both questions.
  if (u.formatted() || form_binary(u)) return text("NO");
  return text(unformatted(u) ? "YES" : "UNKNOWN");
}

Answer binary(const Inquiry& q) { return connected(q) ? yes_no(form_binary(*q.lub)) : text("UNKNOWN"); }

Answer blank(const Inquiry& q) {
  if (!connected(q) || !q.lub->formatted()) return undefined_or_unknown(standard(q));
  return text(has(q.lub->attr1, attr1::kBlankNull) ? "NULL" : "ZERO");
}

// The choice between UNDEFINED and UNKNOWN comes from the statement's compatibility flag without a
// unit, and from the unit's compatibility attribute with one. A connected unit whose control was
// not set is treated like an unconnected one.
Answer carriage_control_answer(const Inquiry& q) {
  if (q.lub == nullptr) return undefined_or_unknown(q.flags & control_flag::kCompatibility);
  const LUB& u = *q.lub;
  if (!connected(q) || u.carriage_control == carriage_control::kNotSet)
    return undefined_or_unknown(has(u.attr2, attr2::kCompatibility));
  return stored_word(word_of(kCarriageControlWords, u.carriage_control));
}

Answer organization_answer(const Inquiry& q) {
  if (!connected(q)) return text("UNKNOWN");
  return stored_word(word_of(kOrganizationWords, q.lub->organization));
}

Answer record_type_answer(const Inquiry& q) {
  if (!connected(q)) return text("UNKNOWN");
  return stored_word(word_of(kRecordTypeWords, q.lub->record_type));
}

// Needs no connection, so a record length given by DEFINE FILE is reported before the file is
// opened.
Answer recl(const Inquiry& q) { return number(q.lub != nullptr ? q.lub->record_length : 0); }

Answer next_record(const Inquiry& q) { return number(connected(q) && direct(*q.lub) ? q.lub->record_number : 0); }

Answer block_size(const Inquiry& q) { return number(connected(q) ? q.lub->block_size : 0); }

// Read-only is tested first and so wins if both bits are set; neither bit means both directions
// are allowed.
const char* action_word(const LUB& u) {
  if (read_only(u)) return "READ";
  if (write_only(u)) return "WRITE";
  return "READWRITE";
}

// ACTION and MODE share their words and differ only without a connection, where they give
// UNDEFINED and UNKNOWN.
Answer action(const Inquiry& q) { return text(connected(q) ? action_word(*q.lub) : "UNDEFINED"); }
Answer mode(const Inquiry& q) { return text(connected(q) ? action_word(*q.lub) : "UNKNOWN"); }
Answer read(const Inquiry& q) { return connected(q) ? yes_no(!write_only(*q.lub)) : text("UNKNOWN"); }
Answer write(const Inquiry& q) { return connected(q) ? yes_no(!read_only(*q.lub)) : text("UNKNOWN"); }
Answer read_write(const Inquiry& q) {
  return connected(q) ? yes_no(!read_only(*q.lub) && !write_only(*q.lub)) : text("UNKNOWN");
}

Answer delim(const Inquiry& q) {
  if (!connected(q) || !q.lub->formatted()) return text("UNDEFINED");
  // The delimiter is stored as the character itself, with 0 for none; another value is a failure,
  // not UNKNOWN.
  switch (q.lub->delimiter) {
    case 0: return text("NONE");
    case '"': return text("QUOTE");
    case '\'': return text("APOSTROPHE");
    default: return failure(cond::kInvalidArgument);
  }
}

// Without a connection the answer is YES, not UNKNOWN as for most of the others.
Answer pad(const Inquiry& q) { return yes_no(!connected(q) || has(q.lub->attr2, attr2::kPadYes)); }

Answer position(const Inquiry& q) {
  if (!connected(q)) return text("UNDEFINED");
  const LUB& u = *q.lub;
  // Sequential units are judged by record number below; a direct unit can only report REWIND, and
  // only if that was its last operation.
  if (!sequential(u)) return text(direct(u) && has(u.attr3, attr3::kLastWasRewind) ? "REWIND" : "UNDEFINED");
  if (has(u.attr2, attr2::kPositionAsis)) return text("ASIS");
  // The unknown record number stands for the end of the file here. Numbers 0 and 1 both mean the
  // start, and a unit at record 7, say, is UNDEFINED.
  if (u.record_number == kRecordNumberUnknown) return text("APPEND");
  if (u.record_number == 0 || u.record_number == 1) return text("REWIND");
  return text("UNDEFINED");
}

Answer convert(const Inquiry& q) {
  if (!connected(q)) return text("UNKNOWN");
  const LUB& u = *q.lub;
  if (!has(u.attr2, attr2::kConversion)) return text("NATIVE");
  // With code 0 only the byte order was chosen, so the big-endian bit picks the word; codes 1 to 6
  // use the table.
  if (u.conversion == 0) return text(has(u.attr2, attr2::kBigEndian) ? "BIG_ENDIAN" : "LITTLE_ENDIAN");
  if (const char* word = word_of(kConversionWords, u.conversion)) return text(word);
  // OPEN stores only codes of the table.
  signal_condition(cond::kInternalConsistency, 2, kModuleName, __LINE__);
  return text("UNKNOWN");
}

Answer share(const Inquiry& q) {
  if (!connected(q)) return text("UNKNOWN");
  std::uint32_t word = q.lub->attr3;
  // The first bit set in this order decides the word.
  if (has(word, attr3::kShareDenyNone)) return text("DENYNONE");
  if (has(word, attr3::kShareDenyRead)) return text("DENYRD");
  if (has(word, attr3::kShareDenyReadWrite)) return text("DENYRW");
  if (has(word, attr3::kShareDenyWrite)) return text("DENYWR");
  return text("UNKNOWN");
}

Answer buffered(const Inquiry& q) {
  if (q.lub == nullptr) return text("NO");
  if (!connected(q)) return text("UNKNOWN");
  return yes_no(has(q.lub->attr3, attr3::kBuffered));
}

// There are no window units: a connected unit cannot have the focus.
Answer iofocus(const Inquiry& q) { return connected(q) ? failure(cond::kIoFocusIllegal) : number(0); }

struct AnswerRule {
  InquirySlot slot;
  Answer (*answer)(const Inquiry&);
};

// In the order the answers are written: a failing one leaves those after it.
using S = InquirySlot;
// The ninth entry, the focus question, fails on a connected unit. If the program asks it together
// with CONVERT and FORM, CONVERT is already stored by then and FORM is left untouched. Moving an
// entry changes which variables survive a failure.
constexpr AnswerRule kAnswerRules[] = {
    {S::kConvert, convert},
    {S::kExist, exist},
    {S::kNextRec, next_record},
    {S::kOpened, opened},
    {S::kMode, mode},
    {S::kBinary, binary},
    {S::kShare, share},
    {S::kBlockSize, block_size},
    {S::kIoFocus, iofocus},
    {S::kCarriageControl, carriage_control_answer},
    {S::kDirect, direct_answer},
    {S::kFormatted, formatted_answer},
    {S::kKeyed, keyed_answer},
    {S::kName, name},
    {S::kNamed, named},
    {S::kOrganization, organization_answer},
    {S::kRecl, recl},
    {S::kRecordType, record_type_answer},
    {S::kSequential, sequential_answer},
    {S::kUnformatted, unformatted_answer},
    {S::kAction, action},
    {S::kDelim, delim},
    {S::kPad, pad},
    {S::kPosition, position},
    {S::kRead, read},
    {S::kReadWrite, read_write},
    {S::kWrite, write},
    {S::kNumber, unit_number},
    {S::kAccess, access},
    {S::kBlank, blank},
    {S::kForm, form},
    {S::kBuffered, buffered},
};

}  // namespace

// Only the functions of variables that were given are called, so a stored code that has no word
// causes a failure only when it is asked for. The first failure is returned at once, and answers
// stored before it stay.
ConditionCode write_answers(const InquireParameters& parameters, const Inquiry& inquiry) {
  for (const AnswerRule& rule : kAnswerRules) {
    const Specifier& variable = parameters[rule.slot];
    if (!variable.given()) continue;
    Answer answer = rule.answer(inquiry);
    if (answer.failure) return answer.failure;
    if (answer.is_text) write_text_answer(variable, answer.text, answer.length);
    else write_number_answer(variable, answer.number);
  }
  return kSuccess;
}

}  // namespace zandor
