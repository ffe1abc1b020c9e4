// FP_CLASS and ISNAN by bit pattern, against a reference built from the
// layout of each format.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>

#include "qelvmdd/fp_class.h"

namespace zandor {
namespace {

TEST(FpClass, SinglePatterns) {
  struct Case {
    uint32_t bits;
    int32_t code;
  };
  // The codes pair up: 0 and 1 are signalling and quiet NaNs, 2 and 3 the infinities, 4 and 5
  // normal numbers, 6 and 7 denormals, 8 and 9 zeros. From 2 on, the odd code is the negative one.
  const Case cases[] = {
      {0x7FC00000, 1}, {0x7F800001, 0}, {0xFFC00000, 1}, {0xFF800001, 0}, {0x7F800000, 2},
      {0xFF800000, 3}, {0x3F800000, 4}, {0x80800000, 5}, {0x00000001, 6}, {0x807FFFFF, 7},
      {0x00000000, 8}, {0x80000000, 9}, {0x7F7FFFFF, 4}, {0x00800000, 4}, {0x7FFFFFFF, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(for_fp_class_s_(&c.bits), c.code) << std::hex << c.bits;
    // Only codes 0 and 1 are NaNs, and true is returned as -1.
    EXPECT_EQ(for_is_nan_s_(&c.bits), c.code <= 1 ? -1 : 0) << std::hex << c.bits;
  }
}

TEST(FpClass, DoublePatterns) {
  struct Case {
    uint64_t bits;
    int32_t code;
  };
  // The top fraction bit marks a quiet NaN. 0xFFF4000000000000 has a non-zero fraction with that
  // bit clear, so it is signalling.
  const Case cases[] = {
      {0x7FF8000000000000, 1}, {0x7FF0000000000001, 0}, {0xFFF4000000000000, 0},
      {0x7FF0000000000000, 2}, {0xFFF0000000000000, 3}, {0x0010000000000000, 4},
      {0x8010000000000000, 5}, {0x000FFFFFFFFFFFFF, 6}, {0x8000000000000001, 7},
      {0x0000000000000000, 8}, {0x8000000000000000, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(for_fp_class_t_(&c.bits), c.code) << std::hex << c.bits;
    EXPECT_EQ(for_is_nan_t_(&c.bits), c.code <= 1 ? -1 : 0) << std::hex << c.bits;
  }
}

// Quadruple values as (high, low) 64-bit halves, stored little-endian.
TEST(FpClass, QuadPatterns) {
  struct Case {
    uint64_t high;
    uint64_t low;
    int32_t code;
  };
  // Both halves matter: with the same high half, a low half of 1 makes a NaN and a low half of 0
  // an infinity.
  const Case cases[] = {
      {0x7FFF800000000000, 0, 1}, {0x7FFF000000000000, 1, 0}, {0xFFFF000000000001, 0, 0},
      {0x7FFF000000000000, 0, 2}, {0xFFFF000000000000, 0, 3}, {0x3FFF000000000000, 0, 4},
      {0x8001000000000000, 0, 5}, {0x0000000000000000, 1, 6}, {0x8000FFFFFFFFFFFF, 0, 7},
      {0x0000000000000000, 0, 8}, {0x8000000000000000, 0, 9},
  };
  for (const Case& c : cases) {
    unsigned char value[16];
    std::memcpy(value, &c.low, 8);
    std::memcpy(value + 8, &c.high, 8);
    EXPECT_EQ(for_fp_class_x_(value), c.code) << std::hex << c.high << ' ' << c.low;
    EXPECT_EQ(for_is_nan_x_(value), c.code <= 1 ? -1 : 0);
  }
}

// Classifying signalling NaNs raises no floating-point exception.
TEST(FpClass, SignallingNansLeaveTheStatusAlone) {
  std::feclearexcept(FE_ALL_EXCEPT);
  // The patterns stay in integers and bytes, so the test itself never loads a signalling NaN as a
  // floating-point value.
  const uint32_t single = 0x7F800001;
  const uint64_t dbl = 0x7FF0000000000001;
  const unsigned char quad[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F};
  // No code is negative, so a sum of 0 means that each of the three is 0.
  EXPECT_EQ(for_fp_class_s_(&single) + for_fp_class_t_(&dbl) + for_fp_class_x_(quad), 0);
  EXPECT_EQ(for_is_nan_s_(&single) + for_is_nan_t_(&dbl) + for_is_nan_x_(quad), -3);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

}  // namespace
}  // namespace zandor
