// Decimal output of integers into right-justified fields: the digit count,
// the digits two at a time, and the layout of zeros, sign and blanks; and
// the word of eight digits that list-directed integers and real output
// store at once.
// Inline, so that list-directed and formatted output reach it without calls;
// signed_to_text and cvt_integer_to_text are its out-of-line entries.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "convert/text_field.h"

namespace zandor {

static_assert(std::endian::native == std::endian::little, "digit words are laid out first digit lowest");

namespace decimal_output {

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

constexpr std::uint32_t kTenToEight = 100000000;
constexpr std::uint64_t kAsciiZeros = 0x3030303030303030ULL;
constexpr std::uint64_t kAsciiBlanks = 0x2020202020202020ULL;

// Number of decimal digits of a value, 0 for zero: the bit length times
// log10(2) is either the count or one less.
inline std::int32_t decimal_count(std::uint64_t value) {
  std::int32_t bits = 64 - __builtin_clzll(value | 1);
  std::int32_t estimate = (bits * 1233) >> 12;
  return estimate + (value >= kPowersOfTen[static_cast<std::size_t>(estimate)]);
}

// The four decimal digits of n < 10^4 as the characters of a 32-bit word,
// the first digit in its lowest byte: the steps of eight_digits (below) in
// one lane.
inline std::uint32_t four_digits(std::uint32_t n) {
  std::uint32_t hundreds = (n * 5243) >> 19;  // n / 100 for every n below 43,699
  std::uint32_t quarters = hundreds | ((n - hundreds * 100) << 16);
  std::uint32_t tens = ((quarters * 103) >> 10) & 0x000F000FU;
  return (tens | ((quarters - tens * 10) << 8)) + 0x30303030U;
}

// The eight decimal digits of n < 10^8 (leading zeros included) as the
// characters of one word, the first digit in its lowest byte.  The value is
// split into 4-digit halves, then 2-digit quarters, then digits, each step in
// all lanes of the word at once: multiplying by 10486 / 2^20 divides every
// value below 10,000 by 100 exactly, and 103 / 2^10 every value below 100 by 10.
// The x86 build takes the two halves one at a time in 32-bit words, where a
// 64-bit product would take three multiplications.
inline std::uint64_t eight_digits(std::uint32_t n) {
#if __SIZEOF_POINTER__ >= 8
  std::uint64_t halves = (n / 10000) | (std::uint64_t{n % 10000} << 32);
  std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;
  std::uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
  std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000FULL;
  return (tens | ((quarters - tens * 10) << 8)) + kAsciiZeros;
#else
  std::uint32_t high = n / 10000;
  return four_digits(high) | (std::uint64_t{four_digits(n - high * 10000)} << 32);
#endif
}

// Trailing zero bits of a non-zero word; the x86 build counts in the 32-bit
// halves, where the 64-bit builtin would be a library call.
inline std::int32_t trailing_zeros(std::uint64_t word) {
#if __SIZEOF_POINTER__ >= 8
  return __builtin_ctzll(word);
#else
  auto low = static_cast<std::uint32_t>(word);
  return low != 0 ? __builtin_ctz(low) : 32 + __builtin_ctz(static_cast<std::uint32_t>(word >> 32));
#endif
}

// Iw of a value below 10^8 in magnitude into a field of at least ten
// characters: blanks, the digit word and the sign in three stores, without a
// branch on the value (a field wider than sixteen blanks all of its lead).
// False (nothing written) for a longer value.
inline bool short_decimal_field(std::int64_t value, std::int32_t width, char* field) {
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  if (magnitude >= kTenToEight) return false;
  std::uint64_t word = eight_digits(static_cast<std::uint32_t>(magnitude));
  // Leading zero digits, at most seven: the last digit always shows.
  std::int32_t lead = trailing_zeros((word - kAsciiZeros) | (std::uint64_t{1} << 56)) >> 3;
  std::uint64_t lead_mask = (std::uint64_t{1} << (8 * lead)) - 1;
  word = (word & ~lead_mask) | (kAsciiBlanks & lead_mask);
  if (width <= 16) std::memcpy(field, &kAsciiBlanks, 8);
  else std::memset(field, ' ', static_cast<std::size_t>(width - 8));
  std::memcpy(field + width - 8, &word, 8);
  field[width - 9 + lead] = value < 0 ? '-' : ' ';
  return true;
}

// Writes the decimal digits of a non-zero value leftwards from `end`, two at a
// time.  T is 32 bits when the value allows, for the cheaper division.  Over
// numbers of every length this is faster than digit words, whose cost does
// not shrink with the number.
template <class T>
inline void write_decimal(T value, char* end) {
  while (value >= 100) {
    T rest = value / 100;
    std::size_t pair = static_cast<std::size_t>(value - rest * 100);
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * pair], 2);
    value = rest;
  }
  if (value >= 10) {
    std::memcpy(end - 2, &kDigitPairs[2 * static_cast<std::size_t>(value)], 2);
  } else {
    end[-1] = static_cast<char>('0' + value);
  }
}

// Lays out a number of `count` digits, which write_digits(end) puts leftwards
// from `end`: zeros up to `minimum` digits, the sign (0 for none), blanks.  A
// full field overflows unless the one thing missing is a single required zero.
// The blanks go over the whole field first: a fill whose size depends only on
// the width is cheaper than one that depends on the value.
template <class WriteDigits>
[[gnu::always_inline]] inline std::int32_t place_number(char* field, std::int32_t width, std::int32_t count,
                                                        std::int32_t minimum, char sign,
                                                        WriteDigits write_digits) {
  std::int32_t digits = count > minimum ? count : minimum;
  if (digits + (sign != 0) > width) [[unlikely]] {
    if (count > width || sign != 0 || digits - width > 1) return overflow_field(field, width);
    digits = width;
  }
  fill_blanks(field, width);
  write_digits(field + width);
  char* start = field + width - digits;
  if (digits > count) fill_bytes(start, digits - count, '0');
  if (sign != 0) start[-1] = sign;
  return cvt_status::kSuccess;
}

// Decimal text of a magnitude; 64-bit magnitudes that fit in 32 bits take the
// cheaper 32-bit division.
template <class U>
[[gnu::always_inline]] inline std::int32_t decimal_to_text(U magnitude, std::int32_t width,
                                                           std::int32_t minimum, char sign, char* field) {
  if constexpr (sizeof(U) > 4) {
    if (magnitude <= UINT32_MAX)
      return decimal_to_text(static_cast<std::uint32_t>(magnitude), width, minimum, sign, field);
  }
  return place_number(field, width, decimal_count(magnitude), minimum, sign, [=](char* end) {
    if (magnitude != 0) write_decimal(magnitude, end);
  });
}

// Signed decimal text in the arithmetic of the value's own width: '-' before
// a negative value, '+' before a non-negative one when `plus` is set (a zero
// printed as no digits gets no sign).
template <class S>
[[gnu::always_inline]] inline std::int32_t signed_decimal(S value, std::int32_t width, std::int32_t minimum,
                                                          bool plus, char* field) {
  // The most negative value negates to its own bit pattern, which read
  // unsigned is its magnitude.
  auto magnitude = static_cast<std::make_unsigned_t<S>>(value);
  char sign = 0;
  if (value < 0) {
    magnitude = static_cast<std::make_unsigned_t<S>>(0 - magnitude);
    sign = '-';
  } else if (plus && (value != 0 || minimum != 0)) {
    sign = '+';
  }
  return decimal_to_text(magnitude, width, minimum, sign, field);
}

}  // namespace decimal_output

}  // namespace zandor
