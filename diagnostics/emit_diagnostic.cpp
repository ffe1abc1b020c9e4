// for_emit_diagnostic: a message of the program's own, reported at a level.
#include <cstdarg>
#include <cstdio>

#include "diagnostics/report.h"
#include "qelvmdd/diagnostics.h"

namespace zandor {

namespace {

constexpr std::size_t kTextSize = 8196;
// A text that reaches the last four bytes of the buffer has overflowed it.
constexpr std::size_t kOverflowAt = kTextSize - 4;
constexpr ConditionCode kBufferOverflow = severe(399);

// Codes by level (bits 26-31 of the flags); 5 to 8 carry a traceback.
constexpr ConditionCode kLevelCodes[] = {
    0x190U, 0x40000191U, 0x40000192U, 0x80000193U, 0xC0000198U, 0x194U, 0x40000195U, 0x40000196U, 0x80000197U,
};
constexpr unsigned kLevelShift = 26;

}  // namespace

}  // namespace zandor

int32_t for_emit_diagnostic(int32_t flags, const char* format, ...) {
  using namespace zandor;
  char text[kTextSize] = {};
  if (format != nullptr) {
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length >= 0 && static_cast<std::size_t>(length) >= kOverflowAt)
      signal_condition(kBufferOverflow, 1, static_cast<unsigned>(flags));
  }
  std::uint32_t level = static_cast<std::uint32_t>(flags) >> kLevelShift;
  if (level < sizeof kLevelCodes / sizeof kLevelCodes[0]) signal_condition(kLevelCodes[level], 1, text);
  return 0;
}
