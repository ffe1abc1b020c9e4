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

// Codes by level (bits 26-31 of the flags); 5 to 8 carry a traceback.
constexpr ConditionCode kLevelCodes[] = {
    cond::kEmittedSuccess,       cond::kEmittedInfo,        cond::kEmittedWarning,
    cond::kEmittedError,         cond::kEmittedSevere,      cond::kEmittedTracedSuccess,
    cond::kEmittedTracedInfo,    cond::kEmittedTracedWarning, cond::kEmittedTracedError,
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
      signal_condition(cond::kDiagnosticBufferOverflow, 1, static_cast<unsigned>(flags));
  }
  std::uint32_t level = static_cast<std::uint32_t>(flags) >> kLevelShift;
  if (level < sizeof kLevelCodes / sizeof kLevelCodes[0]) signal_condition(kLevelCodes[level], 1, text);
  return 0;
}
