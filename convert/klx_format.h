// The KLX floating formats F, D, G and H: 16-bit little-endian words, the
// word with the sign and exponent first; value 0.1f (binary, hidden leading
// bit) * 2^(e - bias).  Exponent 0 is zero when the sign is 0, whatever the
// fraction, and the reserved operand when it is 1; there is no negative zero,
// infinity or gradual underflow.  Conversions to KLX round half away from
// zero unless told otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/foreign_value.h"

namespace zandor {

// The pattern with word 0 in the top bits, from the little-endian words.
inline std::uint32_t swap_words(std::uint32_t bits) { return (bits << 16) | (bits >> 16); }
inline std::uint64_t swap_words(std::uint64_t bits) {
  bits = ((bits & 0x0000FFFF0000FFFFull) << 16) | ((bits >> 16) & 0x0000FFFF0000FFFFull);
  return (bits << 32) | (bits >> 32);
}

// KLX F, D and G: one 32- or 64-bit pattern.
template <typename BitsType, int kPrecision, int kExponentBits>
struct KlxFormat {
  using Bits = BitsType;
  static constexpr std::size_t kSize = sizeof(Bits);
  static constexpr Rounding kDefaultRounding = Rounding::kHalfAway;

  static constexpr int kFractionBits = kPrecision - 1;
  static constexpr std::int32_t kMaxField = (1 << kExponentBits) - 1;
  static constexpr Bits kSign = Bits{1} << (8 * sizeof(Bits) - 1);
  static constexpr BinaryLayout kLayout = {kPrecision, 1 << (kExponentBits - 1), 1, kMaxField, true, false};

  static ForeignValue load(const unsigned char* bytes, const ForeignOptions&) {
    Bits bits = swap_words(load_little<Bits>(bytes));
    bool negative = (bits & kSign) != 0;
    std::int32_t field = static_cast<std::int32_t>((bits >> kFractionBits) & kMaxField);
    if (field == 0) return {negative ? ForeignClass::kInvalid : ForeignClass::kZero, false, 0, 0};
    Bits fraction = bits & ((Bits{1} << kFractionBits) - 1);
    return finite_value(negative, field - kLayout.bias, (Bits{1} << kFractionBits) | fraction, kPrecision);
  }

  // The reserved operand stands for what KLX cannot hold; an overflow
  // rounded toward zero gives the largest value of the sign.
  static constexpr bool kSignedZero = false;
  static constexpr bool kInfinityFails = true;
  static constexpr Bits kReserved = kSign;  // word 0 = 0x8000, the rest 0
  static constexpr Bits kNotANumber = kReserved;
  static Bits infinity(bool) { return kReserved; }
  static Bits overflow(bool negative, Rounding mode) {
    return overflow_gives_largest(mode, negative) ? (negative ? ~Bits{0} : ~kSign) : kReserved;
  }
  static PackedMagnitude<Bits> pack(const ForeignValue& value, Rounding mode) {
    return pack_binary<Bits, kLayout>(value, mode);
  }

  static std::int32_t store(const ForeignValue& value, const ForeignOptions& options, unsigned char* bytes) {
    std::int32_t status;
    store_little(swap_words(encode_value<KlxFormat>(value, options, &status)), bytes);
    return status;
  }
};

using KlxF = KlxFormat<std::uint32_t, 24, 8>;
using KlxD = KlxFormat<std::uint64_t, 56, 8>;
using KlxG = KlxFormat<std::uint64_t, 53, 11>;

// KLX H: eight words, 15-bit exponent (bias 16384) and a 112-bit fraction.
// Read into the 64-bit significand with the low fraction bits as a sticky
// bit; a conversion from it first rounds to 53 bits (kIntermediatePrecision)
// and then ranges the result as KLX G does.  Written only from IEEE doubles,
// which it holds exactly: no rounding, overflow or underflow.
struct KlxH {
  static constexpr std::size_t kSize = 16;
  static constexpr Rounding kDefaultRounding = Rounding::kHalfAway;
  static constexpr int kIntermediatePrecision = 53;
  static constexpr std::int32_t kBias = 16384;
  static constexpr std::uint64_t kSign = std::uint64_t{1} << 63;

  static ForeignValue load(const unsigned char* bytes, const ForeignOptions&) {
    std::uint64_t high = swap_words(load_little<std::uint64_t>(bytes));  // words 0 to 3
    std::uint64_t low = swap_words(load_little<std::uint64_t>(bytes + 8));
    bool negative = (high & kSign) != 0;
    std::int32_t field = static_cast<std::int32_t>((high >> 48) & 0x7FFF);
    if (field == 0) return {negative ? ForeignClass::kInvalid : ForeignClass::kZero, false, 0, 0};
    std::uint64_t significand = kSign | ((high & 0xFFFFFFFFFFFFull) << 15) | (low >> 49);
    if ((low & ((std::uint64_t{1} << 49) - 1)) != 0) significand |= 1;
    return {ForeignClass::kFinite, negative, field - kBias, significand};
  }

  static std::int32_t store(const ForeignValue& value, const ForeignOptions&, unsigned char* bytes) {
    std::uint64_t high = 0, low = 0;
    std::int32_t status = QELVMDD_CVT_FOREIGN_CONVERTED;
    switch (value.kind) {
      case ForeignClass::kZero: break;
      case ForeignClass::kFinite: {
        std::uint64_t fraction = value.significand << 1;  // the top 64 of the 112 bits
        high = (value.negative ? kSign : 0) | (static_cast<std::uint64_t>(value.exponent + kBias) << 48) |
               (fraction >> 16);
        low = fraction << 48;
        break;
      }
      case ForeignClass::kInfinity:
        high = kSign;  // the reserved operand
        status = value.negative ? QELVMDD_CVT_FOREIGN_MINUS_INFINITY : QELVMDD_CVT_FOREIGN_PLUS_INFINITY;
        break;
      case ForeignClass::kNaN:
      case ForeignClass::kInvalid:
        high = kSign;
        status = QELVMDD_CVT_FOREIGN_NOT_A_NUMBER;
        break;
    }
    store_little(swap_words(high), bytes);
    store_little(swap_words(low), bytes + 8);
    return status;
  }
};

}  // namespace zandor
