/*
 * Checks the conversions between raw bytes and digits in radix 2, 8 or 16, in both directions.
 * Bytes are stored lowest first while text puts the highest digit first, so the bytes 34 12
 * correspond to the hexadecimal text 1234. Tables drive each direction through a pair of routines
 * that must give identical results, and a last test joins the two directions by reading back what
 * was written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qelvmdd/cvt_integer.h"
#include "tests/convert/guarded_field.h"

namespace zandor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The byte count passed to the routine is the size of data; minimum is the least number of digits,
// filled up with leading zeros.
struct OutputCase {
  Bytes data;
  std::int32_t width, radix, minimum;
  FieldResult expected;
};

// Octal groups take three bits and so cross byte edges: a lone top bit in four bytes is 2^31, or 2
// * 8^10, which needs 11 digits and overflows a width of 10.
TEST(DataToText, BitGroupsFromTheLowestByte) {
  const OutputCase cases[] = {
      {{0x34, 0x12}, 6, 16, 0, {0, "  1234"}},
      {{0x34, 0x12}, 3, 16, 0, {2, "***"}},
      {{0x34, 0x12}, 6, 10, 0, {2, "??????"}},  // no digits in other radices
      {{0xFF, 0x01}, 4, 8, 0, {0, " 777"}},
      {{0x05}, 8, 2, 0, {0, "     101"}},
      {{0x05}, 8, 2, 8, {0, "00000101"}},
      {{0x01, 0, 0, 0}, 2, 16, 0, {0, " 1"}},  // high zero bytes do not count
      {{0, 0, 0x01}, 6, 16, 0, {0, " 10000"}},
      {{0, 0, 0, 0x80}, 11, 8, 0, {0, "20000000000"}},  // octal digits span bytes
      {{0, 0, 0, 0x80}, 10, 8, 0, {2, "**********"}},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 22, 8, 0,
       {0, "1777777777777777777777"}},
      {{0x00}, 3, 16, 0, {0, "   "}},
      {{0x00}, 3, 16, 1, {0, "  0"}},
      {{0x00}, 3, 16, 5, {0, "000"}},  // a minimum beyond the width is no overflow
      {{0x0F}, 3, 16, 2, {0, " 0F"}},
      {{0xAB}, 2, 16, 4, {0, "AB"}},
      {{0x80}, 8, 2, 0, {0, "10000000"}},
      {{0x80}, 7, 2, 0, {2, "*******"}},
      {{0x01}, 0, 99, -1, {0, ""}},
      {{0x01}, -1, 16, 0, {6, ""}},
      {{0x01}, 3, 16, -1, {6, "???"}},
      {{0x01}, 3, 1, 0, {5, "???"}},
      {{0x01}, 3, 17, 0, {5, "???"}},
  };
  for (const OutputCase& c : cases) {
    auto bytes = static_cast<std::int32_t>(c.data.size());
    FieldResult got = guarded_output(c.width, [&](char* field) {
      return cvt_data_to_text(c.data.data(), c.width, bytes, c.radix, c.minimum, field);
    });
    EXPECT_EQ(got, c.expected) << "width " << c.width << " radix " << c.radix;
    got = guarded_output(c.width, [&](char* field) {
      return cvt_data64_to_text(c.data.data(), c.width, bytes, c.radix, c.minimum, field);
    });
    EXPECT_EQ(got, c.expected) << "width " << c.width << " radix " << c.radix;
  }
  // A count of 0 is tested with a real byte behind the pointer, because data() of an empty vector
  // may be null.
  std::uint8_t byte = 1;
  FieldResult no_bytes = guarded_output(
      3, [&](char* field) { return cvt_data_to_text(&byte, 3, 0, 16, 0, field); });
  EXPECT_EQ(no_bytes, (FieldResult{6, "???"}));
}

TEST(DataToText, SixteenBytes) {
  Bytes data(16);
  // Multiplying by 17 gives each byte two equal hex digits, 00, 11 up to FF for i = 15, so a byte
  // out of place shows at once. The 32 digits leave two blanks in the width of 34.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 17);
  FieldResult got = guarded_output(34, [&](char* field) {
    return cvt_data_to_text(data.data(), 34, 16, 16, 0, field);
  });
  EXPECT_EQ(got, (FieldResult{0, "  FFEEDDCCBBAA99887766554433221100"}));
}

// The bytes member is the size of the result, and result is its full expected contents, which are
// all zero in the rows that fail.
struct InputCase {
  const char* text;
  std::int32_t bytes, radix, flags;
  std::int32_t status;
  Bytes result;
};

// The blank flags change the value as well as the status: binary "1 1" is 101 or 5 with blanks as
// zeros, 11 or 3 with blanks skipped, and an error with neither. Octal 1234567 is hexadecimal
// 53977, stored as 77 39 05 and a zero byte.
TEST(TextToData, DigitsPackFromTheLastCharacter) {
  constexpr std::int32_t kBn = QELVMDD_CVT_SKIP_BLANKS, kBz = QELVMDD_CVT_BLANKS_AS_ZEROS;
  constexpr std::int32_t kTabs = QELVMDD_CVT_SKIP_TABS;
  const InputCase cases[] = {
      {"  FF", 2, 16, 0, 3, {0, 0}},  // leading blanks are part of the field
      {"  FF", 2, 16, kBn, 0, {0xFF, 0}},
      {"  FF", 2, 16, kBz, 0, {0xFF, 0}},
      {"1234", 2, 16, 0, 0, {0x34, 0x12}},
      {"1234", 1, 16, 0, 8, {0}},
      {"00FF", 1, 16, 0, 0, {0xFF}},  // zero bytes beyond the result are dropped
      {"1ff", 1, 16, 0, 8, {0}},   // a pending non-zero digit beyond it is not
      {"377", 1, 8, 0, 0, {0xFF}},
      {"400", 1, 8, 0, 8, {0}},
      {"1234567", 4, 8, 0, 0, {0x77, 0x39, 0x05, 0}},
      {"100000000", 1, 2, 0, 8, {0}},
      {"100000000", 2, 2, 0, 0, {0, 1}},
      {"1 1", 1, 2, kBz, 0, {5}},
      {"1 1", 1, 2, kBn, 0, {3}},
      {"1 1", 1, 2, 0, 3, {0}},
      {"F_F", 1, 16, QELVMDD_CVT_SKIP_UNDERSCORES, 0, {0xFF}},
      {"F_F", 1, 16, 0, 3, {0}},
      {"F\tF", 1, 16, kTabs, 0, {0xFF}},
      {"fA", 1, 16, 0, 0, {0xFA}},
      {"12", 1, 2, 0, 3, {0}},
      {"G", 1, 16, 0, 3, {0}},
      {"1\n", 1, 16, 0, 3, {0}},  // a line feed is no digit
      {"   ", 2, 16, 0, 0, {0, 0}},
      {" \t ", 2, 16, 0, 3, {0, 0}},
      {" \t ", 2, 16, kTabs, 0, {0, 0}},
      {"", 2, 16, 84, 0, {0, 0}},  // length 0 is checked before the flags
      {"1", 2, 16, 83, 0, {1, 0}},
      {"1", 2, 16, 84, 4, {0, 0}},
      {"1", 2, 16, -1, 4, {0, 0}},
      {"1", 2, 10, 0, 5, {0, 0}},
      {"1", 2, 4, 0, 5, {0, 0}},
  };
  for (const InputCase& c : cases) {
    ExactText text(c.text);
    // The 0xAA filling exposes any byte the routine fails to write, such as the high zeros after a
    // short number.
    Bytes result(static_cast<std::size_t>(c.bytes), 0xAA);
    EXPECT_EQ(cvt_text_to_data(text.data(), text.length(), c.bytes, c.radix, c.flags,
                               result.data()),
              c.status)
        << '"' << c.text << '"';
    EXPECT_EQ(result, c.result) << '"' << c.text << '"';
    // Without refilling, the first routine's correct bytes would hide a second routine that wrote
    // nothing.
    result.assign(result.size(), 0xAA);
    EXPECT_EQ(cvt_text_to_data64(text.data(), text.length(), c.bytes, c.radix, c.flags,
                                 result.data()),
              c.status);
    EXPECT_EQ(result, c.result) << '"' << c.text << '"';
  }
}

TEST(TextToData, SizeErrors) {
  Bytes result(2, 0xAA);
  EXPECT_EQ(cvt_text_to_data("1", -1, 2, 16, 0, result.data()), 6);
  // A bad text length still clears the result, since the result size itself is valid; for the
  // sizes 0 and -4 below only the status is checked.
  EXPECT_EQ(result, (Bytes{0, 0}));
  EXPECT_EQ(cvt_text_to_data("1", 1, 0, 16, 0, result.data()), 6);
  EXPECT_EQ(cvt_text_to_data("1", 1, -4, 16, 0, result.data()), 6);
}

// Bytes written as radix text read back as the same bytes.
TEST(RadixText, RoundTrips) {
  // The last byte has its top bit set, so the binary text needs all 80 digits and fills the field
  // exactly, while octal takes 27 and hexadecimal 20.
  const Bytes data = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x7F, 0x80};
  for (std::int32_t radix : {2, 8, 16}) {
    FieldResult text = guarded_output(80, [&](char* field) {
      return cvt_data_to_text(data.data(), 80, 10, radix, 0, field);
    });
    // Stops here on failure, as reading back a field that was not properly written would prove
    // nothing.
    ASSERT_EQ(text.status, 0) << radix;
    Bytes back(10);
    // Octal and hexadecimal texts start with blanks in the 80-character field, and without the
    // skip flag those would be rejected as non-digits.
    EXPECT_EQ(cvt_text_to_data(text.field.data(), 80, 10, radix, QELVMDD_CVT_SKIP_BLANKS,
                               back.data()),
              0);
    EXPECT_EQ(back, data) << radix;
  }
}

}  // namespace
}  // namespace zandor
