// The Cray 64-bit floating format: big-endian, sign bit, 15-bit exponent,
// value 0.f (binary, leading bit stored) * 2^(e - 16384).  All bits zero but
// the sign is zero; an exponent outside 0x2000 to 0x5FFF or a leading
// fraction bit of 0 is invalid.  0x60 followed by zero bytes stands for an
// IEEE NaN, +infinity or an overflow; 0xE0 followed by zero bytes for
// -infinity.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/foreign_value.h"

namespace zandor {

struct Cray {
  using Bits = std::uint64_t;
  static constexpr std::size_t kSize = 8;
  static constexpr Rounding kDefaultRounding = Rounding::kNearestEven;

  static constexpr Bits kSign = Bits{1} << 63;
  static constexpr Bits kFractionMask = (Bits{1} << 48) - 1;
  static constexpr std::int32_t kMinField = 0x2000, kMaxField = 0x5FFF;
  static constexpr Bits kInfinity = Bits{0x60} << 56;
  static constexpr Bits kLargest = (static_cast<Bits>(kMaxField) << 48) | kFractionMask;
  static constexpr BinaryLayout kLayout = {48, 16384, kMinField, kMaxField, false, false};

  static ForeignValue load(const unsigned char* bytes, const ForeignOptions&) {
    Bits bits = load_big<Bits>(bytes);
    bool negative = (bits & kSign) != 0;
    if ((bits << 1) == 0) return {ForeignClass::kZero, negative, 0, 0};
    std::int32_t field = static_cast<std::int32_t>((bits >> 48) & 0x7FFF);
    Bits fraction = bits & kFractionMask;
    if (field < kMinField || field > kMaxField || (fraction >> 47) == 0) {
      return {ForeignClass::kInvalid, negative, 0, 0};
    }
    return finite_value(negative, field - kLayout.bias, fraction, 48);
  }

  static constexpr bool kSignedZero = true;
  static constexpr bool kInfinityFails = true;
  static constexpr Bits kNotANumber = kInfinity;
  static Bits infinity(bool negative) { return (negative ? kSign : 0) | kInfinity; }
  static Bits overflow(bool negative, Rounding mode) {
    return overflow_gives_largest(mode, negative) ? (negative ? kSign : 0) | kLargest : kInfinity;
  }
  static PackedMagnitude<Bits> pack(const ForeignValue& value, Rounding mode) {
    return pack_binary<Bits, kLayout>(value, mode);
  }

  static std::int32_t store(const ForeignValue& value, const ForeignOptions& options, unsigned char* bytes) {
    std::int32_t status;
    store_big(encode_value<Cray>(value, options, &status), bytes);
    return status;
  }
};

}  // namespace zandor
