// Specifiers set after Begin, the values a statement hands back (SIZE=,
// IOLENGTH=, IOMSG=, NEWUNIT=), and EndIoStatement.
#include <climits>
#include <cstring>

#include "fronts/flang/keyword_text.h"
#include "fronts/flang/statement.h"
#include "fronts/flang/unsupported.h"
#include "qelvmdd/diagnostics.h"
#include "qelvmdd/units.h"

namespace zandor::flang_front {

namespace {

bool open_statement(const Statement& s) { return s.kind() == Kind::kOpen; }
bool formatted_transfer(const Statement& s) { return s.kind() == Kind::kTransfer && s.form() == Form::kFormatted; }

// A specifier whose value the library cannot honour.
[[noreturn]] void refuse(const Statement& s, const char* what) { report_unsupported(s, what); }

// Only an OPEN takes the keyword; on another statement the call returns true and adds nothing. The
// text is copied into the statement's own buffer, so the caller's characters are not needed
// afterwards.
bool keyword(Cookie cookie, int code, const char* text, std::size_t length) {
  Statement& s = statement_of(cookie);
  if (open_statement(s)) s.add_text_keyword(code, text, length);
  return true;
}

// Values that only choose what the library does anyway are accepted; the
// others end the program with a report rather than being ignored.
struct Accepted {
  const char* word;
  const char* leading_edit;  // for a formatted READ or WRITE, or nullptr
};

// Tries the words of one table in turn. A match returns true and, on a formatted READ or WRITE,
// also queues the word's edit descriptor for the front of the format; on other statements a match
// changes nothing. No match goes to refuse, which does not return, so there is no false result for
// callers to handle.
bool choose(Cookie cookie, const char* text, std::size_t length, const Accepted* accepted, std::size_t count,
            const char* refused) {
  Statement& s = statement_of(cookie);
  for (std::size_t i = 0; i < count; ++i) {
    if (!is_word(text, length, accepted[i].word)) continue;
    if (accepted[i].leading_edit != nullptr && formatted_transfer(s)) s.add_leading_edit(accepted[i].leading_edit);
    return true;
  }
  refuse(s, refused);
}

constexpr Accepted kDecimals[] = {{"POINT", nullptr}};
constexpr Accepted kRounds[] = {{"NEAREST", nullptr}, {"PROCESSOR_DEFINED", nullptr}, {"COMPATIBLE", nullptr}};
// With SIGN='PLUS' and the format (I5), SP is queued here and the statement later sends (SP,I5) to
// the library.
constexpr Accepted kSigns[] = {{"PROCESSOR_DEFINED", "S"}, {"SUPPRESS", "SS"}, {"PLUS", "SP"}};
constexpr Accepted kEncodings[] = {{"DEFAULT", nullptr}, {"UTF-8", nullptr}, {"ASCII", nullptr}};
constexpr Accepted kAsynchronous[] = {{"NO", nullptr}, {"YES", nullptr}};  // every transfer is synchronous
constexpr Accepted kBlanks[] = {{"NULL", "BN"}, {"ZERO", "BZ"}};

// Takes the entry count from the table's type, so a table can gain or lose words without a change
// at its callers.
template <std::size_t N>
bool choose(Cookie cookie, const char* text, std::size_t length, const Accepted (&accepted)[N], const char* refused) {
  return choose(cookie, text, length, accepted, N, refused);
}

}  // namespace

}  // namespace zandor::flang_front

