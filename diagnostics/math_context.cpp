#include "diagnostics/math_context.h"

#include <cstdio>

#include "qelvmdd/diagnostics.h"

namespace zandor::math {
namespace {

struct NamedFunction {
  std::int32_t code;
  const char* name;
};

// The names in messages.  Complex division and the real power have no
// traditional name; they are reported as "cdiv" and "pow".
constexpr NamedFunction kFunctionNames[] = {
    {kNearestInteger, "nint"},    {kSign, "sign"},         {kPositiveDifference, "dim"},
    {kCotangent, "COTAN"},        {kComplexAbs, "cabs"},   {kComplexDivide, "cdiv"},
    {kComplexCosine, "ccos"},     {kComplexSine, "csin"},  {kComplexExponential, "cexp"},
    {kComplexLogarithm, "clog"},  {kComplexSquareRoot, "csqrt"}, {kComplexPower, "cpow"},
    {kRealPower, "pow"},
};

// Math entries nest a few deep at most; deeper entries are counted so that
// leaving them keeps the stack in step, but the innermost recorded entry
// stays current.
constexpr int kRecordedDepth = 8;

struct RunningEntry {
  std::int32_t code;
  std::int32_t kind;
};

struct MathContext {
  RunningEntry entries[kRecordedDepth];
  int depth;
  std::int32_t error_type;
  bool error_active;
};

// Constant-initialised, so that the exception filter can read it inside a
// signal handler.
thread_local MathContext context{};

const RunningEntry* current_entry() {
  if (context.depth <= 0) return nullptr;
  int top = context.depth < kRecordedDepth ? context.depth : kRecordedDepth;
  return &context.entries[top - 1];
}

}  // namespace

const char* function_name(std::int32_t code) {
  for (const NamedFunction& entry : kFunctionNames)
    if (entry.code == code) return entry.name;
  return "";
}

void enter_math_function(std::int32_t kind, std::int32_t code, std::int32_t /*count*/) {
  if (context.depth < kRecordedDepth) context.entries[context.depth] = {code, kind};
  ++context.depth;
}

void leave_math_function() {
  if (context.depth > 0) --context.depth;
}

void leave_math_function_with_error(std::int32_t code) {
  context.error_type = kDomainError;
  context.error_active = true;
  char text[64];
  std::snprintf(text, sizeof text, "%s: DOMAIN error", function_name(code));
  __FF_puterr(kDomainErrorNumber, text, kMathStyleClass);
  // Reached only when the report lets the program go on.
  context.error_active = false;
  leave_math_function();
}

std::int32_t current_math_function() {
  const RunningEntry* entry = current_entry();
  return entry != nullptr ? entry->code : kNoFunction;
}
std::int32_t current_argument_kind() {
  const RunningEntry* entry = current_entry();
  return entry != nullptr ? entry->kind : 0;
}
bool math_error_active() { return context.error_active; }

}  // namespace zandor::math
