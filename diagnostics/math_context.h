// The math-function context: which math entry is running, so that a domain
// failure it finds is reported under its own name ("csqrt: DOMAIN error")
// and so that the exception filter can leave that function's failures to
// it.  Each thread has its own context, a stack of the entries running on
// it: an entry called inside another (the complex power calling the
// logarithm) is the current one until it leaves.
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

// Called by a math entry before it computes: it becomes the current entry.
void enter_math_function(std::int32_t kind, std::int32_t code, std::int32_t count);

// Called by a math entry that ends without an error: the entry it was
// called from (if any) is current again.
void leave_math_function();

// Called by a math entry that found a domain error: reports "<name>: DOMAIN
// error" under the name of `code` (severe, the program ends), nested or not,
// and leaves the entry.
void leave_math_function_with_error(std::int32_t code);

// The calling thread's current entry (its code, 0 when none runs), its
// announced argument kind, and the flag set while the math library's own
// error handling runs.
std::int32_t current_math_function();
std::int32_t current_argument_kind();
bool math_error_active();

}  // namespace zandor::math
