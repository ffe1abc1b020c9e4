// The compile-time table of 128-bit powers of five.
#include <gtest/gtest.h>

#include <cstdint>

#include "convert/real_input_powers.h"
#include "tests/convert/real_input_reference.h"

namespace zandor::real_input {
namespace {

// Non-negative powers are 5^q with its top 128 bits kept (shifted up when shorter).
TEST(RealInputPowers, NonNegativePowersAreTruncatedPowersOfFive) {
  reference::Natural power(1);
  for (int q = 0; q <= kLargestPowerOfFive; ++q) {
    std::int64_t length = power.bit_length();
    Power128 expected{};
    for (int i = 0; i < 128; ++i) {
      std::int64_t n = length - 128 + i;
      if (n < 0 || !power.bit(n)) continue;
      if (i >= 64) {
        expected.high |= std::uint64_t{1} << (i - 64);
      } else {
        expected.low |= std::uint64_t{1} << i;
      }
    }
    EXPECT_EQ(power_of_five(q).high, expected.high) << q;
    EXPECT_EQ(power_of_five(q).low, expected.low) << q;
    power.multiply_add(5, 0);
  }
}

// Negative powers round up: floor(2^b / 5^n) + 1, cut to 128 bits.
TEST(RealInputPowers, NegativePowersRoundUp) {
  struct Entry {
    int q;
    std::uint64_t high, low;
  };
  const Entry entries[] = {
      {-1, 0xCCCCCCCCCCCCCCCCU, 0xCCCCCCCCCCCCCCCDU},
      {-27, 0x9E74D1B791E07E48U, 0x775EA264CF55347EU},
      {-28, 0xFD87B5F28300CA0DU, 0x8BCA9D6E188853FCU},
      {-342, 0xEEF453D6923BD65AU, 0x113FAA2906A13B3FU},
  };
  for (const Entry& e : entries) {
    EXPECT_EQ(power_of_five(e.q).high, e.high) << e.q;
    EXPECT_EQ(power_of_five(e.q).low, e.low) << e.q;
  }
}

}  // namespace
}  // namespace zandor::real_input
