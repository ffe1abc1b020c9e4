#include "diagnostics/report.h"

#include <cstdio>

#include "diagnostics/message_catalog.h"
#include "runtime/library_life.h"

namespace zandor {

namespace {

// Labels by class; warnings print as "error", as the compiled programs'
// users have always seen them.
constexpr const char* kSeverityLabels[] = {"zandor", "zandor: info", "zandor: error",
                                           "zandor: severe"};
constexpr std::size_t kFilledMessageSize = 1024;

}  // namespace

void signal_condition_v(ConditionCode code, int count, va_list arguments) {
  char format[kMessageBufferSize];
  catalog_lookup(code, format);
  char text[kFilledMessageSize];
  if (count > 0) {
    std::vsnprintf(text, sizeof text, format, arguments);
  } else {
    std::snprintf(text, sizeof text, "%s", format);
  }
  Severity severity = class_of(code);
  std::fprintf(stderr, "%s (%i): %s", kSeverityLabels[static_cast<int>(severity)],
               static_cast<int>(number_of(code)), text);
  if (severity == Severity::kSevere) {
    std::fflush(stderr);
    runtime::end_process(code);
  }
}

void signal_condition(ConditionCode code, int count, ...) {
  va_list arguments;
  va_start(arguments, count);
  signal_condition_v(code, count, arguments);
  va_end(arguments);
}

}  // namespace zandor
