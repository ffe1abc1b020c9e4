// GETCHARQQ, PEEKCHARQQ and GETSTRQQ: keyboard input without a READ.
#include <cerrno>

#include "host/terminal.h"
#include "portability/string_arguments.h"
#include "qelvmdd/process_routines.h"
#include "qelvmdd/unit_character_io.h"

using namespace zandor;

void GETCHARQQ(char* result, qelvmdd_charlen result_length) {
  unsigned char key = 0;
  // At the end of input the result is NUL, errno telling why.
  if (!host::read_key(&key)) set_errno_from_host();
  char character = static_cast<char>(key);
  to_fortran(&character, 1, result, result_length);
}

int32_t PEEKCHARQQ(void) { return host::key_waiting() ? kPortTrue : kPortFalse; }

int32_t GETSTRQQ(char* buffer, qelvmdd_charlen buffer_length) {
  // The line is read into a work area from its third byte up to the limit:
  // at most limit - 2 characters.
  constexpr std::int32_t kLongestLimit = 127;
  constexpr std::int32_t kFirst = 2;
  constexpr std::int32_t kKeyboardUnit = 5;
  char work[kLongestLimit];
  std::int32_t limit = buffer_length < kLongestLimit ? buffer_length : kLongestLimit;
  std::int32_t position = kFirst;
  while (position < limit) {
    std::int32_t character = _msportlib_d_readchar(kKeyboardUnit);
    if (character < 0 || character == '\n') break;
    work[position++] = static_cast<char>(character);
  }
  std::int32_t count = position > kFirst ? position - kFirst : 0;
  to_fortran(work + kFirst, static_cast<std::size_t>(count), buffer, buffer_length);
  return count;
}
