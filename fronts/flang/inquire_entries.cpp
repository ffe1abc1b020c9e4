// INQUIRE by unit and by file.  The library has no INQUIRE entry yet: every
// inquiry that needs one ends the program with a report naming the specifier
// and the statement, the place where that entry will answer it.  PENDING= has
// its answer here: every transfer is synchronous.
#include <cstring>

#include "fronts/flang/statement.h"
#include "fronts/flang/unsupported.h"

namespace zandor::flang_front {

namespace {

[[noreturn]] void refuse_inquiry(Cookie cookie, Fortran::runtime::io::InquiryKeywordHash hash) {
  char name[32];
  Fortran::runtime::io::InquiryKeywordHashDecode(name, sizeof name, hash);
  char what[64];
  std::strcpy(what, "INQUIRE (");
  std::strcat(what, name);
  std::strcat(what, "=)");
  report_unsupported(statement_of(cookie), what);
}

constexpr Fortran::runtime::io::InquiryKeywordHash kPending = Fortran::runtime::io::HashInquiryKeyword("PENDING");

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

bool IODEF(InquireCharacter)(Cookie cookie, InquiryKeywordHash hash, char*, std::size_t) {
  refuse_inquiry(cookie, hash);
}
bool IODEF(InquireLogical)(Cookie cookie, InquiryKeywordHash hash, bool& value) {
  if (hash != kPending) refuse_inquiry(cookie, hash);
  value = false;
  return true;
}
bool IODEF(InquirePendingId)(Cookie, AsynchronousId, bool& pending) {
  pending = false;
  return true;
}
bool IODEF(InquireInteger64)(Cookie cookie, InquiryKeywordHash hash, std::int64_t&, int) {
  refuse_inquiry(cookie, hash);
}

}  // namespace Fortran::runtime::io
