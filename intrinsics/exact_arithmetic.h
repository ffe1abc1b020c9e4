// Error-free steps of double arithmetic (round to nearest, no fused
// multiply-add, so that x86 and x64 give the same bits): a sum or a product
// as the rounded double and the exact error it left.
#pragma once

#include <bit>
#include <cstdint>

namespace zandor::intrinsics {

// A value and its correction: hi + lo, |lo| far below an ulp of hi.
struct Split {
  double hi;
  double lo;
};

// a + b exactly.
[[gnu::always_inline]] inline Split two_sum(double a, double b) {
  double s = a + b;
  double b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

// a + b exactly, for |a| >= |b| (or a zero a).
[[gnu::always_inline]] inline Split fast_two_sum(double a, double b) {
  double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly (Dekker's product), for products and factors far from the
// overflow and underflow thresholds.
[[gnu::always_inline]] inline Split two_product(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  double p = a * b;
  double ta = kSplitter * a, tb = kSplitter * b;
  double a_hi = ta - (ta - a), a_lo = a - a_hi;
  double b_hi = tb - (tb - b), b_lo = b - b_hi;
  return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

// x cut to its leading Bits significant bits (toward zero).
template <int Bits>
[[gnu::always_inline]] inline double leading_bits(double x) {
  constexpr std::uint64_t kMask = ~((std::uint64_t{1} << (53 - Bits)) - 1);
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & kMask);
}

// n / d for a divisor with a correction below an ulp: the quotient cut to
// 26 bits, q, and the rest (n - q d) / d, about 2^-26 of q.  q times d cut
// to 26 bits and q times the 27 bits left are exact, so n - q d is formed
// exactly but for its last bits.
[[gnu::always_inline]] inline Split divide(Split n, Split d) {
  double inverse = 1 / d.hi;
  double q = leading_bits<26>(n.hi * inverse);
  double d_high = leading_bits<26>(d.hi);
  double remainder = ((n.hi - q * d_high) - q * (d.hi - d_high)) + (n.lo - q * d.lo);
  return {q, remainder * inverse};
}

}  // namespace zandor::intrinsics
