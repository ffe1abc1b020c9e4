// The real operations of the numeric intrinsics, once for REAL(4) and
// REAL(8).  Comparisons are ordered: a NaN operand makes less, greater and
// equal all false, which decides the branch taken.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "intrinsics/exact_arithmetic.h"
#include "intrinsics/integer_arithmetic.h"

namespace zandor::intrinsics {

// ANINT: the nearest whole number, halves away from zero, exactly (no x + 0.5
// that rounds 0.49999999999999994 up or odd integers beyond 2^52 up).
template <class R>
R round_half_away(R x) {
  return std::round(x);
}

// NINT and FLOOR to INTEGER(4): through a 64-bit integer, keeping its low
// 32 bits, as the processor's 64-bit conversion does (a NaN or a value
// outside INTEGER(8) gives its indefinite value, whose low half is 0).
template <class R>
std::int32_t low_word_of_integral(R integral) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(
      static_cast<std::uint64_t>(integral_to<std::int64_t>(integral))));
}

// NINT to INTEGER(4): below 2^31 in magnitude, truncation and a step away
// from zero when the part cut off is a half or more (x - trunc(x) is exact),
// in 32-bit arithmetic, whose wrap gives the low word for 2^31 itself;
// beyond, through round.
template <class R>
std::int32_t nearest_low_word(R x) {
  if (!(std::fabs(x) < R(0x1p31))) return low_word_of_integral(std::round(x));
  std::int32_t whole = static_cast<std::int32_t>(x);
  R part = x - static_cast<R>(whole);
  std::uint32_t step = static_cast<std::uint32_t>(part >= R(0.5)) - static_cast<std::uint32_t>(part <= R(-0.5));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole) + step);
}

// DIM: x - y when x is greater than y or the two are unordered, else 0.
template <class R>
R real_positive_difference(R x, R y) {
  return !(x <= y) ? x - y : R(0);
}

// SIGN: a with its sign turned to that of b, where a zero b of either sign
// counts as positive and a NaN b leaves a as it is.
template <class R>
R real_transfer_sign(R a, R b) {
  if (b >= 0) return a < 0 ? -a : a;
  if (b < 0) return a > 0 ? -a : a;
  return a;
}

// |a| rem |p| with the sign of a, exactly: fmod's long division only when
// the quotient reaches 2^52 (or for infinities, NaNs and magnitudes near the
// ends of the range).  Below that, q = trunc(|a| / |p|) is the true quotient
// or one more, and |a| - q |p| is formed from the exact product q |p|: both
// are near |a|, so the difference is exact, and so is adding |p| back once
// when q was one too many.
inline double exact_remainder(double a, double p) {
  double x = std::fabs(a), y = std::fabs(p);
  double quotient = x / y;
  if (!(quotient < 0x1p52)) return std::fmod(a, p);
  if (quotient < 1) return a;
  if (!(x < 0x1p900 && y > 0x1p-900)) return std::fmod(a, p);
  double whole = (quotient + 0x1p52) - 0x1p52;  // the nearest integer
  if (whole > quotient) whole -= 1;
  Split product = two_product(whole, y);
  double rest = (x - product.hi) - product.lo;
  if (rest < 0) rest += y;
  return std::copysign(rest, a);
}

// MOD: the exact remainder, with the sign of a.  MODULO: the same moved into
// the sign of p.  (a - p * trunc(a / p) is wrong once the quotient is too
// large to be exact.)  REAL(4) operands are exact in double, and so is their
// remainder.
template <class R>
R real_remainder(R a, R p) {
  return static_cast<R>(exact_remainder(a, p));
}
template <class R>
R real_modulus(R a, R p) {
  R rest = real_remainder(a, p);
  if (rest != 0 && ((rest < 0) != (p < 0))) rest += p;
  return rest;
}

// DPROD: the exact double product of two REAL(4).
inline double double_product(float x, float y) { return static_cast<double>(x) * static_cast<double>(y); }

// The floating-point model of kind R: `digits` is p (24 or 53).
template <class R>
inline constexpr int kDigits = std::numeric_limits<R>::digits;

// EXPONENT: e with x = f * 2^e, 0.5 <= |f| < 1; 0 for zero; HUGE(0) for an
// infinity or a NaN, which have no model exponent.
template <class R>
std::int32_t model_exponent(R x) {
  if (!std::isfinite(x)) return std::numeric_limits<std::int32_t>::max();
  int exponent = 0;
  std::frexp(x, &exponent);
  return exponent;
}

// FRACTION: that f (zero for zero).
template <class R>
R model_fraction(R x) {
  int exponent = 0;
  return std::frexp(x, &exponent);
}

// SCALE: x * 2^i, rounded once.
template <class R>
R model_scale(R x, std::int32_t i) {
  return std::ldexp(x, i);
}

// SET_EXPONENT: fraction(x) * 2^i.
template <class R>
R model_set_exponent(R x, std::int32_t i) {
  if (x == 0 || !std::isfinite(x)) return x == 0 ? x : std::numeric_limits<R>::quiet_NaN();
  return std::ldexp(model_fraction(x), i);
}

// RRSPACING: |fraction(x)| * 2^p.
template <class R>
R model_rrspacing(R x) {
  if (!std::isfinite(x)) return std::numeric_limits<R>::quiet_NaN();
  return std::ldexp(std::fabs(model_fraction(x)), kDigits<R>);
}

// SPACING: 2^(exponent(x) - p), never below the smallest normal number
// (which is also the spacing of zero).
template <class R>
R model_spacing(R x) {
  if (!std::isfinite(x)) return std::numeric_limits<R>::quiet_NaN();
  constexpr int lowest = std::numeric_limits<R>::min_exponent;  // -125 or -1021
  int e = x == 0 ? lowest : model_exponent(x) - (kDigits<R> - 1);
  if (e < lowest) e = lowest;
  return std::ldexp(R(0.5), e);
}

// NEAREST for a non-zero s: the next representable value in the direction
// of s (s not positive counts as negative).  Zero steps to the smallest
// subnormal with the sign of s, the largest finite value steps to infinity,
// an infinity stepped outward stays, a NaN stays itself.
template <class R>
R model_nearest(R x, double s) {
  constexpr R infinity = std::numeric_limits<R>::infinity();
  if (std::isnan(x)) return x;
  return std::nextafter(x, s > 0 ? infinity : -infinity);
}

// MAX and MIN over a list: the running value is replaced only by a value
// strictly greater (or less), so a NaN never replaces it.
template <class T, bool Greatest>
struct Extreme {
  T value;
  void take(T candidate) {
    if (Greatest ? candidate > value : candidate < value) value = candidate;
  }
};

}  // namespace zandor::intrinsics
