#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io/transfer/format_codes.h"
#include "io/transfer/format_reader.h"

namespace zandor {
namespace {

using namespace element;

// Elements as compiled code lays them out, short and long, with the
// operands the reader must give for each.
TEST(FormatReader, ReadsShortAndLongElements) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    int code;
    std::uint32_t r;
    std::int32_t w;
    int d;
    int e;
    std::uint32_t size;
  };
  const Case cases[] = {
      // Short, no operands: the operand bytes are not read.
      {{53, 1, 2, 3}, kNoOperation, 0, 0, 0, 0, 4},
      {{54, 9, 9, 9}, kFormatStart, 0, 0, 0, 0, 4},
      {{68, 9, 9, 9}, kQ, 0, 0, 0, 0, 4},
      // Short, repeat: r in bytes 2-3.
      {{56, 0x77, 0x34, 0x12}, kGroupStart, 0x1234, 0, 0, 0, 4},
      {{64, 0, 0xFF, 0xFF}, kX, 0xFFFF, 0, 0, 0, 4},
      {{77, 0, 7, 0}, kI, 7, 0, 0, 0, 4},
      {{98, 0, 2, 0}, kES, 2, 0, 0, 0, 4},
      // Short, width: w in bytes 2-3, signed only for P.
      {{63, 0, 0xFE, 0xFF}, kP, 0, -2, 0, 0, 4},
      {{65, 0, 0xFE, 0xFF}, kT, 0, 0xFFFE, 0, 0, 4},
      {{67, 0, 0x00, 0x01}, kTR, 0, 256, 0, 0, 4},
      // Short, repeat and width: r in byte 1, w in bytes 2-3.
      {{81, 3, 0x10, 0x01}, kAw, 3, 272, 0, 0, 4},
      {{86, 1, 12, 0}, kIw, 1, 12, 0, 0, 4},
      {{94, 255, 8, 0}, kBw, 255, 8, 0, 0, 4},
      // Short, repeat, width and digits: one byte each.
      {{84, 2, 10, 3}, kFwd, 2, 10, 3, 0, 4},
      {{87, 1, 5, 2}, kIwm, 1, 5, 2, 0, 4},
      {{99, 4, 24, 16}, kESwd, 4, 24, 16, 0, 4},
      // Long: code, flags, e, d, r, w.
      {{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kFormatEnd, 0, 0, 0, 0, 12},
      {{30, 0, 0, 3, 2, 0, 0, 0, 10, 0, 0, 0}, kDwd, 2, 10, 3, 0, 12},
      {{51, 0, 3, 16, 1, 0, 0, 0, 24, 0, 0, 0}, kESwdEe, 1, 24, 16, 3, 12},
      {{10, 0, 0, 0, 0, 0, 0, 0, 0xF6, 0xFF, 0xFF, 0xFF}, kP, 0, -10, 0, 0, 12},
      {{3, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}, kGroupStart, 0x12345678, 0, 0, 0, 12},
  };
  for (const Case& c : cases) {
    FormatElement element;
    ASSERT_TRUE(read_format_element(c.bytes.data(), c.bytes.size(), &element))
        << "code " << int{c.bytes[0]};
    EXPECT_EQ(element.code, c.code) << "code " << int{c.bytes[0]};
    EXPECT_EQ(element.r, c.r) << "code " << int{c.bytes[0]};
    EXPECT_EQ(element.w, c.w) << "code " << int{c.bytes[0]};
    EXPECT_EQ(element.d, c.d) << "code " << int{c.bytes[0]};
    EXPECT_EQ(element.e, c.e) << "code " << int{c.bytes[0]};
    EXPECT_EQ(element.size, c.size) << "code " << int{c.bytes[0]};
    EXPECT_EQ(element.computed, 0) << "code " << int{c.bytes[0]};
  }
}

// Every short code reads as the long code of its row, and with the size of
// a short element.
TEST(FormatReader, MapsEveryShortCodeToItsRow) {
  int short_codes = 0;
  for (int code = 0; code < kLongCodeCount; ++code) {
    if (kRows[code].short_code == kNone) continue;
    ++short_codes;
    const std::uint8_t bytes[4] = {kRows[code].short_code, 0, 0, 0};
    FormatElement element;
    ASSERT_TRUE(read_format_element(bytes, sizeof bytes, &element)) << code;
    EXPECT_EQ(element.code, code);
    EXPECT_EQ(element.size, kShortElementSize);
  }
  EXPECT_EQ(short_codes, kLastShortCode - kFirstShortCode + 1);
}

TEST(FormatReader, ReadsComputedOperands) {
  // Fw.d with w and d computed: four expression records follow.
  const std::vector<std::uint8_t> bytes = {
      33, 0x06, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,  // the long element
      0, 0, 0, 0,                              // r: not used
      5, 0, 3, 9,                              // w: word 5, kind 3, INTEGER(4)
      0x01, 0x02, 10, 9,                       // d: word 0x0201, kind 10
      0, 0, 0, 0,                              // e: not used
  };
  FormatElement element;
  ASSERT_TRUE(read_format_element(bytes.data(), bytes.size(), &element));
  EXPECT_EQ(element.code, kFwd);
  EXPECT_EQ(element.computed, operand::kWidth | operand::kDigits);
  EXPECT_EQ(element.size, kComputedElementSize);
  EXPECT_EQ(element.r, 1u);
  EXPECT_EQ(element.expressions[1].index, 5);
  EXPECT_EQ(element.expressions[1].kind, 3);
  EXPECT_EQ(element.expressions[1].type, 9);
  EXPECT_EQ(element.expressions[2].index, 0x0201);
  EXPECT_EQ(element.expressions[2].kind, 10);
  EXPECT_EQ(element.expressions[2].type, 9);
  // The records are part of the element: fewer bytes do not make one.
  EXPECT_FALSE(read_format_element(bytes.data(), bytes.size() - 1, &element));
}

TEST(FormatReader, ReadsLiteralsWithTheirPadding) {
  const std::vector<std::uint8_t> bytes = {28, 0, 5, 0, 'H', 'e', 'l', 'l', 'o', 0xAA, 0xBB, 0xCC};
  FormatElement element;
  ASSERT_TRUE(read_format_element(bytes.data(), bytes.size(), &element));
  EXPECT_EQ(element.code, kLiteral);
  EXPECT_EQ(std::string(element.text, element.length), "Hello");
  EXPECT_EQ(element.size, 12u);
  EXPECT_FALSE(read_format_element(bytes.data(), 11, &element));

  const std::uint8_t empty[4] = {28, 0, 0, 0};
  ASSERT_TRUE(read_format_element(empty, sizeof empty, &element));
  EXPECT_EQ(element.length, 0);
  EXPECT_EQ(element.size, 4u);
  EXPECT_EQ(literal_element_size(65535), 65540u);
}

TEST(FormatReader, RefusesWhatIsNoElement) {
  FormatElement element;
  for (std::uint8_t code : {52, 100, 200, 255}) {
    const std::uint8_t bytes[12] = {code, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    element.code = 99;
    EXPECT_FALSE(read_format_element(bytes, sizeof bytes, &element)) << int{code};
    EXPECT_EQ(element.code, 0) << "the element is cleared";
    EXPECT_EQ(element.size, 0u);
  }
  const std::uint8_t long_start[12] = {1};
  EXPECT_FALSE(read_format_element(long_start, 11, &element));
  EXPECT_TRUE(read_format_element(long_start, 12, &element));
  const std::uint8_t short_start[4] = {54};
  EXPECT_FALSE(read_format_element(short_start, 3, &element));
}

// A format of mixed forms, walked from start to end as the interpreter does.
TEST(FormatReader, WalksMixedForms) {
  const std::vector<std::uint8_t> bytes = {
      54, 0, 0, 0,                                     // format start (short)
      56, 0, 2, 0,                                     // 2( (short)
      28, 0, 2, 0, 'a', 'b', 0, 0,                     // 'ab'
      31, 0, 0, 4, 1, 0, 0, 0, 12, 0, 0, 0,            // E12.4 (long)
      57, 0, 0, 0,                                     // ) (short)
      2,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0,            // format end (long)
  };
  std::vector<int> codes;
  std::size_t offset = 0;
  FormatElement element;
  while (offset < bytes.size() &&
         read_format_element(bytes.data() + offset, bytes.size() - offset, &element)) {
    codes.push_back(element.code);
    offset += element.size;
  }
  EXPECT_EQ(offset, bytes.size());
  EXPECT_EQ(codes, (std::vector<int>{kFormatStart, kGroupStart, kLiteral, kEwd, kGroupEnd,
                                     kFormatEnd}));
}

}  // namespace
}  // namespace zandor
