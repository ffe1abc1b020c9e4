// Integer arithmetic of the intrinsics and the 64-bit support routines,
// once for every integer width, with the results of two's-complement
// hardware: a value that does not fit wraps (the most negative value
// negated, or divided by -1, is itself), and a zero divisor raises the
// integer divide-by-zero condition.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "intrinsics/integer_divide_trap.h"

namespace zandor::intrinsics {

template <class T>
constexpr T wrapping_negate(T value) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(U{0} - static_cast<U>(value)));
}
template <class T>
constexpr T wrapping_subtract(T a, T b) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
}
template <class T>
constexpr T wrapping_multiply(T a, T b) {
  using U = std::make_unsigned_t<T>;
  // Unsigned operands narrower than int would be promoted to int and could
  // overflow there.
  using Wide = std::conditional_t<(sizeof(U) < sizeof(unsigned)), unsigned, U>;
  return static_cast<T>(static_cast<U>(static_cast<Wide>(static_cast<U>(a)) * static_cast<U>(b)));
}

// IABS.
template <class T>
constexpr T absolute(T value) {
  return value < 0 ? wrapping_negate(value) : value;
}

// IDIM: a - b when a is greater than b, else 0.
template <class T>
constexpr T positive_difference(T a, T b) {
  return a > b ? wrapping_subtract(a, b) : T(0);
}

// ISIGN: |a| with the sign of b (a zero b counts as positive).
template <class T>
constexpr T transfer_sign(T a, T b) {
  T size = absolute(a);
  return b < 0 ? wrapping_negate(size) : size;
}

// Quotient truncated toward zero, remainder with the sign of the dividend,
// modulus with the sign of the divisor, for a divisor that is not zero.
template <class T>
constexpr T quotient(T dividend, T divisor) {
  if constexpr (std::is_signed_v<T>) {
    if (divisor == -1) return wrapping_negate(dividend);
  }
  return static_cast<T>(dividend / divisor);
}
template <class T>
constexpr T remainder(T dividend, T divisor) {
  if constexpr (std::is_signed_v<T>) {
    if (divisor == -1) return 0;
  }
  return static_cast<T>(dividend % divisor);
}
template <class T>
constexpr T modulus(T dividend, T divisor) {
  T rest = remainder(dividend, divisor);
  if constexpr (std::is_signed_v<T>) {
    // rest and divisor have opposite signs here, so the sum cannot overflow.
    if (rest != 0 && (rest < 0) != (divisor < 0)) rest = static_cast<T>(rest + divisor);
  }
  return rest;
}

// The same with a zero divisor raising the divide-by-zero condition.
template <class T, T (*Operation)(T, T)>
T checked_division(T dividend, T divisor) {
  if (divisor == 0) {
    raise_integer_divide_by_zero();
    return 0;
  }
  return Operation(dividend, divisor);
}
template <class T>
T checked_quotient(T dividend, T divisor) {
  return checked_division<T, quotient<T>>(dividend, divisor);
}
template <class T>
T checked_remainder(T dividend, T divisor) {
  return checked_division<T, remainder<T>>(dividend, divisor);
}
template <class T>
T checked_modulus(T dividend, T divisor) {
  return checked_division<T, modulus<T>>(dividend, divisor);
}

// A real value, already made integral, converted to kind T.  A NaN or a
// value outside the kind gives the most negative value of the kind, the
// "integer indefinite" that the processor's own conversion produces.
template <class T, class R>
T integral_to(R integral) {
  constexpr R lowest = static_cast<R>(std::numeric_limits<T>::min());  // -2^(bits-1), exact
  if (!(integral >= lowest && integral < -lowest)) return std::numeric_limits<T>::min();
  return static_cast<T>(integral);
}

// IFIX, IDFIX: truncation toward zero.
template <class T, class R>
T truncate_to(R value) {
  return integral_to<T>(std::trunc(value));
}
// NINT, IDNINT: the nearest integer, halves rounded away from zero.
template <class T, class R>
T nearest_to(R value) {
  return integral_to<T>(std::round(value));
}

}  // namespace zandor::intrinsics