namespace Fortran::runtime::io {

using namespace zandor::flang_front;

// IOSTAT= takes every condition back, end of file and end of record too;
// ERR= only the errors.
void IODEF(EnableHandlers)(Cookie cookie, bool has_iostat, bool has_err, bool has_end, bool has_eor, bool) {
  // ERR= shares the IOSTAT flag, so Statement::has_handlers() is true for either of them. With
  // END= alone only the end-of-file flag is set, and has_handlers() stays false.
  statement_of(cookie).enable_handlers(has_iostat || has_err, has_iostat || has_end, has_iostat || has_eor);
}

bool IODEF(SetAsynchronous)(Cookie cookie, const char* text, std::size_t length) {
  return choose(cookie, text, length, kAsynchronous, "an ASYNCHRONOUS= value other than YES or NO");
}

bool IODEF(SetAdvance)(Cookie cookie, const char* text, std::size_t length) {
  return statement_of(cookie).set_advance(text, length);
}

// On OPEN the word is handed to the library as a keyword of the unit. On a transfer it holds for
// this statement only, so it turns into BN or BZ at the head of the format.
bool IODEF(SetBlank)(Cookie cookie, const char* text, std::size_t length) {
  Statement& s = statement_of(cookie);
  if (open_statement(s)) return keyword(cookie, QELVMDD_OPEN_BLANK, text, length);
  return choose(cookie, text, length, kBlanks, "a BLANK= value other than NULL or ZERO");
}

bool IODEF(SetDecimal)(Cookie cookie, const char* text, std::size_t length) {
  return choose(cookie, text, length, kDecimals, "DECIMAL='COMMA'");
}

// Here and in SetPad, OPEN passes the word on, while a transfer accepts only the one word that
// needs no action and ends the program on another.
bool IODEF(SetDelim)(Cookie cookie, const char* text, std::size_t length) {
  Statement& s = statement_of(cookie);
  if (open_statement(s)) return keyword(cookie, QELVMDD_OPEN_DELIM, text, length);
  if (!is_word(text, length, "NONE")) refuse(s, "DELIM= on a WRITE statement (give it on OPEN)");
  return true;
}

bool IODEF(SetPad)(Cookie cookie, const char* text, std::size_t length) {
  Statement& s = statement_of(cookie);
  if (open_statement(s)) return keyword(cookie, QELVMDD_OPEN_PAD, text, length);
  if (!is_word(text, length, "YES")) refuse(s, "PAD='NO' on a READ statement (give it on OPEN)");
  return true;
}

bool IODEF(SetPos)(Cookie cookie, std::int64_t) { refuse(statement_of(cookie), "POS= (stream positions)"); }

// Giving a record number also switches the statement to the library's direct-access entries, so
// this has to arrive before the first item is sent.
bool IODEF(SetRec)(Cookie cookie, std::int64_t record) {
  statement_of(cookie).set_record(record);
  return true;
}

bool IODEF(SetRound)(Cookie cookie, const char* text, std::size_t length) {
  return choose(cookie, text, length, kRounds, "a ROUND= mode other than NEAREST");
}

// PLUS can only be carried out through the SP edit, which needs a format to go into. It is
// therefore refused elsewhere before choose would accept it without effect; the other two words
// pass on all statements.
bool IODEF(SetSign)(Cookie cookie, const char* text, std::size_t length) {
  Statement& s = statement_of(cookie);
  if (is_word(text, length, "PLUS") && !formatted_transfer(s))
    refuse(s, "SIGN='PLUS' on OPEN or a list-directed statement");
  return choose(cookie, text, length, kSigns, "a SIGN= value other than PLUS, SUPPRESS or PROCESSOR_DEFINED");
}

// STREAM is only remembered, because its translation depends on FORM=, which may be set before or
// after it. run_unit_statement builds the keywords once both are known.
bool IODEF(SetAccess)(Cookie cookie, const char* text, std::size_t length) {
  Statement& s = statement_of(cookie);
  if (is_word(text, length, "STREAM"))
    s.set_stream_access();
  else
    s.add_text_keyword(QELVMDD_OPEN_ACCESS, text, length);
  return true;
}
bool IODEF(SetAction)(Cookie cookie, const char* text, std::size_t length) {
  return keyword(cookie, QELVMDD_OPEN_ACTION, text, length);
}
bool IODEF(SetCarriagecontrol)(Cookie cookie, const char* text, std::size_t length) {
  return keyword(cookie, QELVMDD_OPEN_CARRIAGECONTROL, text, length);
}
bool IODEF(SetConvert)(Cookie cookie, const char* text, std::size_t length) {
  // SWAP on this little-endian host is BIG_ENDIAN.
  static constexpr char kBigEndian[] = "BIG_ENDIAN";
  // The length leaves out the array's terminating null, since keyword texts are counted and not
  // null-terminated.
  if (is_word(text, length, "SWAP")) return keyword(cookie, QELVMDD_OPEN_CONVERT, kBigEndian, sizeof kBigEndian - 1);
  return keyword(cookie, QELVMDD_OPEN_CONVERT, text, length);
}
bool IODEF(SetEncoding)(Cookie cookie, const char* text, std::size_t length) {
  return choose(cookie, text, length, kEncodings, "an ENCODING= other than DEFAULT or UTF-8");
}
// The two known forms are held back as a flag until the OPEN runs, so that they can be combined
// with ACCESS='STREAM' in either order.
bool IODEF(SetForm)(Cookie cookie, const char* text, std::size_t length) {
  Statement& s = statement_of(cookie);
  if (is_word(text, length, "FORMATTED"))
    s.set_open_form(OpenForm::kFormatted);
  else if (is_word(text, length, "UNFORMATTED"))
    s.set_open_form(OpenForm::kUnformatted);
  else
    s.add_text_keyword(QELVMDD_OPEN_FORM, text, length);  // the library judges the rest
  return true;
}
bool IODEF(SetPosition)(Cookie cookie, const char* text, std::size_t length) {
  return keyword(cookie, QELVMDD_OPEN_POSITION, text, length);
}
// The keyword carries a 32-bit number, so the limit must be tested before the cast below:
// 2147483648 would otherwise turn negative.
bool IODEF(SetRecl)(Cookie cookie, std::size_t bytes) {
  Statement& s = statement_of(cookie);
  // Flang's RECL= counts bytes whatever the FORM.
  if (bytes > INT32_MAX) refuse(s, "RECL= above 2147483647");
  s.add_number_keyword(QELVMDD_OPEN_RECL_BYTES, static_cast<std::int32_t>(bytes));
  return true;
}
// One entry serves both statements: STATUS= on CLOSE says what happens to the file, which the
// library takes under its DISPOSE code.
bool IODEF(SetStatus)(Cookie cookie, const char* text, std::size_t length) {
  Statement& s = statement_of(cookie);
  s.add_text_keyword(s.kind() == Kind::kClose ? QELVMDD_OPEN_DISPOSE : QELVMDD_OPEN_STATUS, text, length);
  return true;
}
bool IODEF(SetFile)(Cookie cookie, const char* text, std::size_t length) {
  return keyword(cookie, QELVMDD_OPEN_FILE, text, length);
}

// Flang asks for the number after the last specifier: the OPEN runs now, and
// a failed one leaves the variable as it was.
bool IODEF(GetNewUnit)(Cookie cookie, int& unit, int kind) {
  Statement& s = statement_of(cookie);
  // finish runs the OPEN once and keeps its result, so the later EndIoStatement returns the same
  // value without opening again.
  if (s.finish() != 0) return false;
  std::int64_t number = s.unit();
  switch (kind) {
    case 2: {
      // The variable behind the int reference is only two bytes wide here, so exactly two are
      // written and its neighbours stay intact. The numbers taken for NEWUNIT= end at 28191, below
      // the 32767 limit.
      std::int16_t narrow = static_cast<std::int16_t>(number);
      std::memcpy(&unit, &narrow, sizeof narrow);
      return true;
    }
    case 4:
      unit = static_cast<int>(number);
      return true;
    case 8:
      // An INTEGER(8) variable needs all eight bytes; assigning through the int reference would
      // leave its upper half unset.
      std::memcpy(&unit, &number, sizeof number);
      return true;
    default:
      refuse(s, "a NEWUNIT= variable of INTEGER(1)");
  }
}

// Ends the transfer first, as the count is read only after the library has seen the end of the
// list.
std::size_t IODEF(GetSize)(Cookie cookie) { return static_cast<std::size_t>(statement_of(cookie).characters_read()); }

// Unlike GetSize this does not finish the statement: the length is a running sum that makes no
// library call.
std::size_t IODEF(GetIoLength)(Cookie cookie) { return static_cast<std::size_t>(statement_of(cookie).io_length()); }

// Also finishes the statement if needed, and leaves the text untouched when the result is zero.
void IODEF(GetIoMsg)(Cookie cookie, char* text, std::size_t length) { statement_of(cookie).copy_message(text, length); }

// Transfers are complete when their statement ends, so there is no pending operation to name.
AsynchronousId IODEF(GetAsynchronousId)(Cookie) { return 0; }

// The result is taken before the release, because the object then goes to the free list, where the
// next Begin on this thread may reset it. The cookie must not be used after this call.
enum Iostat IODEF(EndIoStatement)(Cookie cookie) {
  Statement* s = &statement_of(cookie);
  std::int32_t result = s->finish();
  release_statement(s);
  return static_cast<enum Iostat>(result);
}

// Unit numbers of a wider INTEGER kind must fit the library's 32-bit ones.
enum Iostat IODEF(CheckUnitNumberInRange64)(std::int64_t unit, bool handle_error, char* message,
                                            std::size_t message_length, const char* file, int line) {
  // Both ends are included: 2147483647 passes and 2147483648 does not.
  if (unit >= INT32_MIN && unit <= INT32_MAX) return IostatOk;
  constexpr std::int32_t kInvalidUnit = 32;
  constexpr char kText[] = "invalid logical unit number";
  if (!handle_error)
    for_emit_diagnostic(4 << 26, "%s, unit %lld, file %s, line %d", kText, static_cast<long long>(unit),
                        file != nullptr ? file : "unknown", line);
  if (message != nullptr) {
    // Cut or blank-filled like a Fortran assignment: the 27 characters go into a 40-byte variable
    // followed by 13 blanks, and a 10-byte variable gets the first 10.
    std::size_t copied = sizeof kText - 1 < message_length ? sizeof kText - 1 : message_length;
    std::memcpy(message, kText, copied);
    std::memset(message + copied, ' ', message_length - copied);
  }
  return static_cast<enum Iostat>(kInvalidUnit);
}
enum Iostat IODEF(CheckUnitNumberInRange128)(common::int128_t unit, bool handle_error, char* message,
                                             std::size_t message_length, const char* file, int line) {
  // Clipping keeps a number that is too large or too small outside the 32-bit range, so the 64-bit
  // check still rejects it. For 2 to the power 70 the report shows 9223372036854775807.
  std::int64_t clipped = unit > INT64_MAX ? INT64_MAX : unit < INT64_MIN ? INT64_MIN : static_cast<std::int64_t>(unit);
  return IONAME(CheckUnitNumberInRange64)(clipped, handle_error, message, message_length, file, line);
}

}  // namespace Fortran::runtime::io
