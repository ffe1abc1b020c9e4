#include "diagnostics/math_context.h"

#include <atomic>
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

// Relaxed atomics: no lock and no ordering, only whole words.
std::atomic<std::int32_t> current_code{0};
std::atomic<std::int32_t> argument_kind{0};
std::atomic<std::int32_t> error_type{0};
std::atomic<bool> error_active{false};

}  // namespace

const char* function_name(std::int32_t code) {
  for (const NamedFunction& entry : kFunctionNames)
    if (entry.code == code) return entry.name;
  return "";
}

void enter_math_function(std::int32_t kind, std::int32_t code, std::int32_t /*count*/) {
  std::int32_t running = current_code.load(std::memory_order_relaxed);
  if (running != 0) {
    if (running > 0) current_code.store(-running, std::memory_order_relaxed);
    return;
  }
  current_code.store(code, std::memory_order_relaxed);
  argument_kind.store(kind, std::memory_order_relaxed);
}

void leave_math_function() {
  std::int32_t running = current_code.load(std::memory_order_relaxed);
  current_code.store(running < 0 ? -running : 0, std::memory_order_relaxed);
}

void leave_math_function_with_error(std::int32_t code) {
  std::int32_t running = current_code.load(std::memory_order_relaxed);
  if (running < 0) {
    // An inner entry's failure belongs to the outer entry's computation.
    if (-running != code) return;
    current_code.store(-running, std::memory_order_relaxed);
  }
  error_type.store(kDomainError, std::memory_order_relaxed);
  error_active.store(true, std::memory_order_relaxed);
  char text[64];
  std::snprintf(text, sizeof text, "%s: DOMAIN error", function_name(code));
  __FF_puterr(kDomainErrorNumber, text, kMathStyleClass);
  // Reached only when the report lets the program go on.
  current_code.store(0, std::memory_order_relaxed);
  error_active.store(false, std::memory_order_relaxed);
}

std::int32_t current_math_function() { return current_code.load(std::memory_order_relaxed); }
std::int32_t current_argument_kind() { return argument_kind.load(std::memory_order_relaxed); }
bool math_error_active() { return error_active.load(std::memory_order_relaxed); }

}  // namespace zandor::math
