// GETENVQQ and SETENVQQ: the process environment.
#include <cctype>
#include <cerrno>
#include <cstring>

#include "host/environment.h"
#include "portability/string_arguments.h"
#include "qelvmdd/process_routines.h"

using namespace zandor;

namespace {

// Works in place, so GETENVQQ passes its own copy. The cast keeps bytes above 127 from reaching
// toupper as negative values, for which it is undefined.
void to_upper(char* text) {
  for (; *text != '\0'; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

}  // namespace

int32_t GETENVQQ(const char* varname, qelvmdd_charlen varname_length, char* value, qelvmdd_charlen value_length) {
  CString name;
  if (!to_c_string(varname, varname_length, &name)) return 0;
  if (name.get()[0] == '\0' || std::strchr(name.get(), '=') != nullptr) {
    errno = 2;
    return 0;
  }
  std::size_t room = value_length > 0 ? static_cast<std::size_t>(value_length) : 0;
  // The exact name first, then its upper-case form: names set in another
  // case by other programs are found too.
  long length = host::env_copy(name.get(), value, room);
  if (length < 0) {
    to_upper(name.data());
    length = host::env_copy(name.get(), value, room);
  }
  if (length < 0) {
    errno = 2;
    return 0;
  }
  // A length of 5 in a room of 8 adds 3 blanks at offset 5. With length at or above room there is
  // nothing to pad, and a larger length would make the subtraction wrap.
  if (static_cast<std::size_t>(length) < room) std::memset(value + length, ' ', room - static_cast<std::size_t>(length));
  return static_cast<int32_t>(length);
}

int32_t SETENVQQ(const char* varname_value, qelvmdd_charlen length) {
  CString text;
  if (!to_c_string(varname_value, length, &text)) return kPortFalse;
  // The first equals sign ends the name, so A=B=C sets A to B=C.
  char* equals = std::strchr(text.data(), '=');
  if (equals == nullptr || equals == text.get()) {
    errno = 22;
    return kPortFalse;
  }
  *equals = '\0';
  // to_c_string has already dropped trailing blanks, so a value of blanks alone removes the name
  // too.
  const char* value = equals[1] != '\0' ? equals + 1 : nullptr;  // "NAME=" removes NAME
  if (!host::env_set(text.get(), value)) {
    errno = 22;
    return kPortFalse;
  }
  return kPortTrue;
}
