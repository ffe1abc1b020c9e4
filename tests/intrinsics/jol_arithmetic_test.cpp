/*
 * Tests the 64-bit multiply, divide, remainder, modulus and shift routines against independent
 * references and a set of known results. The references for division split signed operands into
 * sign and magnitude, divide the magnitudes as unsigned numbers, and put the sign back with
 * wraparound. Shifts are compared with the bit-by-bit BitReference, where a positive count means
 * left. The sweeps leave out a zero divisor, because it ends the process; the last test covers it
 * in a child.
 */
#include "qelvmdd/jol_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "qelvmdd/fx_entries.h"
#include "tests/intrinsics/bit_reference.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::BitReference;
using testing::ChildResult;
using testing::run_in_child;
using testing::sample_values;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::uint64_t bits(std::int64_t v) { return static_cast<std::uint64_t>(v); }
std::int64_t value(std::uint64_t v) { return static_cast<std::int64_t>(v); }
// Negating in unsigned arithmetic also works for kMin, whose magnitude 2^63 has no signed form.
std::uint64_t size_of(std::int64_t v) { return v < 0 ? 0 - bits(v) : bits(v); }

// Reference quotient and remainder of magnitudes: __int128 where the
// compiler has it, else restoring division one bit at a time.
struct Division {
  // Both return statements of divide_unsigned fill these by position, quotient first.
  std::uint64_t quotient, remainder;
};
Division divide_unsigned(std::uint64_t dividend, std::uint64_t divisor) {
#if defined(__SIZEOF_INT128__)
  unsigned __int128 a = dividend, b = divisor;
  return {static_cast<std::uint64_t>(a / b), static_cast<std::uint64_t>(a % b)};
#else
  std::uint64_t quotient = 0, rest = 0;
  for (int k = 63; k >= 0; --k) {
    // With a divisor above 2^63 the shifted rest can need 65 bits, and the bit that falls out is
    // remembered here. With rest 2^64 - 2 and divisor 2^64 - 1, shifting in a 0 gives 2^65 - 4;
    // the wrapped subtraction then leaves the correct 2^64 - 3.
    bool carry = (rest >> 63) != 0;
    rest = (rest << 1) | ((dividend >> k) & 1);
    if (carry || rest >= divisor) {
      rest -= divisor;
      quotient |= std::uint64_t{1} << k;
    }
  }
  return {quotient, rest};
#endif
}

// Signed results from the magnitudes, wrapped to 64 bits.
std::int64_t reference_quotient(std::int64_t a, std::int64_t b) {
  std::uint64_t q = divide_unsigned(size_of(a), size_of(b)).quotient;
  // kMin by -1 has equal signs and magnitude 2^63, which wraps back to kMin.
  return value((a < 0) != (b < 0) ? 0 - q : q);
}
// The remainder takes the sign of the dividend: -7 by 2 leaves -1.
std::int64_t reference_remainder(std::int64_t a, std::int64_t b) {
  std::uint64_t r = divide_unsigned(size_of(a), size_of(b)).remainder;
  return value(a < 0 ? 0 - r : r);
}
std::int64_t reference_modulus(std::int64_t a, std::int64_t b) {
  // a - b * floor(a / b): the truncated quotient is one too high when the
  // signs differ and the division is not exact.
  std::uint64_t r = divide_unsigned(size_of(a), size_of(b)).remainder;
  // An exact division has to return here, or the last line would give 2 instead of 0 for -8 and 2.
  if (r == 0) return 0;
  if ((a < 0) == (b < 0)) return value(a < 0 ? 0 - r : r);
  // The result takes the sign of the divisor: for -7 and 2 it is 2 - 1 = 1, and for 7 and -2 it is
  // 1 - 2 = -1.
  return value(b < 0 ? r - size_of(b) : size_of(b) - r);
}
// The low 64 bits of a product are the same for signed and unsigned factors, so the sign needs no
// separate handling.
std::int64_t reference_product(std::int64_t a, std::int64_t b) {
#if defined(__SIZEOF_INT128__)
  return value(static_cast<std::uint64_t>(static_cast<unsigned __int128>(bits(a)) * bits(b)));
#else
  std::uint64_t product = 0;  // shift and add
  for (int k = 0; k < 64; ++k) {
    if ((bits(b) >> k) & 1) product += bits(a) << k;
  }
  return value(product);
#endif
}

std::vector<std::int64_t> operands() {
  std::vector<std::int64_t> values = sample_values<std::int64_t>(40);
  for (std::int64_t small : {3, -3, 7, -7, 10, -10, 1000000007, -1000000007}) values.push_back(small);
  // The 32-bit samples are sign-extended, which adds operands whose upper half holds nothing but
  // copies of the sign.
  for (std::int64_t v : sample_values<std::int32_t>(8)) values.push_back(v);
  return values;
}

