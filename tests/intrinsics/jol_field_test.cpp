// The bit-field extract and insert routines at every bit offset 0 to 63 and
// width 0 to 32, in heap blocks that end with the field's last byte, so that
// the sanitizers catch a read or write past the field; insert is checked to
// change the field's bits and no others.
#include "qelvmdd/jol_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

namespace zandor {
namespace {

bool bit_of(const std::uint8_t* bytes, std::int64_t bit) {
  return ((bytes[bit >> 3] >> (bit & 7)) & 1) != 0;
}

std::uint32_t reference_extract(const std::uint8_t* bytes, std::int32_t offset,
                                std::int32_t width) {
  std::uint32_t value = 0;
  for (std::int32_t i = 0; i < width; ++i)
    value |= static_cast<std::uint32_t>(bit_of(bytes, offset + i)) << i;
  return value;
}

TEST(JolField, EveryOffsetAndWidth) {
  std::mt19937 random(64);
  for (std::int32_t offset = 0; offset < 64; ++offset) {
    for (std::int32_t width = 0; width <= 32; ++width) {
      const std::size_t size = static_cast<std::size_t>((offset + width + 7) / 8);
      std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size == 0 ? 1 : size]);
      for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<std::uint8_t>(random());
      std::uint8_t* bytes = block.get();
      SCOPED_TRACE(testing::Message() << "offset " << offset << " width " << width);

      std::uint32_t expected = reference_extract(bytes, offset, width);
      EXPECT_EQ(_JolFieldExtractUnsigned(bytes, offset, width), expected);
      std::uint32_t sign_fill = width > 0 && width < 32 && (expected >> (width - 1)) != 0
                                    ? ~std::uint32_t{0} << width
                                    : 0;
      EXPECT_EQ(_JolFieldExtractSigned(bytes, offset, width),
                static_cast<std::int32_t>(expected | sign_fill));

      std::vector<std::uint8_t> before(bytes, bytes + size);
      const std::uint32_t value = static_cast<std::uint32_t>(random());
      _JolFieldInsert(bytes, offset, width, value);
      for (std::int64_t bit = 0; bit < static_cast<std::int64_t>(size) * 8; ++bit) {
        bool in_field = bit >= offset && bit < offset + width;
        bool want = in_field ? ((value >> (bit - offset)) & 1) != 0 : bit_of(before.data(), bit);
        ASSERT_EQ(bit_of(bytes, bit), want) << "bit " << bit;
      }
      EXPECT_EQ(_JolFieldExtractUnsigned(bytes, offset, width),
                width == 32 ? value : value & ((1U << width) - 1));
    }
  }
}

TEST(JolField, WidthsOutsideTheRangeAreClamped) {
  std::uint8_t bytes[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xA5};
  EXPECT_EQ(_JolFieldExtractUnsigned(bytes, 4, 40), 0xFFFFFFFFU);  // 32 bits
  EXPECT_EQ(_JolFieldExtractSigned(bytes, 4, -3), 0);
  _JolFieldInsert(bytes, 4, -1, 0);  // nothing
  EXPECT_EQ(bytes[0], 0xFF);
  _JolFieldInsert(bytes, 4, 99, 0);  // 32 bits: bits 4 to 35
  const std::uint8_t expected[6] = {0x0F, 0x00, 0x00, 0x00, 0xF0, 0xA5};
  EXPECT_EQ(std::memcmp(bytes, expected, 6), 0);
}

TEST(JolField, NegativeOffsetCountsBackFromTheAddress) {
  std::uint8_t bytes[2] = {0x80, 0x01};  // bits 7 and 8 set
  EXPECT_EQ(_JolFieldExtractUnsigned(bytes + 1, -1, 2), 3U);
  EXPECT_EQ(_JolFieldExtractSigned(bytes + 1, -1, 2), -1);
  _JolFieldInsert(bytes + 1, -8, 3, 7);  // bits 0 to 2 of the byte before
  EXPECT_EQ(bytes[0], 0x87);
  _JolFieldInsert(bytes + 1, -1, 2, 0);
  EXPECT_EQ(bytes[0], 0x07);
  EXPECT_EQ(bytes[1], 0x00);
}

}  // namespace
}  // namespace zandor
