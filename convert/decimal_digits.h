// The decimal digit generator under real output: the correctly rounded
// decimal digits of an IEEE single or double, rounded half to even either to a
// number of significant digits or to a number of places after the point.
#pragma once

#include <cstdint>

namespace zandor {

// Statuses of the generator.
namespace digit_status {
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kInvalidCount = 6;  // a negative or zero count, or too many integer digits
constexpr std::int32_t kNaN = 10;
constexpr std::int32_t kZero = 11;  // zero input, or the value rounds to zero
constexpr std::int32_t kInfinity = 12;
}  // namespace digit_status

// Sign classes; negative for a set sign bit (NaN carries no sign).
namespace sign_class {
constexpr std::int32_t kZero = 1;
constexpr std::int32_t kNormal = 2;
constexpr std::int32_t kSubnormal = 3;
constexpr std::int32_t kInfinity = 4;
constexpr std::int32_t kNaN = 5;
}  // namespace sign_class

struct DecimalDigits {
  // No more significant digits than this are produced; later positions are zeros.
  static constexpr std::int32_t kMaxSignificant = 37;
  // Characters that may be read past the last digit held, so that callers
  // can copy digits in fixed-size blocks.
  static constexpr std::int32_t kReadAhead = 48;

  char text[kMaxSignificant + kReadAhead + 8];
  std::int32_t first;     // where the digits start in text
  std::int32_t count;     // digits held: without sign or point; "NaN" or "Infinity" for those
  std::int32_t exponent;  // N: value = 0.d1d2d3... x 10^N (the text length for NaN, Infinity)
  std::int32_t sign_class;

  const char* digits() const { return text + first; }
  // Digit `position` (0 = the first), with the zeros past the ones held.
  char digit(std::int64_t position) const { return position < count ? text[first + position] : '0'; }
};

// Sets the sign class; for NaN (10), an infinity (12) and zero (11) also the
// text or the digit "0", and returns that status; 0 for other values.
template <class Real>
std::int32_t classify_real(const Real& value, DecimalDigits* out);

// Rounds to `count` significant digits.  Statuses 0, 6 (count < 1), 10, 11
// (zero input), 12.
template <class Real>
std::int32_t generate_significant(const Real& value, std::int32_t count, DecimalDigits* out);

// Rounds to `places` digits after the point.  Statuses 0, 6 (negative places,
// or more than max_integer_digits digits before the point), 10, 11 (zero
// input or a value that rounds to zero), 12.
template <class Real>
std::int32_t generate_fixed(const Real& value, std::int32_t places, std::int32_t max_integer_digits,
                            DecimalDigits* out);

// The same for a finite non-zero value whose decimal exponent N
// (decimal_exponent) the caller already holds: nothing is classified and
// out->sign_class is left as it is.  count is at least 1.
template <class Real>
void significant_digits(const Real& value, std::int32_t exponent, std::int32_t count, DecimalDigits* out);
template <class Real>
std::int32_t fixed_digits(const Real& value, std::int32_t exponent, std::int32_t places,
                          std::int32_t max_integer_digits, DecimalDigits* out);

// Rounds digits already rounded at a later position again, to `keep`
// digits.  False, with the digits unchanged, when that cannot be done without
// the value: when keep < 1, or the digits dropped are exactly a half (the
// value may lie on either side of it).
bool round_again(DecimalDigits* digits, std::int64_t keep);

// N of the exact value: the smallest N with |value| < 10^N, for a finite
// non-zero value.
template <class Real>
std::int32_t decimal_exponent(const Real& value);

}  // namespace zandor
