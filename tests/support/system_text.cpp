/*
 * Gives tests the error text to expect on the current host, from the system on Windows and from
 * the caller elsewhere.
 */
#include "tests/support/system_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zandor::testing {

std::string system_text(std::uint32_t error, const char* posix_text) {
#if defined(_WIN32)
  char text[512];
  // Inserts are ignored because no arguments are passed to fill placeholders in the message.
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) --length;
  (void)posix_text;
  return std::string(text, length);
#else
  (void)error;
  return posix_text;
#endif
}

}  // namespace zandor::testing
