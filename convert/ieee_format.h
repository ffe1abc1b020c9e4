// IEEE single and double as operands of the foreign-format conversions: the
// bit patterns are read and written as integers (never as host floating
// values, so a signalling NaN passes unchanged and no flag is raised),
// little-endian unless the options ask for big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/foreign_value.h"

namespace zandor {

// An IEEE format as both source and target: load unpacks a pattern into a ForeignValue, and store
// packs one through encode_value, which calls back into infinity, overflow and pack.
template <typename BitsType, int kPrecision, int kExponentBits, BitsType kNaNPattern>
struct IeeeFormat {
  using Bits = BitsType;
  static constexpr std::size_t kSize = sizeof(Bits);
  static constexpr Rounding kDefaultRounding = Rounding::kNearestEven;

  static constexpr int kWidth = 8 * sizeof(Bits);
  static constexpr int kFractionBits = kPrecision - 1;
  static constexpr std::int32_t kMaxField = (1 << kExponentBits) - 1;
  static constexpr Bits kSign = Bits{1} << (kWidth - 1);
  static constexpr Bits kInfinity = static_cast<Bits>(kMaxField) << kFractionBits;
  // One below infinity borrows from the exponent field: for single, 0x7F800000 becomes 0x7F7FFFFF,
  // the top finite field with an all-ones fraction.
  static constexpr Bits kLargest = kInfinity - 1;
  static constexpr Bits kNotANumber = kNaNPattern;
  // The bias is one less than the usual IEEE one because significands lie in [0.5, 1): single 1.0
  // has field 127 and exponent 127 - 126 = 1, which is 0.5 * 2^1.
  static constexpr BinaryLayout kLayout = {kPrecision, kMaxField / 2 - 1, 1, kMaxField - 1, true, true};

  static ForeignValue load(const unsigned char* bytes, const ForeignOptions& options) {
    Bits bits = load_little<Bits>(bytes);
    if (options.ieee_big_endian) bits = swap_bytes(bits);
    bool negative = (bits & kSign) != 0;
    std::int32_t field = static_cast<std::int32_t>((bits >> kFractionBits) & kMaxField);
    Bits fraction = bits & ((Bits{1} << kFractionBits) - 1);
    if (field == kMaxField) return {fraction != 0 ? ForeignClass::kNaN : ForeignClass::kInfinity, negative, 0, 0};
    if (field != 0) {
      // The hidden bit is put back, so the significand has its leading bit set as finite_value
      // requires.
      return finite_value(negative, field - kLayout.bias, (Bits{1} << kFractionBits) | fraction, kPrecision);
    }
    // Zero must leave here, since __builtin_clzll is undefined for 0.
    if (fraction == 0) return {ForeignClass::kZero, negative, 0, 0};
    // Subnormal: fraction * 2^(-bias - fraction bits), normalised.
    int leading = __builtin_clzll(fraction);
    // For the smallest single subnormal the fraction is 1 and leading is 63, so the exponent is 64
    // - 63 - 126 - 23 = -148, and 0.5 * 2^-148 is 2^-149.
    return {ForeignClass::kFinite, negative, 64 - leading - kLayout.bias - kFractionBits,
            static_cast<std::uint64_t>(fraction) << leading};
  }

  static constexpr bool kSignedZero = true;
  static constexpr bool kInfinityFails = false;
  static Bits infinity(bool negative) { return (negative ? kSign : 0) | kInfinity; }
  static Bits overflow(bool negative, Rounding mode) {
    return (negative ? kSign : 0) | (overflow_gives_largest(mode, negative) ? kLargest : kInfinity);
  }
  static PackedMagnitude<Bits> pack(const ForeignValue& value, Rounding mode) {
    return pack_binary<Bits, kLayout>(value, mode);
  }

  static std::int32_t store(const ForeignValue& value, const ForeignOptions& options, unsigned char* bytes) {
    std::int32_t status;
    Bits bits = encode_value<IeeeFormat>(value, options, &status);
    // The swap comes last, on the finished pattern, and a result is stored whatever the status.
    store_little(options.ieee_big_endian ? swap_bytes(bits) : bits, bytes);
    return status;
  }
};

using IeeeSingle = IeeeFormat<std::uint32_t, 24, 8, 0x7FBFFFFFu>;
using IeeeDouble = IeeeFormat<std::uint64_t, 53, 11, 0x7FF7FFFFFFFFFFFFull>;

}  // namespace zandor
