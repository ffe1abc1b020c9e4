// The 128-bit approximations of the powers of five 5^-342 .. 5^308 that the
// fast decimal-to-binary rounding multiplies by.  Each entry is normalised so
// that its top bit is set.  Non-negative powers are truncated; negative
// powers are the quotient 2^b / 5^n plus one (rounded up), from which the
// error bounds of the fast rounding are derived.  The table is computed at
// compile time by exact multi-word arithmetic.
#pragma once

#include <cstdint>

namespace zandor::real_input {

inline constexpr int kSmallestPowerOfFive = -342;
inline constexpr int kLargestPowerOfFive = 308;

struct Power128 {
  std::uint64_t high;
  std::uint64_t low;
};

namespace powers_detail {

// A non-negative integer of up to kLimbs 32-bit limbs, least significant
// first; 'size' limbs are in use.  Loops stop at 'size' to keep the
// compile-time evaluation short.
struct Wide {
  static constexpr int kLimbs = 56;  // 1792 bits: 2^1718 is the largest dividend
  std::uint32_t limb[kLimbs] = {};
  int size = 0;

  constexpr void trim() {
    while (size > 0 && limb[size - 1] == 0) --size;
  }
  constexpr int bit_length() const { return size == 0 ? 0 : size * 32 - __builtin_clz(limb[size - 1]); }
  constexpr void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size; ++i) {
      std::uint64_t product = std::uint64_t{limb[i]} * factor + carry;
      limb[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limb[size++] = static_cast<std::uint32_t>(carry);
  }
  constexpr void divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = size - 1; i >= 0; --i) {
      std::uint64_t current = (remainder << 32) | limb[i];
      limb[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    trim();
  }
  constexpr void add_one() {
    for (int i = 0; i < kLimbs; ++i) {
      if (++limb[i] != 0) {
        if (i >= size) size = i + 1;
        return;
      }
    }
  }
  // Limb i of this number divided by 2^bits (bits < 32), rounded down.
  constexpr std::uint32_t limb_shifted(int i, int bits) const {
    std::uint64_t pair = i < size ? limb[i] : 0;
    if (i + 1 < size) pair |= std::uint64_t{limb[i + 1]} << 32;
    return static_cast<std::uint32_t>(pair >> bits);
  }
  // This number divided by 2^count, rounded down.
  constexpr Wide shifted_down(int count) const {
    Wide out;
    int words = count / 32;
    for (int i = 0; i + words < size; ++i) out.limb[i] = limb_shifted(i + words, count % 32);
    out.size = size > words ? size - words : 0;
    out.trim();
    return out;
  }
  // The 128 most significant bits, with the top bit in bit 127: the number
  // is shifted down, or up when it is shorter.
  constexpr Power128 top_bits() const {
    int shift = bit_length() - 128;
    int down = shift > 0 ? shift : 0;
    std::uint32_t part[4] = {};
    for (int i = 0; i < 4; ++i) part[i] = limb_shifted(down / 32 + i, down % 32);
    Power128 out{(std::uint64_t{part[3]} << 32) | part[2], (std::uint64_t{part[1]} << 32) | part[0]};
    int up = shift < 0 ? -shift : 0;
    if (up >= 64) {
      out = {out.low << (up - 64), 0};
    } else if (up > 0) {
      out = {(out.high << up) | (out.low >> (64 - up)), out.low << up};
    }
    return out;
  }
};

struct Table {
  Power128 entry[kLargestPowerOfFive - kSmallestPowerOfFive + 1];
};

constexpr Table make_table() {
  Table table{};
  // Non-negative powers: 5^q with its top 128 bits kept.
  Wide power;
  power.limb[0] = 1;
  power.size = 1;
  for (int q = 0; q <= kLargestPowerOfFive; ++q) {
    table.entry[q - kSmallestPowerOfFive] = power.top_bits();
    power.multiply(5);
  }
  // Negative powers: with z the bit length of 5^n, b = z + 127 for n <= 27 and
  // b = 2z + 128 beyond; the entry is floor(2^b / 5^n) + 1, halved until it
  // fits 128 bits.  floor(2^b / 5^n) is floor(2^1718 / 5^n) shifted down, and
  // floor(2^1718 / 5^n) follows from the previous one by a division by five.
  constexpr int kTop = 1718;
  Wide reciprocal;  // floor(2^kTop / 5^n)
  reciprocal.limb[kTop / 32] = 1U << (kTop % 32);
  reciprocal.size = kTop / 32 + 1;
  Wide five_power;  // 5^n
  five_power.limb[0] = 1;
  five_power.size = 1;
  for (int n = 1; n <= -kSmallestPowerOfFive; ++n) {
    reciprocal.divide(5);
    five_power.multiply(5);
    int z = five_power.bit_length();
    int b = n <= 27 ? z + 127 : 2 * z + 128;
    Wide quotient = reciprocal.shifted_down(kTop - b);  // floor(2^b / 5^n)
    quotient.add_one();
    table.entry[-n - kSmallestPowerOfFive] = quotient.top_bits();
  }
  return table;
}

}  // namespace powers_detail

inline constexpr powers_detail::Table kPowersOfFive = powers_detail::make_table();

// The entry for 5^q, q in [kSmallestPowerOfFive, kLargestPowerOfFive].
constexpr const Power128& power_of_five(int q) { return kPowersOfFive.entry[q - kSmallestPowerOfFive]; }

}  // namespace zandor::real_input
