// INQUIRE by unit and by file.  Flang asks one specifier per call and wants
// its answer at once, so each call is one library INQUIRE of that specifier.
// The library answers as its own units describe themselves; the front turns
// that into the standard's words where they differ (a unit that Flang opened
// with ACCESS='STREAM' is a BINARY or STREAM_LF unit to the library) and
// answers the specifiers the library has no code for: PENDING= and
// ASYNCHRONOUS= (every transfer is synchronous), DECIMAL=, ENCODING=,
// ROUND=, SIGN=, STREAM= and SIZE=, and PAD= of a unit that is not
// connected for formatted transfer.
#include <climits>
#include <cstring>

#include "fronts/flang/statement.h"
#include "fronts/flang/stream_units.h"
#include "fronts/flang/unsupported.h"
#include "qelvmdd/inquire.h"

namespace zandor::flang_front {

namespace {

using Fortran::runtime::io::HashInquiryKeyword;
using Fortran::runtime::io::InquiryKeywordHash;

[[noreturn]] void refuse_inquiry(Cookie cookie, InquiryKeywordHash hash) {
  char name[32];
  Fortran::runtime::io::InquiryKeywordHashDecode(name, sizeof name, hash);
  char what[64];
  std::strcpy(what, "INQUIRE (");
  std::strcat(what, name);
  std::strcat(what, "=)");
  report_unsupported(statement_of(cookie), what);
}

struct Specifier {
  InquiryKeywordHash hash;
  std::int8_t code;
};

constexpr Specifier kTextSpecifiers[] = {
    {HashInquiryKeyword("ACCESS"), QELVMDD_INQUIRE_ACCESS},
    {HashInquiryKeyword("ACTION"), QELVMDD_INQUIRE_ACTION},
    {HashInquiryKeyword("BLANK"), QELVMDD_INQUIRE_BLANK},
    {HashInquiryKeyword("BUFFERED"), QELVMDD_INQUIRE_BUFFERED},
    {HashInquiryKeyword("CARRIAGECONTROL"), QELVMDD_INQUIRE_CARRIAGECONTROL},
    {HashInquiryKeyword("CONVERT"), QELVMDD_INQUIRE_CONVERT},
    {HashInquiryKeyword("DELIM"), QELVMDD_INQUIRE_DELIM},
    {HashInquiryKeyword("DIRECT"), QELVMDD_INQUIRE_DIRECT},
    {HashInquiryKeyword("FORM"), QELVMDD_INQUIRE_FORM},
    {HashInquiryKeyword("FORMATTED"), QELVMDD_INQUIRE_FORMATTED},
    {HashInquiryKeyword("NAME"), QELVMDD_INQUIRE_NAME},
    {HashInquiryKeyword("ORGANIZATION"), QELVMDD_INQUIRE_ORGANIZATION},
    {HashInquiryKeyword("PAD"), QELVMDD_INQUIRE_PAD},
    {HashInquiryKeyword("POSITION"), QELVMDD_INQUIRE_POSITION},
    {HashInquiryKeyword("READ"), QELVMDD_INQUIRE_READ},
    {HashInquiryKeyword("READWRITE"), QELVMDD_INQUIRE_READWRITE},
    {HashInquiryKeyword("RECORDTYPE"), QELVMDD_INQUIRE_RECORDTYPE},
    {HashInquiryKeyword("SEQUENTIAL"), QELVMDD_INQUIRE_SEQUENTIAL},
    {HashInquiryKeyword("SHARE"), QELVMDD_INQUIRE_SHARE},
    {HashInquiryKeyword("UNFORMATTED"), QELVMDD_INQUIRE_UNFORMATTED},
    {HashInquiryKeyword("WRITE"), QELVMDD_INQUIRE_WRITE},
};
constexpr Specifier kLogicalSpecifiers[] = {
    {HashInquiryKeyword("EXIST"), QELVMDD_INQUIRE_EXIST},
    {HashInquiryKeyword("NAMED"), QELVMDD_INQUIRE_NAMED},
    {HashInquiryKeyword("OPENED"), QELVMDD_INQUIRE_OPENED},
};
constexpr Specifier kIntegerSpecifiers[] = {
    {HashInquiryKeyword("NEXTREC"), QELVMDD_INQUIRE_NEXTREC},
    {HashInquiryKeyword("NUMBER"), QELVMDD_INQUIRE_NUMBER},
    {HashInquiryKeyword("RECL"), QELVMDD_INQUIRE_RECL},
};

template <std::size_t N>
const Specifier* find(const Specifier (&table)[N], InquiryKeywordHash hash) {
  for (const Specifier& s : table)
    if (s.hash == hash) return &s;
  return nullptr;
}

constexpr InquiryKeywordHash kPending = HashInquiryKeyword("PENDING");
constexpr InquiryKeywordHash kAsynchronous = HashInquiryKeyword("ASYNCHRONOUS");
constexpr InquiryKeywordHash kDecimal = HashInquiryKeyword("DECIMAL");
constexpr InquiryKeywordHash kEncoding = HashInquiryKeyword("ENCODING");
constexpr InquiryKeywordHash kRound = HashInquiryKeyword("ROUND");
constexpr InquiryKeywordHash kSign = HashInquiryKeyword("SIGN");
constexpr InquiryKeywordHash kStream = HashInquiryKeyword("STREAM");
constexpr InquiryKeywordHash kSize = HashInquiryKeyword("SIZE");
constexpr InquiryKeywordHash kPad = HashInquiryKeyword("PAD");

// A short text answer of the library, without its trailing blanks.
struct Word {
  char text[16];
  bool is(const char* word) const { return std::strcmp(text, word) == 0; }
};

bool ask_word(Statement& s, std::int8_t code, Word& word) {
  char answer[sizeof word.text - 1];
  if (!s.inquire(code, type::kCharacter, answer, sizeof answer)) return false;
  std::size_t length = sizeof answer;
  while (length > 0 && answer[length - 1] == ' ') --length;
  std::memcpy(word.text, answer, length);
  word.text[length] = '\0';
  return true;
}

void answer_text(char* result, std::size_t length, const char* text) {
  std::size_t used = std::strlen(text);
  if (used > length) used = length;
  std::memcpy(result, text, used);
  std::memset(result + used, ' ', length - used);
}

// How the unit was connected, as the standard names it: FORM=, and whether
// the connection is for stream access.
enum class Connection : std::uint8_t { kNone, kFormatted, kUnformatted };
struct UnitForm {
  Connection connection;
  bool stream;
};

bool ask_form(Statement& s, UnitForm& form) {
  Word word;
  if (!ask_word(s, QELVMDD_INQUIRE_FORM, word)) return false;
  if (word.is("FORMATTED"))
    form.connection = Connection::kFormatted;
  else if (word.is("UNFORMATTED") || word.is("BINARY"))
    form.connection = Connection::kUnformatted;
  else
    form.connection = Connection::kNone;
  form.stream = false;
  if (form.connection != Connection::kNone) {
    std::int32_t unit = 0;
    if (!s.inquire(QELVMDD_INQUIRE_NUMBER, type::kInteger4, &unit, 0)) return false;
    form.stream = is_stream_unit(unit);
  }
  return true;
}

// The answers the front gives itself; null for a specifier it leaves to
// the library.
bool own_text_answer(Statement& s, InquiryKeywordHash hash, const char*& text) {
  if (hash != kAsynchronous && hash != kDecimal && hash != kEncoding && hash != kRound && hash != kSign &&
      hash != kStream && hash != kPad && hash != HashInquiryKeyword("ACCESS") && hash != HashInquiryKeyword("FORM")) {
    text = nullptr;
    return true;
  }
  UnitForm form;
  if (!ask_form(s, form)) return false;
  bool connected = form.connection != Connection::kNone;
  bool formatted = form.connection == Connection::kFormatted;
  if (hash == HashInquiryKeyword("ACCESS")) {
    text = form.stream ? "STREAM" : nullptr;
  } else if (hash == HashInquiryKeyword("FORM")) {
    text = form.stream && !formatted ? "UNFORMATTED" : nullptr;  // the library's BINARY
  } else if (hash == kAsynchronous) {
    text = connected ? "NO" : "UNDEFINED";
  } else if (hash == kEncoding) {
    text = formatted ? "DEFAULT" : connected ? "UNDEFINED" : "UNKNOWN";
  } else if (hash == kPad) {
    // The library answers PAD= for every unit; the standard's answer is
    // UNDEFINED where the unit is not connected for formatted transfer.
    text = formatted ? nullptr : "UNDEFINED";
  } else if (hash == kStream) {
    text = connected ? (form.stream ? "YES" : "NO") : "UNKNOWN";
  } else if (!formatted) {
    text = "UNDEFINED";
  } else {
    text = hash == kDecimal ? "POINT" : "PROCESSOR_DEFINED";
  }
  return true;
}

std::int8_t integer_type(int kind) {
  switch (kind) {
    case 1:
      return type::kInteger1;
    case 2:
      return type::kInteger2;
    case 4:
      return type::kInteger4;
    case 8:
      return type::kInteger8;
    default:
      return 0;
  }
}

}  // namespace

}  // namespace zandor::flang_front

