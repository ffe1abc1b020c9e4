// The math-function context: which math entry is running, so that a domain
// failure it finds is reported under its own name ("csqrt: DOMAIN error")
// and so that the exception filter can leave that function's failures to
// it.  One set of process-wide words without a lock: math entries running in
// several threads share it.
#pragma once

#include <cstdint>

namespace zandor::math {

// Function codes of the math entries.
enum FunctionCode : std::int32_t {
  kNoFunction = 0,
  kNearestInteger = 2,
  kSign = 3,
  kPositiveDifference = 4,
  kCotangent = 6,
  kComplexAbs = 10,
  kComplexDivide = 11,
  kComplexCosine = 12,
  kComplexSine = 13,
  kComplexExponential = 14,
  kComplexLogarithm = 15,
  kComplexSquareRoot = 16,
  kComplexPower = 17,
  kCosine = 21,
  kSine = 22,
  kTangent = 23,
  kSquareRoot = 24,
  kLogarithm = 25,
  kCommonLogarithm = 26,
  kArcCosine = 27,
  kHyperbolicCosine = 28,
  kArcSine = 29,
  kHyperbolicSine = 30,
  kArcTangent = 31,
  kArcTangent2 = 32,
  kHyperbolicTangent = 33,
  kExponential = 34,
  kRealRemainder = 35,
  kRealPower = 36,
};

// Argument kinds as the entries announce them.
constexpr std::int32_t kRealArguments = 2;
constexpr std::int32_t kComplexArguments = 4;

// Error type 1: a domain error.
constexpr std::int32_t kDomainError = 1;

// The legacy number and style class of a math-function report.
constexpr std::int32_t kDomainErrorNumber = 6201;
constexpr std::int32_t kMathStyleClass = 15;

// The name a function's failures are reported under ("" for codes without one).
const char* function_name(std::int32_t code);

// Called by a math entry before it computes.  A second entry entered while
// one runs only marks the nesting (the current code is negated).
void enter_math_function(std::int32_t kind, std::int32_t code, std::int32_t count);

// Called by a math entry that ends without an error: an inner entry hands
// the context back to the outer one, an outer entry clears it.
void leave_math_function();

// Called by a math entry that found a domain error: reports "<name>: DOMAIN
// error" (severe, the program ends) and clears the context.  A nested entry
// whose code is not the outer one's reports nothing.
void leave_math_function_with_error(std::int32_t code);

// The current code (0, a running code, or a negated code while nested), the
// announced argument kind, and the flag set while the math library's own
// error handling runs.
std::int32_t current_math_function();
std::int32_t current_argument_kind();
bool math_error_active();

}  // namespace zandor::math
