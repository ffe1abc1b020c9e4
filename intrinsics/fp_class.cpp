// Classification of IEEE values by their bits alone.  Each format is read as
// its top 64 bits (sign, exponent and the high fraction bits) and, for the
// quadruple format, a low 64-bit word of further fraction bits.
#include <cstring>

#include "qelvmdd/fp_class.h"

namespace {

// Sorts IEEE values into classes and tests for NaN using integer operations only, so a signaling
// NaN is never loaded as a floating-point number. fields_of copies the bytes and splits them, and
// fp_class and is_nan decide from the resulting fields. The format is a template argument, so each
// entry gets its own widths at compile time.
struct IeeeFormat {
  int bytes;
  int exponent_bits;
  int fraction_bits;
};

constexpr IeeeFormat kSingle{4, 8, 23};
constexpr IeeeFormat kDouble{8, 11, 52};
constexpr IeeeFormat kQuad{16, 15, 112};

struct Fields {
  bool negative;
  uint32_t exponent;
  bool exponent_all_ones;
  bool fraction_zero;
  bool quiet;
};

template <const IeeeFormat& format>
Fields fields_of(const void* value) {
  uint64_t high = 0;
  uint64_t low = 0;
  if constexpr (format.bytes == 16) {
    std::memcpy(&low, value, 8);
    // The sign and exponent sit in the upper eight bytes, as little-endian storage has it.
    std::memcpy(&high, static_cast<const unsigned char*>(value) + 8, 8);
  } else if constexpr (format.bytes == 8) {
    std::memcpy(&high, value, 8);
  } else {
    uint32_t word;
    std::memcpy(&word, value, 4);
    // Moves the single to the top so that its sign lands in bit 63 like the others; the 32 zero
    // bits below do not disturb the fraction test.
    high = uint64_t{word} << 32;
  }
  // Fraction bits held in `high` below the exponent.
  constexpr int kHighFractionBits = 63 - format.exponent_bits;
  // For a single, 63 - 8 leaves 55 bits below the exponent, and this mask is 255.
  constexpr uint32_t kExponentMask = (1U << format.exponent_bits) - 1;
  constexpr uint64_t kHighFractionMask = (uint64_t{1} << kHighFractionBits) - 1;
  Fields fields;
  fields.negative = (high >> 63) != 0;
  fields.exponent = static_cast<uint32_t>(high >> kHighFractionBits) & kExponentMask;
  fields.exponent_all_ones = fields.exponent == kExponentMask;
  // Without the low word, a quad NaN with fraction bits only there would pass for an infinity.
  fields.fraction_zero = (high & kHighFractionMask) == 0 && low == 0;
  // The top fraction bit, bit 51 for a double, marks a quiet NaN.
  fields.quiet = ((high >> (kHighFractionBits - 1)) & 1) != 0;
  return fields;
}

template <const IeeeFormat& format>
int32_t fp_class(const void* value) {
  Fields f = fields_of<format>(value);
  int32_t sign = f.negative ? 1 : 0;
  // Adding sign relies on each negative class being numbered one above its positive one.
  if (f.exponent == 0) return (f.fraction_zero ? QELVMDD_FP_POSITIVE_ZERO : QELVMDD_FP_POSITIVE_DENORMAL) + sign;
  if (!f.exponent_all_ones) return QELVMDD_FP_POSITIVE_NORMAL + sign;
  if (f.fraction_zero) return QELVMDD_FP_POSITIVE_INFINITY + sign;
  // NaNs are classed without regard to sign.
  return f.quiet ? QELVMDD_FP_QUIET_NAN : QELVMDD_FP_SIGNALING_NAN;
}

template <const IeeeFormat& format>
int32_t is_nan(const void* value) {
  Fields f = fields_of<format>(value);
  // True is -1, all bits set; the fraction test keeps infinities out.
  return f.exponent_all_ones && !f.fraction_zero ? -1 : 0;
}

}  // namespace

int32_t for_fp_class_s_(const void* value) { return fp_class<kSingle>(value); }
int32_t for_fp_class_t_(const void* value) { return fp_class<kDouble>(value); }
int32_t for_fp_class_x_(const void* value) { return fp_class<kQuad>(value); }
int32_t for_is_nan_s_(const void* value) { return is_nan<kSingle>(value); }
int32_t for_is_nan_t_(const void* value) { return is_nan<kDouble>(value); }
int32_t for_is_nan_x_(const void* value) { return is_nan<kQuad>(value); }
