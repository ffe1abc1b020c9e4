/*
 * Checks the integer-to-text and text-to-integer routines, signed and unsigned, at 32 and 64 bits,
 * against tables of exact results. Output goes through guarded_output, which supplies a field of
 * '?' bytes between guards, and input through ExactText, which holds no byte past the text. Where
 * a value fits both widths, one table row drives both routines, so the two must agree. Later tests
 * compare against std::to_chars and read written text back in. Failures count as results too: the
 * tables fix the status, the field contents and the cleared value.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "qelvmdd/cvt_integer.h"
#include "tests/convert/guarded_field.h"

namespace zandor {
namespace {

constexpr std::int32_t kPlus = QELVMDD_CVT_PLUS_SIGN;

// The value is 64 bits wide so that one row type serves both routines. In the expected results,
// status 0 is success, 2 a field too narrow and filled with asterisks, 4 refused flags, and 6 a
// negative width or minimum.
struct SignedCase {
  std::int64_t value;
  std::int32_t width, minimum, flags;
  FieldResult expected;
};

// The same width sizes the guarded field and goes to the routine, so a write beyond the width it
// was told lands in a guard.
FieldResult integer_field(std::int32_t value, std::int32_t width, std::int32_t minimum,
                          std::int32_t flags) {
  return guarded_output(width, [&](char* field) {
    return cvt_integer_to_text(value, width, minimum, flags, field);
  });
}

// The routine takes the value as an unsigned low half and a signed high half. Going through
// uint64_t keeps the bit pattern: -4294967296 becomes low 0 and high -1.
FieldResult integer64_field(std::int64_t value, std::int32_t width, std::int32_t minimum,
                            std::int32_t flags) {
  auto bits = static_cast<std::uint64_t>(value);
  return guarded_output(width, [&](char* field) {
    return cvt_integer64_to_text(static_cast<std::uint32_t>(bits),
                                 static_cast<std::int32_t>(bits >> 32), width, minimum, flags,
                                 field);
  });
}

// The minimum is a count of digits, filled up with zeros: 7 in width 5 with minimum 3 is two
// blanks and 007. A minimum of 0 lets a zero value vanish entirely. The allowance of one missing
// zero does not make room for a sign, so -7 in width 3 with minimum 3 is all asterisks rather than
// -07.
TEST(IntegerToText, SignsZerosWidthsAndOverflow) {
  const SignedCase cases[] = {
      {-5, 2, 1, 0, {0, "-5"}},
      {-5, 1, 1, 0, {2, "*"}},
      {5, 1, 1, kPlus, {2, "*"}},
      {5, 2, 1, kPlus, {0, "+5"}},
      {5, 3, 0, 0, {0, "  5"}},
      {0, 4, 0, 0, {0, "    "}},
      {0, 4, 0, kPlus, {0, "    "}},  // a blank zero drops the plus
      {0, 4, 1, 0, {0, "   0"}},
      {0, 4, 1, kPlus, {0, "  +0"}},
      {7, 5, 3, 0, {0, "  007"}},
      {-7, 5, 3, 0, {0, " -007"}},
      {-7, 4, 3, 0, {0, "-007"}},
      {-7, 3, 3, 0, {2, "***"}},      // no room for the sign
      {7, 3, 3, kPlus, {2, "***"}},
      {7, 3, 4, 0, {0, "007"}},       // one required zero may be missing
      {7, 3, 5, 0, {2, "***"}},       // two may not
      {0, 2, 3, 0, {0, "00"}},
      {12345, 5, 1, 0, {0, "12345"}},
      {12345, 4, 1, 0, {2, "****"}},
      {12345, 9, 1, 15, {0, "    12345"}},  // flags below 16 have no effect
      {INT32_MIN, 11, 1, 0, {0, "-2147483648"}},
      {INT32_MIN, 10, 1, 0, {2, "**********"}},
      {INT32_MAX, 10, 1, 0, {0, "2147483647"}},
      {INT32_MAX, 10, 1, kPlus, {2, "**********"}},
      {INT32_MAX, 9, 1, 0, {2, "*********"}},
      {INT32_MAX, 12, 1, kPlus, {0, " +2147483647"}},
  };
  // The values in this table must fit 32 bits, because each is narrowed for the first call and
  // passed whole to the second.
  for (const SignedCase& c : cases) {
    auto value = static_cast<std::int32_t>(c.value);
    EXPECT_EQ(integer_field(value, c.width, c.minimum, c.flags), c.expected) << c.value;
    EXPECT_EQ(integer64_field(c.value, c.width, c.minimum, c.flags), c.expected) << c.value;
  }
}

// INT64_MIN has no positive counterpart in 64 signed bits, so its magnitude must be taken
// unsigned. The rows at 4294967296 have a zero low half, which shows whether the halves are joined
// properly. The last row asks for 22 digits, more than any 64-bit value has, and still gets zeros
// after three blanks.
TEST(IntegerToText, SixtyFourBitLimits) {
  const SignedCase cases[] = {
      {INT64_MIN, 20, 1, 0, {0, "-9223372036854775808"}},
      {INT64_MIN, 19, 1, 0, {2, "*******************"}},
      {INT64_MAX, 19, 1, 0, {0, "9223372036854775807"}},
      {INT64_MAX, 18, 1, 0, {2, "******************"}},
      {INT64_MAX, 20, 1, kPlus, {0, "+9223372036854775807"}},
      {4294967296, 12, 1, 0, {0, "  4294967296"}},
      {-4294967296, 11, 1, 0, {0, "-4294967296"}},
      {-1, 3, 2, 0, {0, "-01"}},
      {1, 25, 22, 0, {0, "   0000000000000000000001"}},
  };
  for (const SignedCase& c : cases) {
    EXPECT_EQ(integer64_field(c.value, c.width, c.minimum, c.flags), c.expected) << c.value;
  }
}

// Every digit count, at both ends of each power of ten, against the C++
// library's own decimal text.
TEST(IntegerToText, EveryDigitCountMatchesToChars) {
  std::uint64_t power = 1;
  for (int digits = 1; digits <= 19; ++digits, power *= 10) {
    for (std::uint64_t magnitude : {power, power * 10 - 1, power + 7}) {
      for (std::int64_t value : {static_cast<std::int64_t>(magnitude),
                                 -static_cast<std::int64_t>(magnitude)}) {
        // The longest text, that of INT64_MIN, takes 20 characters, so the padding count below
        // cannot go negative. std::to_chars writes no terminator, so the string is built from the
        // returned end.
        char expected[24];
        auto [end, error] = std::to_chars(expected, expected + sizeof expected, value);
        std::string text(expected, end);
        std::string padded = std::string(24 - text.size(), ' ') + text;
        EXPECT_EQ(integer64_field(value, 24, 1, 0), (FieldResult{0, padded}));
        // The 32-bit routine joins in only while the value survives the narrowing.
        if (value >= INT32_MIN && value <= INT32_MAX) {
          EXPECT_EQ(integer_field(static_cast<std::int32_t>(value), 24, 1, 0),
                    (FieldResult{0, padded}));
        }
      }
    }
  }
}

// The first row also has a bad minimum and bad flags, yet returns 0: an empty field ends the call
// before the other arguments matter. Flags of 17 are refused although 15 passes in the table
// above. The '?' bytes show that a refused call writes nothing, not even asterisks.
TEST(IntegerToText, ArgumentErrorsLeaveTheFieldAlone) {
  const SignedCase cases[] = {
      {5, 0, -1, 99, {0, ""}},  // width 0 is checked first
      {5, -1, 1, 0, {6, ""}},
      {5, 4, -1, 0, {6, "????"}},
      {5, 4, 1, 17, {4, "????"}},
      {5, 4, 1, -1, {4, "????"}},
  };
  for (const SignedCase& c : cases) {
    auto value = static_cast<std::int32_t>(c.value);
    EXPECT_EQ(integer_field(value, c.width, c.minimum, c.flags), c.expected) << c.width;
    EXPECT_EQ(integer64_field(c.value, c.width, c.minimum, c.flags), c.expected) << c.width;
  }
}

// As in SignedCase, but with a radix, and status 5 stands for one outside 2 to 16.
struct UnsignedCase {
  std::uint64_t value;
  std::int32_t width, radix, minimum;
  FieldResult expected;
};

// Both halves are passed unsigned here, unlike the signed routine, which takes a signed high half.
FieldResult unsigned64_field(std::uint64_t value, std::int32_t width, std::int32_t radix,
                             std::int32_t minimum) {
  return guarded_output(width, [&](char* field) {
    return cvt_unsigned64_to_text(static_cast<std::uint32_t>(value),
                                  static_cast<std::uint32_t>(value >> 32), width, radix, minimum,
                                  field);
  });
}

// Digits can be checked by hand: 255 in radix 7 is 5 * 49 + 1 * 7 + 3, so 513, and 35 in radix 3
// is 27 + 2 * 3 + 2, so 1022, one digit too many for width 3. Values stay within 32 bits because
// the loop narrows them for the first routine.
TEST(UnsignedToText, EveryRadix) {
  const UnsignedCase cases[] = {
      {255, 4, 16, 0, {0, "  FF"}},
      {255, 4, 7, 0, {0, " 513"}},
      {255, 2, 7, 0, {2, "**"}},
      {5, 4, 2, 0, {0, " 101"}},
      {8, 3, 8, 0, {0, " 10"}},
      {35, 3, 3, 0, {2, "***"}},
      {35, 4, 3, 0, {0, "1022"}},
      {0, 4, 16, 0, {0, "    "}},
      {0, 4, 16, 2, {0, "  00"}},
      {15, 2, 16, 3, {0, "0F"}},  // one required zero may be missing
      {15, 2, 16, 4, {2, "**"}},
      {4294967295, 10, 10, 0, {0, "4294967295"}},
      {4294967295, 32, 2, 0, {0, std::string(32, '1')}},
      {4294967295, 31, 2, 0, {2, std::string(31, '*')}},
      {4294967295, 11, 8, 0, {0, "37777777777"}},
      {0xABCDEF, 6, 16, 0, {0, "ABCDEF"}},
  };
  for (const UnsignedCase& c : cases) {
    FieldResult got = guarded_output(c.width, [&](char* field) {
      return cvt_unsigned_to_text(static_cast<std::uint32_t>(c.value), c.width, c.radix,
                                  c.minimum, field);
    });
    EXPECT_EQ(got, c.expected) << c.value << " radix " << c.radix;
    EXPECT_EQ(unsigned64_field(c.value, c.width, c.radix, c.minimum), c.expected) << c.value;
  }
}

// Several widths sit right at the digit count of UINT64_MAX and one below it. In octal, 64 bits
// are 21 groups of three and one bit over, hence 22 digits starting with 1. Radix 15 needs 17
// digits where radix 16 needs 16. The width 0 row again returns 0 despite its bad radix and
// minimum.
TEST(UnsignedToText, SixtyFourBitsAndArgumentErrors) {
  const UnsignedCase cases[] = {
      {UINT64_MAX, 16, 16, 0, {0, "FFFFFFFFFFFFFFFF"}},
      {UINT64_MAX, 15, 16, 0, {2, "***************"}},
      {UINT64_MAX, 20, 10, 0, {0, "18446744073709551615"}},
      {UINT64_MAX, 19, 10, 0, {2, "*******************"}},
      {UINT64_MAX, 22, 8, 0, {0, "1777777777777777777777"}},
      {UINT64_MAX, 64, 2, 0, {0, std::string(64, '1')}},
      {UINT64_MAX, 17, 15, 0, {0, "2C1D56B648C6CD110"}},
      {UINT64_MAX, 16, 15, 0, {2, "****************"}},
      {UINT64_MAX, 41, 3, 0, {0, "11112220022122120101211020120210210211220"}},
      {1ULL << 32, 9, 16, 0, {0, "100000000"}},
      {5, 0, 99, -1, {0, ""}},
      {5, -1, 10, 0, {6, ""}},
      {5, 3, 10, -1, {6, "???"}},
      {5, 3, 1, 0, {5, "???"}},
      {5, 3, 17, 0, {5, "???"}},
  };
  for (const UnsignedCase& c : cases) {
    EXPECT_EQ(unsigned64_field(c.value, c.width, c.radix, c.minimum), c.expected) << c.value;
  }
}

// One expected value serves both widths, so rows must fit 32 bits. Rows with a nonzero status
// expect 0, the cleared result. Status 3 is a bad character and 4 refused flags.
struct InputCase {
  const char* text;
  std::int32_t flags;
  std::int32_t status;
  std::int64_t value;
};

// The text has no terminator after it, so the routine must stop by the length alone.
std::int32_t read_integer64(const std::string& text, std::int32_t flags, std::int64_t* value) {
  ExactText exact(text);
  *value = 77;  // each routine clears its result first
  return cvt_text_to_integer64(exact.data(), exact.length(), flags, value);
}

std::int32_t read_integer(const std::string& text, std::int32_t flags, std::int32_t* value) {
  ExactText exact(text);
  *value = 77;
  return cvt_text_to_integer(exact.data(), exact.length(), flags, value);
}

// Embedded and trailing blanks are errors unless a flag skips them or turns them into zeros: with
// blanks as zeros, 42 followed by two blanks is 4200. Leading blanks need no flag, but a leading
// tab does. A sign with no digits, like an empty text, is a valid zero.
TEST(TextToInteger, SignsBlanksTabsAndUnderscores) {
  constexpr std::int32_t kBn = QELVMDD_CVT_SKIP_BLANKS, kBz = QELVMDD_CVT_BLANKS_AS_ZEROS;
  constexpr std::int32_t kTabs = QELVMDD_CVT_SKIP_TABS;
  constexpr std::int32_t kUnderscores = QELVMDD_CVT_SKIP_UNDERSCORES;
  const InputCase cases[] = {
      {"42", 0, 0, 42},
      {" -2147483648", 0, 0, INT32_MIN},
      {"+17", 0, 0, 17},
      {"-0", 0, 0, 0},
      {"12 3", kBn, 0, 123},
      {"12 3", kBz, 0, 1203},
      {"12 3", kBn | kBz, 0, 1203},  // blanks as zeros wins
      {"12 3", 0, 3, 0},
      {"  42  ", 0, 3, 0},
      {"  42  ", kBn, 0, 42},
      {"  42  ", kBz, 0, 4200},
      {"- 5", 0, 0, -5},  // blanks after the sign are leading blanks of the digits
      {"-", 0, 0, 0},
      {"+", 0, 0, 0},
      {"", 0, 0, 0},
      {"    ", 0, 0, 0},
      {"\t5", 0, 3, 0},
      {"\t5\t", kTabs, 0, 5},
      {"5\t", 0, 3, 0},
      {"1_000", kUnderscores, 0, 1000},
      {"1_000", 0, 3, 0},
      {"12a", 0, 3, 0},
      {"1F", 0, 3, 0},  // hexadecimal letters are digits beyond radix 10
      {"--5", 0, 3, 0},
      {"5-", 0, 3, 0},
      {"1.0", 0, 3, 0},
      {"\n", 0, 3, 0},
      {"7", QELVMDD_CVT_INTEGER_ACCEPTED, 0, 7},
      {"7", 0x4, 4, 0},
      {"7", 0x20, 4, 0},
      {"7", INT32_MIN, 4, 0},
  };
  for (const InputCase& c : cases) {
    std::int64_t value = 0;
    EXPECT_EQ(read_integer64(c.text, c.flags, &value), c.status) << '"' << c.text << '"';
    // Checked after failures as well, since a value left at 77 would mean the routine returned
    // before clearing it.
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    std::int32_t narrow = 0;
    EXPECT_EQ(read_integer(c.text, c.flags, &narrow), c.status) << '"' << c.text << '"';
    EXPECT_EQ(narrow, c.value) << '"' << c.text << '"';
  }
}

// The negative side reaches one further than the positive: -2147483648 fits 32 bits where
// 2147483648 gives status 8. The limit is on the value, not the number of digits, so a long run of
// leading zeros before 42 is accepted.
TEST(TextToInteger, OverflowAtEachWidth) {
  struct Case {
    const char* text;
    std::int32_t status32;
    std::int32_t value32;
    std::int32_t status64;
    std::int64_t value64;
  };
  const Case cases[] = {
      {"2147483647", 0, INT32_MAX, 0, INT32_MAX},
      {"2147483648", 8, 0, 0, 2147483648},
      {"-2147483648", 0, INT32_MIN, 0, INT32_MIN},
      {"-2147483649", 8, 0, 0, -2147483649},
      {"9223372036854775807", 8, 0, 0, INT64_MAX},
      {"9223372036854775808", 8, 0, 8, 0},
      {"-9223372036854775808", 8, 0, 0, INT64_MIN},
      {"-9223372036854775809", 8, 0, 8, 0},
      {"18446744073709551616", 8, 0, 8, 0},  // beyond 64 bits unsigned
      {"99999999999999999999999x", 8, 0, 8, 0},  // overflow met before the bad character
      {"00000000000000000000000000042", 0, 42, 0, 42},
  };
  for (const Case& c : cases) {
    std::int32_t narrow = 0;
    EXPECT_EQ(read_integer(c.text, 0, &narrow), c.status32) << c.text;
    EXPECT_EQ(narrow, c.value32) << c.text;
    std::int64_t wide = 0;
    EXPECT_EQ(read_integer64(c.text, 0, &wide), c.status64) << c.text;
    EXPECT_EQ(wide, c.value64) << c.text;
  }
}

// Calls the routines directly because ExactText takes its length from the text and cannot supply a
// negative one.
TEST(TextToInteger, NegativeLengthClearsTheResult) {
  std::int32_t narrow = 77;
  EXPECT_EQ(cvt_text_to_integer("5", -1, 0, &narrow), 6);
  EXPECT_EQ(narrow, 0);
  std::int64_t wide = 77;
  EXPECT_EQ(cvt_text_to_integer64("5", -1, 0, &wide), 6);
  EXPECT_EQ(wide, 0);
}

// Each width has its own status and value, since 100000000 in radix 16 overflows 32 bits but is
// 2^32 in 64.
struct UnsignedInputCase {
  const char* text;
  std::int32_t radix, flags;
  std::int32_t status32;
  std::uint32_t value32;
  std::int32_t status64;
  std::uint64_t value64;
};

// Digits must be below the radix, so 8 fails in radix 8, while 66 in radix 7 is 6 * 7 + 6 = 48.
// Hexadecimal letters are taken in either case. A minus sign is a bad character here, giving
// status 3. A bad radix or refused flags still clear the result.
TEST(TextToUnsigned, RadicesDigitsAndOverflow) {
  const UnsignedInputCase cases[] = {
      {"1_000", 10, QELVMDD_CVT_SKIP_UNDERSCORES, 0, 1000, 0, 1000},
      {"FF", 16, 0, 0, 255, 0, 255},
      {" ff", 16, 0, 0, 255, 0, 255},
      {"fg", 16, 0, 3, 0, 3, 0},
      {"777", 8, 0, 0, 511, 0, 511},
      {"8", 8, 0, 3, 0, 3, 0},
      {"101", 2, 0, 0, 5, 0, 5},
      {"2", 2, 0, 3, 0, 3, 0},
      {"66", 7, 0, 0, 48, 0, 48},
      {"-5", 10, 0, 3, 0, 3, 0},
      {"F F", 16, QELVMDD_CVT_BLANKS_AS_ZEROS, 0, 0xF0F, 0, 0xF0F},
      {"", 16, 0, 0, 0, 0, 0},
      {"FFFFFFFF", 16, 0, 0, UINT32_MAX, 0, UINT32_MAX},
      {"100000000", 16, 0, 8, 0, 0, 1ULL << 32},
      {"4294967296", 10, 0, 8, 0, 0, 4294967296},
      {"FFFFFFFFFFFFFFFF", 16, 0, 8, 0, 0, UINT64_MAX},
      {"10000000000000000", 16, 0, 8, 0, 8, 0},
      {"18446744073709551615", 10, 0, 8, 0, 0, UINT64_MAX},
      {"18446744073709551616", 10, 0, 8, 0, 8, 0},
      {"5", 1, 0, 5, 0, 5, 0},
      {"5", 17, 0, 5, 0, 5, 0},
      {"5", 10, 0x8, 4, 0, 4, 0},
  };
  for (const UnsignedInputCase& c : cases) {
    ExactText text(c.text);
    std::uint32_t narrow = 77;
    EXPECT_EQ(cvt_text_to_unsigned(text.data(), text.length(), c.radix, c.flags, &narrow),
              c.status32)
        << c.text;
    EXPECT_EQ(narrow, c.value32) << c.text;
    std::uint64_t wide = 77;
    EXPECT_EQ(cvt_text_to_unsigned64(text.data(), text.length(), c.radix, c.flags, &wide),
              c.status64)
        << c.text;
    EXPECT_EQ(wide, c.value64) << c.text;
  }
  std::uint64_t wide = 77;
  EXPECT_EQ(cvt_text_to_unsigned64("5", -1, 10, 0, &wide), 6);
  EXPECT_EQ(wide, 0u);
}

// Text written by the output routines reads back as the same value.
TEST(IntegerText, RoundTrips) {
  for (std::int64_t value : {INT64_MIN, INT64_MIN + 1, std::int64_t{-1000000007}, std::int64_t{-1},
                             std::int64_t{0}, std::int64_t{9}, std::int64_t{4294967295},
                             INT64_MAX}) {
    FieldResult text = integer64_field(value, 21, 1, kPlus);
    ASSERT_EQ(text.status, 0);
    std::int64_t back = 0;
    EXPECT_EQ(read_integer64(text.field, 0, &back), 0) << text.field;
    EXPECT_EQ(back, value);
  }
  // The top bit of the value is set, so radix 2 fills all 64 positions; higher radices leave
  // leading blanks for the reader to pass over.
  for (std::int32_t radix = 2; radix <= 16; ++radix) {
    FieldResult text = unsigned64_field(0xFEDCBA9876543210, 64, radix, 0);
    ASSERT_EQ(text.status, 0);
    ExactText exact(text.field);
    std::uint64_t back = 0;
    EXPECT_EQ(cvt_text_to_unsigned64(exact.data(), exact.length(), radix, 0, &back), 0);
    EXPECT_EQ(back, 0xFEDCBA9876543210) << radix;
  }
}

}  // namespace
}  // namespace zandor
