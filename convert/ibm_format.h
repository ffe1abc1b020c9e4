// The IBM hexadecimal floating formats, short (6 fraction digits) and long
// (14): big-endian, sign bit, 7-bit exponent, value 0.f (hexadecimal) *
// 16^(e - 64) with no hidden digit.  A zero fraction is zero with its sign; a
// non-zero fraction whose first digit is 0 (unnormalised) is invalid.  There
// is no infinity or gradual underflow: an IEEE infinity and an overflow both
// become the largest value of the sign.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/foreign_value.h"

namespace zandor {

template <typename BitsType>
struct IbmFormat {
  using Bits = BitsType;
  static constexpr std::size_t kSize = sizeof(Bits);
  static constexpr Rounding kDefaultRounding = Rounding::kNearestEven;

  static constexpr int kFractionBits = 8 * sizeof(Bits) - 8;
  static constexpr Bits kSign = Bits{1} << (8 * sizeof(Bits) - 1);
  static constexpr Bits kFractionMask = (Bits{1} << kFractionBits) - 1;
  static constexpr Bits kNotANumber = Bits{0xFF} << kFractionBits;

  static ForeignValue load(const unsigned char* bytes, const ForeignOptions&) {
    Bits bits = load_big<Bits>(bytes);
    bool negative = (bits & kSign) != 0;
    Bits fraction = bits & kFractionMask;
    if (fraction == 0) return {ForeignClass::kZero, negative, 0, 0};
    if ((fraction >> (kFractionBits - 4)) == 0) return {ForeignClass::kInvalid, negative, 0, 0};
    std::int32_t hex_exponent = static_cast<std::int32_t>((bits >> kFractionBits) & 0x7F) - 64;
    int leading = __builtin_clzll(fraction) - (64 - kFractionBits);  // 0 to 3 zero bits
    return finite_value(negative, 4 * hex_exponent - leading, static_cast<std::uint64_t>(fraction) << leading,
                        kFractionBits);
  }

  static constexpr bool kSignedZero = true;
  static constexpr bool kInfinityFails = false;
  static Bits infinity(bool negative) { return (negative ? kSign : 0) | ~kSign; }
  static Bits overflow(bool negative, Rounding) { return infinity(negative); }

  static PackedMagnitude<Bits> pack(const ForeignValue& value, Rounding mode) {
    // The exponent made a multiple of 4 by shifting the fraction right 0 to
    // 3 bits, which leaves that many fewer bits to round to.
    std::int32_t hex_exponent = (value.exponent + 3) >> 2;
    int shift = 4 * hex_exponent - value.exponent;
    std::uint64_t fraction = round_significand(value.significand, 64 - kFractionBits + shift, mode, value.negative);
    if ((fraction >> kFractionBits) != 0) {  // rounded up to 1.0
      fraction >>= 4;
      ++hex_exponent;
    }
    std::int32_t field = hex_exponent + 64;
    if (field > 0x7F) return {0, Fit::kOverflow};
    if (field < 0) return {0, Fit::kUnderflow};
    return {static_cast<Bits>((static_cast<Bits>(field) << kFractionBits) | static_cast<Bits>(fraction)),
            Fit::kInRange};
  }

  static std::int32_t store(const ForeignValue& value, const ForeignOptions& options, unsigned char* bytes) {
    std::int32_t status;
    store_big(encode_value<IbmFormat>(value, options, &status), bytes);
    return status;
  }
};

using IbmShort = IbmFormat<std::uint32_t>;
using IbmLong = IbmFormat<std::uint64_t>;

}  // namespace zandor
