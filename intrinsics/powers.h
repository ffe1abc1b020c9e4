// Integer powers of integer, real and complex bases: square-and-multiply
// over the exponent's bits, once for every kind.
#pragma once

#include <cstdint>
#include <type_traits>

#include "intrinsics/bit_operations.h"
#include "intrinsics/complex_arithmetic.h"
#include "intrinsics/integer_arithmetic.h"

namespace zandor::intrinsics {

// base ** n for n >= 0 (given as its unsigned magnitude) with the product
// `multiply`; the base is squared only while bits remain.
template <class T, class Multiply>
T square_and_multiply(T base, std::uint64_t n, T one, Multiply multiply) {
  T result = one;
  while (true) {
    if (n & 1U) result = multiply(result, base);
    n >>= 1;
    if (n == 0) return result;
    base = multiply(base, base);
  }
}

// An integer base to a negative power: 1 and -1 keep their magnitude, every
// other non-zero base gives 0 (the caller reports a zero base).
template <class T, class N>
T integer_negative_power(T base, N n) {
  if (base == 1) return 1;
  if (base == -1) return (n & 1) != 0 ? T(-1) : T(1);
  return 0;
}

// A real or complex base to an integer power, n not 0, base not zero when
// n is negative: a negative n takes the reciprocal, and the magnitude of n
// as an unsigned number, so that the most negative n loops like the others.
template <class N>
double real_integer_power(double base, N n) {
  if (n < 0) base = 1 / base;
  return square_and_multiply(base, magnitude(n), 1.0, [](double a, double b) { return a * b; });
}
template <class N>
Complex complex_integer_power(Complex base, N n) {
  if (n < 0) base = complex_reciprocal(base);
  return square_and_multiply(base, magnitude(n), Complex{1, 0}, complex_multiply);
}

}  // namespace zandor::intrinsics
