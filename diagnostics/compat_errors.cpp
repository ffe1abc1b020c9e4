// __FF_error and __FF_puterr: the severe reports of the math library.
#include <cstdarg>

#include "diagnostics/message_catalog.h"
#include "diagnostics/report.h"
#include "qelvmdd/diagnostics.h"

namespace zandor {
namespace {

constexpr char kModuleName[] = "for_diags";
constexpr std::int32_t kMathClass = 15;

}  // namespace
}  // namespace zandor

void __FF_error(int32_t index, int32_t style_class, ...) {
  using namespace zandor;
  std::uint32_t number = compatibility_number(index);
  // An index that maps to the internal consistency number is signalled with this source position
  // instead; returning before va_start means no va_end is owed.
  if (number == number_of(cond::kInternalConsistency)) {
    signal_condition(cond::kInternalConsistency, 2, kModuleName, __LINE__);
    return;
  }
  va_list arguments;
  va_start(arguments, style_class);
  ReportRequest request;
  // Puts class 3 in bits 31-30 above the number: 5 becomes 0xC0000005.
  request.code = severe(number);
  request.style_class = style_class;
  request.count = 1;
  // The request holds only a pointer to this local list, so report() has to run before va_end.
  request.arguments = &arguments;
  report(request);
  va_end(arguments);
}

void __FF_puterr(int32_t number, const char* text, int32_t style_class, ...) {
  using namespace zandor;
  va_list arguments;
  va_start(arguments, style_class);
  ReportRequest request;
  // The caller's text and number stand in for a condition code, so the severity is set separately.
  request.text_mode = true;
  request.severity = static_cast<std::uint32_t>(Severity::kSevere);
  request.override_number = true;
  request.number = number;
  // A null text is reported as an empty one.
  request.text = text != nullptr ? text : "";
  request.style_class = style_class;
  request.alternative = style_class == kMathClass;
  request.count = 1;
  request.arguments = &arguments;
  report(request);
  va_end(arguments);
}
