// Rounding a decimal number to an IEEE single or double: to the nearest
// value, an exact halfway case away from zero.  Integer arithmetic only, so
// the result does not depend on the floating-point control word and raises
// no floating-point exception.
#pragma once

#include <cstdint>

#include "convert/big_decimal.h"

namespace zandor::real_input {

// The two formats.  kSmallestPowerOfTen and kLargestPowerOfTen bound the
// decimal exponent q of a 19-digit number w * 10^q that can round to a
// non-zero finite value.
struct SingleFormat {
  using Bits = std::uint32_t;
  static constexpr int kMantissaBits = 23;
  static constexpr int kMinimumExponent = -127;
  static constexpr int kInfinitePower = 0xFF;
  static constexpr int kSmallestPowerOfTen = -64;
  static constexpr int kLargestPowerOfTen = 38;
};

struct DoubleFormat {
  using Bits = std::uint64_t;
  static constexpr int kMantissaBits = 52;
  static constexpr int kMinimumExponent = -1023;
  static constexpr int kInfinitePower = 0x7FF;
  static constexpr int kSmallestPowerOfTen = -342;
  static constexpr int kLargestPowerOfTen = 308;
};

template <typename Format>
constexpr std::uint64_t kInfinityBits = std::uint64_t{Format::kInfinitePower} << Format::kMantissaBits;

// The bits of the magnitude leading * 10^exponent, rounded, where 'leading'
// holds the first (at most 19) significant digits and is not zero and
// 'truncated' tells that non-zero digits follow them.  Then the value lies
// between leading and leading + 1 (times 10^exponent), and when those two
// round differently *undecided is set and the result is the lower one.
template <typename Format>
std::uint64_t round_decimal(std::uint64_t leading, std::int64_t exponent, bool truncated, bool* undecided);

// Decides an undecided rounding: 'lower' or the next value up, by comparing
// the exact number with the midpoint between them.
template <typename Format>
std::uint64_t round_exact(const BigDecimal& number, std::uint64_t lower);

}  // namespace zandor::real_input
