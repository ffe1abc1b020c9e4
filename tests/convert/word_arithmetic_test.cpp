// The word arithmetic under the digit generators, which the x86 build does in
// 32-bit halves: the 128-bit product, the division by 10^8 through it, the
// digit words and the eight-digit field of list-directed integers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "convert/decimal_output.h"
#include "convert/product_128.h"

namespace zandor {
namespace {

// A fixed sequence, so that a failure repeats.
std::uint64_t next_random(std::uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

TEST(WordArithmetic, ProductOfTwoWords) {
  struct Case {
    std::uint64_t a, b, high, low;
  };
  const Case cases[] = {
      {0, UINT64_MAX, 0, 0},
      {UINT64_MAX, UINT64_MAX, UINT64_MAX - 1, 1},
      {std::uint64_t{1} << 32, std::uint64_t{1} << 32, 1, 0},
      {0xFFFFFFFFU, 0xFFFFFFFFU, 0, 0xFFFFFFFE00000001U},
      {0x123456789ABCDEF0U, 0x0FEDCBA987654321U, 0x0121FA00AD77D742U, 0x2236D88FE5618CF0U},
  };
  for (const Case& c : cases) {
    Product128 p = multiply_64x64(c.a, c.b);
    EXPECT_EQ(p.high, c.high) << c.a << " x " << c.b;
    EXPECT_EQ(p.low, c.low) << c.a << " x " << c.b;
  }
}

TEST(WordArithmetic, DivisionByTenToEightMatchesTheDivision) {
  constexpr std::uint64_t kPiece = 100000000;
  // Either side of every multiple of 10^8 that a boundary could miss, and
  // the ends of the range.
  for (std::uint64_t q : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{999999999},
                          std::uint64_t{1000000000}, UINT64_MAX / kPiece - 1, UINT64_MAX / kPiece}) {
    for (std::uint64_t value : {q * kPiece, q * kPiece + 1, q * kPiece + kPiece - 1, q * kPiece - 1}) {
      EXPECT_EQ(divide_by_ten_to_eight(value), value / kPiece) << value;
    }
  }
  EXPECT_EQ(divide_by_ten_to_eight(UINT64_MAX), UINT64_MAX / kPiece);
  std::uint64_t state = 0x9E3779B97F4A7C15U;
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t value = next_random(state) >> (i % 64);
    ASSERT_EQ(divide_by_ten_to_eight(value), value / kPiece) << value;
  }
}

// Every four-digit group, then eight-digit words whose halves cover the
// group boundaries and a fixed sample.
TEST(WordArithmetic, DigitWordsSpellTheNumber) {
  for (std::uint32_t n = 0; n < 10000; ++n) {
    std::uint32_t word = decimal_output::four_digits(n);
    char expected[8];
    std::snprintf(expected, sizeof expected, "%04u", static_cast<unsigned>(n));
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&word), 4), expected);
  }
  const std::uint32_t edges[] = {0, 9999, 10000, 10001, 99990000, 99999999, 12345678, 90000009};
  std::uint64_t state = 0x2545F4914F6CDD1DU;
  for (int i = 0; i < 100000; ++i) {
    auto n = static_cast<std::uint32_t>(next_random(state) % 100000000);
    if (i < 8) n = edges[i];
    std::uint64_t word = decimal_output::eight_digits(n);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08u", static_cast<unsigned>(n));
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&word), 8), expected) << n;
  }
}

// Every digit count, so that the leading blanks fall in either half of the
// digit word.
TEST(WordArithmetic, ShortDecimalFieldAtEveryLength) {
  for (std::int64_t magnitude = 1; magnitude <= 100000000; magnitude *= 10) {
    for (std::int64_t value : {magnitude - 1, magnitude, -(magnitude - 1), -magnitude, magnitude / 2 + 1}) {
      char field[24];
      std::memset(field, '#', sizeof field);
      bool written = decimal_output::short_decimal_field(value, 12, field);
      if (value >= 100000000 || value <= -100000000) {
        EXPECT_FALSE(written) << value;
        continue;
      }
      ASSERT_TRUE(written) << value;
      char expected[24];
      std::snprintf(expected, sizeof expected, "%12lld", static_cast<long long>(value));
      EXPECT_EQ(std::string(field, 12), expected);
      EXPECT_EQ(field[12], '#') << "wrote past the field";
    }
  }
}

}  // namespace
}  // namespace zandor
