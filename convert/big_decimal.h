// Exact decimal numbers for the rare inputs whose rounding the fast path of
// real input cannot decide.  Everything lives in fixed arrays: no heap.
#pragma once

#include <cstdint>

namespace zandor {

// A non-negative integer of up to kLimbs 32-bit limbs, least significant
// first.  The numbers that real input compares stay below 2700 bits (see
// BigDecimal::compare); the capacity is only guarded, never reached.
class BigInteger {
 public:
  static constexpr int kLimbs = 96;  // 3072 bits

  BigInteger() = default;
  explicit BigInteger(std::uint64_t value);

  // this = this * factor + addend.
  void multiply_add(std::uint32_t factor, std::uint32_t addend);
  void multiply_power_of_five(std::int32_t count);
  void shift_left(std::int32_t bits);

  // Negative, zero or positive as a < b, a == b, a > b.
  static int compare(const BigInteger& a, const BigInteger& b);

 private:
  void push(std::uint32_t limb);

  std::uint32_t limb_[kLimbs] = {};
  std::int32_t size_ = 0;
};

// A decimal number: the integer of its significant digits times a power of
// ten.  At most kMaxDigits digits are kept; the digits after them only set a
// sticky flag.  That is exact for rounding: a midpoint between two doubles
// has at most 768 significant digits, so a cut-off number and its tail lie on
// the same side of every midpoint.
class BigDecimal {
 public:
  static constexpr std::int32_t kMaxDigits = 800;

  // Appends the next significant digit; the first one appended is non-zero.
  void append(unsigned digit);
  // The power of ten of the integer formed by every digit appended.
  void set_exponent(std::int64_t exponent) { exponent_ = exponent; }

  // Compares the number with mantissa * 2^binary_exponent: negative, zero or
  // positive as the number is smaller, equal or larger.
  int compare(std::uint64_t mantissa, std::int32_t binary_exponent) const;

 private:
  BigInteger digits_;          // the digits folded in, nine at a time
  std::uint32_t chunk_ = 0;    // digits not yet folded in
  std::int32_t chunk_length_ = 0;
  std::int32_t kept_ = 0;
  std::int64_t dropped_ = 0;   // digits past kMaxDigits
  bool sticky_ = false;        // one of them is non-zero
  std::int64_t exponent_ = 0;
};

}  // namespace zandor