namespace Fortran::runtime::io {

using namespace zandor::flang_front;

// The specifier's name from the base-26 packing of its spelling; null when
// the buffer is too small.
const char* InquiryKeywordHashDecode(char* buffer, std::size_t size, InquiryKeywordHash hash) {
  char reversed[32];
  std::size_t length = 0;
  while (hash > 1 && length < sizeof reversed) {
    reversed[length++] = static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  if (length + 1 > size) return nullptr;
  for (std::size_t i = 0; i < length; ++i) buffer[i] = reversed[length - 1 - i];
  buffer[length] = '\0';
  return buffer;
}

bool IODEF(InquireCharacter)(Cookie cookie, InquiryKeywordHash hash, char* result, std::size_t length) {
  Statement& s = statement_of(cookie);
  const char* own = nullptr;
  if (!own_text_answer(s, hash, own)) return false;
  if (own != nullptr) {
    answer_text(result, length, own);
    return true;
  }
  const Specifier* specifier = find(kTextSpecifiers, hash);
  if (specifier == nullptr) refuse_inquiry(cookie, hash);
  if (length > INT32_MAX) report_unsupported(s, "an INQUIRE answer longer than 2147483647 characters");
  return s.inquire(specifier->code, type::kCharacter, result, static_cast<std::int32_t>(length));
}

bool IODEF(InquireLogical)(Cookie cookie, InquiryKeywordHash hash, bool& value) {
  if (hash == kPending) {
    value = false;
    return true;
  }
  const Specifier* specifier = find(kLogicalSpecifiers, hash);
  if (specifier == nullptr) refuse_inquiry(cookie, hash);
  std::int8_t answer = 0;
  bool answered = statement_of(cookie).inquire(specifier->code, type::kLogical1, &answer, 0);
  if (answered) value = answer != 0;
  return answered;
}

bool IODEF(InquirePendingId)(Cookie, AsynchronousId, bool& pending) {
  pending = false;
  return true;
}

// Flang's variable is of the given kind: the answer is stored in exactly its
// bytes, at the address of `result`.
bool IODEF(InquireInteger64)(Cookie cookie, InquiryKeywordHash hash, std::int64_t& result, int kind) {
  Statement& s = statement_of(cookie);
  std::int8_t type_code = integer_type(kind);
  if (type_code == 0) report_unsupported(s, "an INQUIRE answer of INTEGER kind other than 1, 2, 4 and 8");
  if (hash == kSize) {
    // The library keeps no file size that a unit can be asked for: -1 is
    // the standard's "cannot be determined".
    std::int64_t unknown = -1;
    std::memcpy(&result, &unknown, static_cast<std::size_t>(kind));
    return true;
  }
  const Specifier* specifier = find(kIntegerSpecifiers, hash);
  if (specifier == nullptr) refuse_inquiry(cookie, hash);
  return s.inquire(specifier->code, type_code, &result, 0);
}

}  // namespace Fortran::runtime::io
