// The value that every foreign-format conversion passes from the format it
// reads to the format it writes: a class, a sign, and for finite values a
// binary exponent with a 64-bit significand.  Every source format's value fits
// the significand exactly except KLX H, whose low fraction bits are folded
// into a sticky bit 0; every target keeps at most 56 bits (KLX H, the only
// wider one, is written from IEEE doubles alone), so the sticky bit decides
// the rounding as the full fraction would.  Only integer operations are used:
// the floating-point environment is never touched.
#pragma once

#include <cstdint>
#include <cstring>

#include "qelvmdd/cvt_foreign.h"

namespace zandor {

enum class ForeignClass : std::uint8_t { kZero, kFinite, kInfinity, kNaN, kInvalid };

struct ForeignValue {
  ForeignClass kind;
  bool negative;
  std::int32_t exponent;      // finite: value = significand / 2^64 * 2^exponent
  std::uint64_t significand;  // finite: bit 63 set
};

// Rounding modes, by their option bits.
enum class Rounding : std::uint32_t {
  kNearestEven = QELVMDD_CVT_FOREIGN_NEAREST_EVEN,
  kTruncate = QELVMDD_CVT_FOREIGN_TRUNCATE,
  kTowardPlus = QELVMDD_CVT_FOREIGN_TOWARD_PLUS,
  kTowardMinus = QELVMDD_CVT_FOREIGN_TOWARD_MINUS,
  kHalfAway = QELVMDD_CVT_FOREIGN_HALF_AWAY,
};

struct ForeignOptions {
  Rounding rounding;
  bool ieee_big_endian;
  bool report_underflow;
};

// Decodes an options word; false when it has an unknown bit or more than one
// rounding bit.
inline bool parse_foreign_options(std::uint32_t word, Rounding default_rounding, ForeignOptions* options) {
  constexpr std::uint32_t kRoundingBits = 0x1F;
  constexpr std::uint32_t kKnownBits =
      kRoundingBits | QELVMDD_CVT_FOREIGN_BIG_ENDIAN | QELVMDD_CVT_FOREIGN_REPORT_UNDERFLOW;
  std::uint32_t rounding = word & kRoundingBits;
  if ((word & ~kKnownBits) != 0 || (rounding & (rounding - 1)) != 0) return false;
  options->rounding = rounding != 0 ? static_cast<Rounding>(rounding) : default_rounding;
  options->ieee_big_endian = (word & QELVMDD_CVT_FOREIGN_BIG_ENDIAN) != 0;
  options->report_underflow = (word & QELVMDD_CVT_FOREIGN_REPORT_UNDERFLOW) != 0;
  return true;
}

inline std::int32_t underflow_status(const ForeignOptions& options) {
  return options.report_underflow ? QELVMDD_CVT_FOREIGN_UNDERFLOW : QELVMDD_CVT_FOREIGN_CONVERTED;
}

// On overflow, whether the mode asks for the largest finite value of the sign
// (rounding toward zero) rather than the format's infinity or stand-in for it.
inline bool overflow_gives_largest(Rounding mode, bool negative) {
  return mode == Rounding::kTruncate || (mode == Rounding::kTowardPlus && negative) ||
         (mode == Rounding::kTowardMinus && !negative);
}

// The significand divided by 2^shift (shift >= 1), rounded to an integer by
// the mode.
inline std::uint64_t round_significand(std::uint64_t significand, std::int32_t shift, Rounding mode,
                                       bool negative) {
  std::uint64_t kept, rest;  // rest: the discarded bits, left-aligned
  if (shift < 64) {
    kept = significand >> shift;
    rest = significand << (64 - shift);
  } else {
    kept = 0;
    rest = shift == 64 ? significand : (significand != 0 ? 1 : 0);  // beyond: only sticky
  }
  // Without branches on the discarded bits, which vary from value to value.
  std::uint64_t half = rest >> 63;
  std::uint64_t inexact = rest != 0 ? 1 : 0;
  switch (mode) {
    case Rounding::kNearestEven: return kept + (half & (((rest << 1) != 0 ? 1 : 0) | (kept & 1)));
    case Rounding::kTruncate: return kept;
    case Rounding::kTowardPlus: return kept + (negative ? 0 : inexact);
    case Rounding::kTowardMinus: return kept + (negative ? inexact : 0);
    case Rounding::kHalfAway: return kept + half;
  }
  return kept;
}

enum class Fit : std::uint8_t { kInRange, kOverflow, kUnderflow };

template <typename Bits>
struct PackedMagnitude {
  Bits magnitude;  // exponent field and fraction, without the sign
  Fit fit;
};

// A binary layout: kPrecision significand bits, stored exponent field =
// exponent + kBias kept in [kMinField, kMaxField].  With kHiddenBit the
// leading significand bit is not stored and the field sits at bit
// kPrecision - 1; otherwise it is stored and the field sits at kPrecision.
// With kGradualUnderflow (IEEE) values below the normal range keep the last
// place of the smallest normal and field 0.
struct BinaryLayout {
  int precision;
  int bias;
  int min_field;
  int max_field;
  bool hidden_bit;
  bool gradual_underflow;
};

// Rounds a finite value into the layout (a carry out of the top bit raises
// the exponent) and reports whether it fits.
template <typename Bits, BinaryLayout kLayout>
inline PackedMagnitude<Bits> pack_binary(const ForeignValue& value, Rounding mode) {
  constexpr int kPrecision = kLayout.precision;
  std::int32_t field = value.exponent + kLayout.bias;
  if constexpr (kLayout.gradual_underflow) {
    if (field < kLayout.min_field) {
      std::uint64_t quanta = round_significand(value.significand, 64 - kPrecision + (kLayout.min_field - field),
                                               mode, value.negative);
      // A carry into 2^(precision-1) is the smallest normal's own pattern.
      return {static_cast<Bits>(quanta), quanta == 0 ? Fit::kUnderflow : Fit::kInRange};
    }
  }
  std::uint64_t kept = round_significand(value.significand, 64 - kPrecision, mode, value.negative);
  if ((kept >> kPrecision) != 0) {
    kept >>= 1;
    ++field;
  }
  if (field > kLayout.max_field) return {0, Fit::kOverflow};
  if (field < kLayout.min_field) return {0, Fit::kUnderflow};
  if constexpr (kLayout.hidden_bit) {
    return {static_cast<Bits>((static_cast<Bits>(field - 1) << (kPrecision - 1)) + static_cast<Bits>(kept)),
            Fit::kInRange};
  } else {
    return {static_cast<Bits>((static_cast<Bits>(field) << kPrecision) | static_cast<Bits>(kept)), Fit::kInRange};
  }
}

// The pattern of a value in a target format and its status.  The format
// (Bits, kSign, kSignedZero, kInfinityFails, kNotANumber, infinity(),
// overflow(), pack()) gives the fixed results of what it cannot hold and
// rounds the finite values.
template <typename Format>
inline typename Format::Bits encode_value(const ForeignValue& value, const ForeignOptions& options,
                                          std::int32_t* status) {
  using Bits = typename Format::Bits;
  Bits sign = value.negative ? Format::kSign : 0;
  Bits zero = Format::kSignedZero ? sign : 0;
  *status = QELVMDD_CVT_FOREIGN_CONVERTED;
  switch (value.kind) {
    case ForeignClass::kZero: return zero;
    case ForeignClass::kInfinity:
      if (Format::kInfinityFails) {
        *status = value.negative ? QELVMDD_CVT_FOREIGN_MINUS_INFINITY : QELVMDD_CVT_FOREIGN_PLUS_INFINITY;
      }
      return Format::infinity(value.negative);
    case ForeignClass::kNaN:
    case ForeignClass::kInvalid: *status = QELVMDD_CVT_FOREIGN_NOT_A_NUMBER; return Format::kNotANumber;
    case ForeignClass::kFinite: break;
  }
  PackedMagnitude<Bits> packed = Format::pack(value, options.rounding);
  if (packed.fit == Fit::kInRange) return sign | packed.magnitude;
  if (packed.fit == Fit::kUnderflow) {
    *status = underflow_status(options);
    return zero;
  }
  *status = QELVMDD_CVT_FOREIGN_OVERFLOW;
  return Format::overflow(value.negative, options.rounding);
}

// The finite value of a normalised significand of 'bits' bits (leading bit
// set) whose value is significand / 2^bits * 2^exponent.
inline ForeignValue finite_value(bool negative, std::int32_t exponent, std::uint64_t significand, int bits) {
  return {ForeignClass::kFinite, negative, exponent, significand << (64 - bits)};
}

// Byte access.  The host is little-endian.
template <typename Bits>
inline Bits load_little(const unsigned char* bytes) {
  Bits bits;
  std::memcpy(&bits, bytes, sizeof bits);
  return bits;
}

template <typename Bits>
inline void store_little(Bits bits, unsigned char* bytes) {
  std::memcpy(bytes, &bits, sizeof bits);
}

inline std::uint32_t swap_bytes(std::uint32_t bits) { return __builtin_bswap32(bits); }
inline std::uint64_t swap_bytes(std::uint64_t bits) { return __builtin_bswap64(bits); }

template <typename Bits>
inline Bits load_big(const unsigned char* bytes) {
  return swap_bytes(load_little<Bits>(bytes));
}

template <typename Bits>
inline void store_big(Bits bits, unsigned char* bytes) {
  store_little(swap_bytes(bits), bytes);
}

}  // namespace zandor