TEST(JolArithmetic, DivisionMatchesTheReference) {
  std::vector<std::int64_t> values = operands();
  for (std::int64_t a : values) {
    for (std::int64_t b : values) {
      if (b == 0) continue;
      SCOPED_TRACE(::testing::Message() << a << " / " << b);
      ASSERT_EQ(_JolDivide64(a, b), reference_quotient(a, b));
      ASSERT_EQ(_JolRemainder64(a, b), reference_remainder(a, b));
      ASSERT_EQ(_JolModulus64(a, b), reference_modulus(a, b));
      // The same bit patterns are read as unsigned here, so a negative b becomes a divisor of 2^63
      // or more.
      Division unsigned_result = divide_unsigned(bits(a), bits(b));
      ASSERT_EQ(_JolDivide64Unsigned(bits(a), bits(b)), unsigned_result.quotient);
      ASSERT_EQ(_JolRemainder64Unsigned(bits(a), bits(b)), unsigned_result.remainder);
      ASSERT_EQ(_JolMultiply64(a, b), reference_product(a, b));
    }
  }
}

TEST(JolArithmetic, KnownQuotientsAndRemainders) {
  EXPECT_EQ(_JolDivide64(kMin, -1), kMin);  // wraps, never traps
  EXPECT_EQ(_JolRemainder64(kMin, -1), 0);
  EXPECT_EQ(_JolModulus64(kMin, -1), 0);
  EXPECT_EQ(_JolDivide64(-7, 2), -3);
  EXPECT_EQ(_JolRemainder64(-7, 2), -1);
  EXPECT_EQ(_JolModulus64(-7, 2), 1);
  EXPECT_EQ(_JolModulus64(7, -2), -1);
  EXPECT_EQ(_JolModulus64(-8, 2), 0);
  // 2^64 - 1 is 3 times 0x5555555555555555, and its last decimal digit is 5.
  EXPECT_EQ(_JolDivide64Unsigned(bits(-1), 3), 0x5555555555555555ULL);
  EXPECT_EQ(_JolRemainder64Unsigned(bits(-1), 10), 5U);
  EXPECT_EQ(_JolMultiply64(kMin, -1), kMin);
  // The square of 2^32 + 1 is 2^64 + 2^33 + 1, and the 2^64 drops out.
  EXPECT_EQ(_JolMultiply64(0x100000001LL, 0x100000001LL), 0x200000001LL);
}

TEST(JolArithmetic, ShiftsMatchTheReferenceForEveryCount) {
  using Reference = BitReference<std::int64_t>;
  std::vector<std::int32_t> counts;
  // Running past 64 and 128 on both sides exposes a routine that uses just the low bits of the
  // count, where 64 would act as 0.
  for (std::int32_t n = -140; n <= 140; ++n) counts.push_back(n);
  constexpr std::int32_t kCountMax = std::numeric_limits<std::int32_t>::max();
  // The last value is the 32-bit minimum, whose negation does not fit in 32 bits, so a routine
  // that simply negates the count would go wrong on it.
  for (std::int32_t n : {kCountMax, kCountMax - 1, -kCountMax, -kCountMax - 1}) counts.push_back(n);
  for (std::int64_t v : sample_values<std::int64_t>(8)) {
    for (std::int32_t n : counts) {
      SCOPED_TRACE(::testing::Message() << v << " by " << n);
      // The one-way shifts count as unsigned: a negative count is beyond 63.
      std::int64_t one_way = n < 0 ? 64 : n;
      ASSERT_EQ(_JolShiftLeft64(v, n), Reference::shift_logical(v, one_way));
      // The reference shifts right for negative counts, hence the minus sign.
      ASSERT_EQ(_JolShiftRight64(v, n), Reference::shift_arithmetic(v, -one_way));
      ASSERT_EQ(_JolShiftRight64Unsigned(bits(v), n), bits(Reference::shift_logical(v, -one_way)));
      // These two take a signed count: positive shifts left, negative shifts right.
      ASSERT_EQ(_JolShift64(v, n), Reference::shift_arithmetic(v, n));
      ASSERT_EQ(_JolShift64Unsigned(bits(v), n), bits(Reference::shift_logical(v, n)));
    }
  }
  EXPECT_EQ(_JolShiftRight64(-8, 64), -1);
  EXPECT_EQ(_JolShift64(-8, -1000), -1);
  EXPECT_EQ(_JolShift64Unsigned(bits(-8), -1), 0x7FFFFFFFFFFFFFFCULL);
  EXPECT_EQ(_JolShiftLeft64(1, 63), kMin);
  EXPECT_EQ(_JolShiftLeft64(1, 64), 0);
}

TEST(JolArithmetic, ZeroDivisorRaisesIntegerDivideByZero) {
  std::int16_t one2 = 1, zero2 = 0;
  std::int32_t one4 = 1, zero4 = 0;
  std::int64_t one8 = 1, zero8 = 0;
  const std::function<void()> divisions[] = {
      [] { _JolDivide64(1, 0); },
      [] { _JolDivide64Unsigned(1, 0); },
      [] { _JolRemainder64(kMin, 0); },
      [] { _JolRemainder64Unsigned(1, 0); },
      [] { _JolModulus64(-1, 0); },
      [&] { FXMOD2(&one2, &zero2); },
      [&] { FXIMOD4(&one4, &zero4); },
      [&] { FXMOD8(&one8, &zero8); },
  };
  for (const auto& division : divisions) {
    // If a division came back, the text would appear on standard output and the check for empty
    // output below would fail.
    ChildResult child = run_in_child([&] {
      division();
      std::fputs("returned\n", stdout);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, 164);
    EXPECT_EQ(child.standard_error, "zandor: severe (164): Program Exception - integer divide by zero\r\n");
    EXPECT_EQ(child.standard_output, "");
  }
}

}  // namespace
}  // namespace zandor
