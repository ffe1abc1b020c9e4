// The fast rounding multiplies the 64-bit normalised digit integer by a
// 128-bit approximation of the power of five and reads the result's leading
// bits.  For every exact 64-bit integer and every power in the table, the
// approximation is known to give the same leading bits and the same first
// discarded bit as the exact product (its error never reaches them), and an
// exact halfway case still shows as a first discarded bit of one: the table
// rounds negative powers up and holds the small non-negative ones exactly.
// So rounding up whenever that bit is one rounds ties away from zero.
#include "convert/real_input_rounding.h"

#include <bit>

#include "convert/product_128.h"
#include "convert/real_input_powers.h"

namespace zandor::real_input {

namespace {

// floor(q * log2(10)) + 63 over the range of the table.
constexpr std::int32_t binary_power(std::int32_t q) { return (((152170 + 65536) * q) >> 16) + 63; }

template <typename Format>
std::uint64_t round_exact_integer(std::uint64_t w, std::int32_t q) {
  constexpr int kPrecision = Format::kMantissaBits + 3;
  constexpr std::uint64_t kLowMask = ~std::uint64_t{0} >> kPrecision;
  int zeros = std::countl_zero(w);
  w <<= zeros;
  const Power128& power = power_of_five(q);
  Product128 product = multiply_64x64(w, power.high);
  // Only when the bits below the ones read are all ones can the low half of
  // the power carry into them.
  if ((product.high & kLowMask) == kLowMask) {
    Product128 second = multiply_64x64(w, power.low);
    product.low += second.high;
    if (second.high > product.low) ++product.high;
  }
  int top = static_cast<int>(product.high >> 63);
  // The leading Format::kMantissaBits + 2 bits: the significand and the
  // first discarded bit.
  std::uint64_t mantissa = product.high >> (top + 64 - kPrecision);
  std::int32_t power2 = binary_power(q) + top - zeros - Format::kMinimumExponent;
  if (power2 <= 0) {
    // Subnormal: shift out the bits below the smallest exponent.  A carry
    // into bit kMantissaBits gives the smallest normal number's bits.
    if (-power2 + 1 >= 64) return 0;
    mantissa >>= -power2 + 1;
    mantissa += mantissa & 1;
    return mantissa >> 1;
  }
  mantissa += mantissa & 1;
  mantissa >>= 1;
  if (mantissa >= (std::uint64_t{2} << Format::kMantissaBits)) {
    mantissa >>= 1;
    ++power2;
  }
  if (power2 >= Format::kInfinitePower) return kInfinityBits<Format>;
  mantissa &= ~(std::uint64_t{1} << Format::kMantissaBits);
  return mantissa | (static_cast<std::uint64_t>(power2) << Format::kMantissaBits);
}

static_assert(DoubleFormat::kSmallestPowerOfTen >= kSmallestPowerOfFive &&
              DoubleFormat::kLargestPowerOfTen <= kLargestPowerOfFive);
static_assert(SingleFormat::kSmallestPowerOfTen >= kSmallestPowerOfFive &&
              SingleFormat::kLargestPowerOfTen <= kLargestPowerOfFive);

}  // namespace

template <typename Format>
std::uint64_t round_decimal(std::uint64_t leading, std::int64_t exponent, bool truncated, bool* undecided) {
  *undecided = false;
  if (exponent < Format::kSmallestPowerOfTen) return 0;
  if (exponent > Format::kLargestPowerOfTen) return kInfinityBits<Format>;
  auto q = static_cast<std::int32_t>(exponent);
  std::uint64_t bits = round_exact_integer<Format>(leading, q);
  // leading + 1 has at most 20 digits and still fits: 10^19 < 2^64.
  if (truncated && round_exact_integer<Format>(leading + 1, q) != bits) *undecided = true;
  return bits;
}

template <typename Format>
std::uint64_t round_exact(const BigDecimal& number, std::uint64_t lower) {
  constexpr std::uint64_t kHidden = std::uint64_t{1} << Format::kMantissaBits;
  auto field = static_cast<std::int32_t>(lower >> Format::kMantissaBits);
  std::uint64_t significand = lower & (kHidden - 1);
  if (field != 0) significand |= kHidden;
  // The unit in the last place of 'lower' is 2^ulp; the midpoint is
  // (2 * significand + 1) * 2^(ulp - 1).
  std::int32_t ulp = (field == 0 ? 1 : field) + Format::kMinimumExponent - Format::kMantissaBits;
  return number.compare(2 * significand + 1, ulp - 1) >= 0 ? lower + 1 : lower;
}

template std::uint64_t round_decimal<SingleFormat>(std::uint64_t, std::int64_t, bool, bool*);
template std::uint64_t round_decimal<DoubleFormat>(std::uint64_t, std::int64_t, bool, bool*);
template std::uint64_t round_exact<SingleFormat>(const BigDecimal&, std::uint64_t);
template std::uint64_t round_exact<DoubleFormat>(const BigDecimal&, std::uint64_t);

}  // namespace zandor::real_input
