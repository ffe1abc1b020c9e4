/*
 * Compares the numeric entry points with tabulated results, the C library's fmod and expected
 * report texts. The tables concentrate on signed zeros, NaN, infinities, the lowest integers and
 * values where a simple formula rounds wrongly. Where the sign of a zero matters the comparison
 * goes through same_bits, as == cannot see it. Most functions take their arguments by address, but
 * the model functions with a second argument take values, and the list functions take a count
 * followed by the list. Zero divisors end the process with a report and so run in a child.
 */
#include "qelvmdd/numeric_intrinsics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::ChildResult;
using testing::run_in_child;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Tells 0.0 from -0.0, which == does not, and accepts two NaNs as equal whatever their sign or
// payload.
template <class R>
bool same_bits(R a, R b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// The report of a severe compatibility condition and the exit status it gives.
void expect_report(const std::function<void()>& body, int number, const char* text) {
  // The body is expected to end the child through the report. The exit status carries the low
  // eight bits of the number: 733 arrives as 221.
  ChildResult child = run_in_child(body);
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, number & 0xFF) << text;
  EXPECT_EQ(child.standard_error, "zandor: severe (" + std::to_string(number) + "): " + text + "\r\n");
}

TEST(NumericIntrinsics, AbsoluteValue) {
  // -2^31 has no positive counterpart in INTEGER(4), so its absolute value is expected to come
  // back unchanged; -128 behaves the same way in INTEGER(1).
  std::int32_t most_negative = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(abs_i(&most_negative), most_negative);
  std::int8_t small = -128, minus_five = -5;
  EXPECT_EQ(abs_i1(&small), -128);
  EXPECT_EQ(abs_i1(&minus_five), 5);
  // A negative zero must lose its sign, so the result is compared by bits.
  for (float x : {0.0f, -0.0f}) EXPECT_TRUE(same_bits(abs_r(&x), 0.0f));
  double minus_infinity = -kInfinity;
  EXPECT_EQ(abs_d(&minus_infinity), kInfinity);

  struct Case {
    double re, im, size;
  };
  // The modulus of (1e300, 1e300) is representable while the squares are not. An infinite part
  // gives infinity even beside a NaN; a NaN beside a finite part gives NaN.
  const Case cases[] = {{3, 4, 5},        {-4, 3, 5},         {0, -2, 2},           {-7, 0, 7},
                        {1, 1, std::sqrt(2.0)}, {1e300, 1e300, 1e300 * std::sqrt(2.0)},
                        {kInfinity, kNaN, kInfinity}, {kInfinity, kInfinity, kInfinity}, {kNaN, 1, kNaN}};
  for (const Case& c : cases) {
    qelvmdd_complex16 z{c.re, c.im};
    EXPECT_TRUE(same_bits(abs_dc(&z), c.size)) << c.re << " " << c.im << " " << abs_dc(&z);
  }
  // COMPLEX(8) works in double: the squares of 1e30 do not overflow.
  qelvmdd_complex8 big{3e30f, 4e30f};
  EXPECT_EQ(abs_c(&big), 5e30f);
}

TEST(NumericIntrinsics, ImaginaryPartAndConjugate) {
  qelvmdd_complex8 z{1.5f, -2.5f};
  EXPECT_EQ(aimag_r(&z), -2.5f);
  qelvmdd_complex8 conjugate = qelvmdd_complex8_of(conjg_r(&z));
  EXPECT_EQ(conjugate.re, 1.5f);
  EXPECT_EQ(conjugate.im, 2.5f);
  qelvmdd_complex8 stored{};
  // The storing form must also return its destination.
  EXPECT_EQ(conjg_r1(&stored, &z), &stored);
  EXPECT_EQ(stored.im, 2.5f);
}

TEST(NumericIntrinsics, TruncationAndRounding) {
  struct Case {
    double x, aint, anint;
    std::int32_t nint, floor;
  };
  // The largest double below one half. Rounding by floor(x + 0.5) fails here, as the sum rounds to
  // 1.0 and would give 1 instead of 0.
  const double below_half = 0.49999999999999994;
  // From 2^52 on every double is an integer. Adding 0.5 to this one is a tie that goes to the even
  // neighbour 2^52 + 2, so such values must pass through unchanged.
  const double odd_beyond_2_52 = 4503599627370497.0;  // 2^52 + 1
  // Halves round away from zero: 2.5 to 3 and -2.5 to -3. Integer results beyond INTEGER(4) keep
  // their low 32 bits, so 2^52 + 1 gives 1 and -2147483649 gives 2147483647; NaN and 1e300 give 0.
  // Negative values that truncate or round to zero give -0.0.
  const Case cases[] = {
      {2.5, 2, 3, 3, 2},
      {-2.5, -2, -3, -3, -3},
      {below_half, 0, 0, 0, 0},
      {-below_half, -0.0, -0.0, 0, -1},
      {odd_beyond_2_52, odd_beyond_2_52, odd_beyond_2_52, 1, 1},
      {-0.0, -0.0, -0.0, 0, 0},
      {3e9, 3e9, 3e9, static_cast<std::int32_t>(3000000000U), static_cast<std::int32_t>(3000000000U)},
      {kNaN, kNaN, kNaN, 0, 0},
      {1e300, 1e300, 1e300, 0, 0},
      {0.5, 0, 1, 1, 0},
      {2147483646.5, 2147483646, 2147483647, 2147483647, 2147483646},
      // Beyond INTEGER(4): the low word of the 64-bit result.
      {2147483647.5, 2147483647, 2147483648.0, std::numeric_limits<std::int32_t>::min(), 2147483647},
      {-2147483648.5, -2147483648.0, -2147483649.0, 2147483647, 2147483647},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same_bits(aint_d(&c.x), c.aint)) << c.x;
    EXPECT_TRUE(same_bits(anint_d(&c.x), c.anint)) << c.x;
    EXPECT_EQ(nint_d_i(&c.x), c.nint) << c.x;
    EXPECT_EQ(floor_d(&c.x), c.floor) << c.x;
  }
  // The same traps in REAL(4): f is the float just below one half, and h is 2^24 - 1, where h +
  // 0.5 would round to 16777216.
  float f = 0.49999997f, g = -1.5f, h = 16777215.0f;
  EXPECT_EQ(anint_r(&f), 0.0f);
  EXPECT_EQ(nint_r_i(&g), -2);
  EXPECT_EQ(aint_r(&g), -1.0f);
  EXPECT_EQ(floor_r(&g), -2);
  EXPECT_EQ(nint_r_i(&h), 16777215);
}

TEST(NumericIntrinsics, DimSignAndProduct) {
  struct Case {
    double a, b, dim, sign;
  };
  // DIM is a - b when positive and otherwise 0, but a NaN on either side gives NaN. SIGN puts the
  // sign of b on the magnitude of a; a zero b counts as positive even when it is -0.0, so (-3,
  // -0.0) gives 3.
  const Case cases[] = {{5, 3, 2, 5},      {3, 5, 0, 3},        {-3, 0.0, 0, 3},  {-3, -0.0, 0, 3},
                        {3, -1, 4, -3},    {-3, -1, 0, -3},     {kNaN, 1, kNaN, kNaN}, {1, kNaN, kNaN, 1},
                        {-kInfinity, 1, 0, kInfinity}};
  for (const Case& c : cases) {
    EXPECT_TRUE(same_bits(dim_d(&c.a, &c.b), c.dim)) << c.a << " " << c.b;
    EXPECT_TRUE(same_bits(sign_d(&c.a, &c.b), c.sign)) << c.a << " " << c.b;
    // The table can be reused for REAL(4) because its numbers are exact in float.
    float a = static_cast<float>(c.a), b = static_cast<float>(c.b);
    EXPECT_TRUE(same_bits(dim_r(&a, &b), static_cast<float>(c.dim)));
    EXPECT_TRUE(same_bits(sign_r(&a, &b), static_cast<float>(c.sign)));
  }
  std::int32_t low = std::numeric_limits<std::int32_t>::min(), one = 1, minus_one = -1;
  EXPECT_EQ(dim_i(&one, &low), low + 1);  // wraps
  // The magnitude 2^31 does not fit, so the lowest value stays as it is, as with abs_i.
  EXPECT_EQ(sign_i(&low, &one), low);
  std::int16_t seven = 7, minus = -2;
  EXPECT_EQ(sign_i2(&seven, &minus), -7);
  std::int8_t five = 5;
  std::int8_t zero = 0;
  EXPECT_EQ(sign_i1(&five, &zero), 5);
  EXPECT_EQ(sign_i(&minus_one, &one), 1);
  // The literal 2^24 + 1 has no float of its own and becomes 16777216, which is why the expected
  // product uses that number.
  float x = 16777217.0f, y = 3.0f;  // the product is exact in double
  EXPECT_EQ(dprod(&x, &y), 16777216.0 * 3.0);
}

TEST(NumericIntrinsics, ModAndModulo) {
  // MOD takes the sign of a and MODULO that of p: for -7 and 2 the remainder is -1, and adding p
  // gives 1. A zero remainder is not moved, as 2 and -2 show.
  std::int32_t a = -7, p = 2, q = -2;
  EXPECT_EQ(mod_i(&a, &p), -1);
  EXPECT_EQ(modulo_i(&a, &p), 1);
  EXPECT_EQ(modulo_i(&p, &q), 0);
  std::int32_t low = std::numeric_limits<std::int32_t>::min(), minus_one = -1;
  // The quotient 2^31 does not fit in INTEGER(4), so a plain machine division would overflow,
  // although the remainder is simply 0.
  EXPECT_EQ(mod_i(&low, &minus_one), 0);
  std::int8_t a1 = 7, p1 = -2;
  EXPECT_EQ(modulo_i1(&a1, &p1), -1);
  std::int16_t a2 = -32768, p2 = 3;
  EXPECT_EQ(modulo_i2(&a2, &p2), 1);

  // Exact remainders where a - p*trunc(a/p) goes wrong.
  struct Case {
    double a, p, mod, modulo;
  };
  // 1e17 / 3 is about 3.3e16, beyond 2^53, so the quotient cannot be held exactly. A zero
  // remainder keeps the sign of a, hence -0.0 for -4 and 2. With an infinite p, MOD returns a,
  // while MODULO of -1 adds p and becomes infinity.
  const Case cases[] = {{1e17, 3, 1, 1},       {-1e17, 3, -1, 2},  {5.5, -2, 1.5, -0.5}, {-4, 2, -0.0, -0.0},
                        {1e300, 7e-300, std::fmod(1e300, 7e-300), std::fmod(1e300, 7e-300)},
                        {kInfinity, 1, kNaN, kNaN}, {-1, kInfinity, -1, kInfinity}, {kNaN, 1, kNaN, kNaN}};
  for (const Case& c : cases) {
    EXPECT_TRUE(same_bits(mod_d(&c.a, &c.p), c.mod)) << c.a << " " << c.p;
    EXPECT_TRUE(same_bits(modulo_d(&c.a, &c.p), c.modulo)) << c.a << " " << c.p;
    double m = modulo_d(&c.a, &c.p);
    // The strict bound makes sense for finite operands; -1 modulo infinity is itself infinite.
    if (std::isfinite(c.p) && std::isfinite(m)) {
      EXPECT_LT(std::fabs(m), std::fabs(c.p));
    }
  }
  float ar = -1e10f, pr = 3.0f;
  EXPECT_EQ(mod_r(&ar, &pr), -1.0f);  // 1e10 in REAL(4) is 10000000000 exactly
  EXPECT_EQ(modulo_r(&ar, &pr), 2.0f);
}

// Against the C library's exact remainder over every quotient range:
// quotients that round up to the next integer, exact multiples (a zero of the
// sign of a), quotients near 2^52, and magnitudes near the ends of the range.
TEST(NumericIntrinsics, RealModIsTheExactRemainder) {
  // The fixed seed repeats the run, but the compiler may choose which of two arguments draws
  // first, so the operands behind a given i can differ between compilers.
  std::mt19937_64 random(52);
  std::uniform_real_distribution<double> unit(1, 2);
  for (int i = 0; i < 20000; ++i) {
    double p = std::ldexp(unit(random), static_cast<int>(random() % 120) - 60);
    double n = std::ldexp(unit(random), static_cast<int>(random() % 60));
    // Starts from a rounded whole multiple of p, with p between 2^-60 and 2^60 and a quotient
    // below 2^60.
    double a = p * std::floor(n);
    // Case 0 steps just below the multiple, case 1 keeps it and case 2 uses a fractional quotient.
    // Case 3 moves both exponents far apart; a may overflow to infinity there, for which both
    // sides give NaN. Case 4 brings p down to as little as 2^-1020, still a normal number.
    switch (i % 5) {
      case 0: a = std::nextafter(a, 0.0); break;
      case 1: break;
      case 2: a = p * n; break;
      case 3:
        a = std::ldexp(a, static_cast<int>(random() % 1900) - 950);
        p = std::ldexp(p, static_cast<int>(random() % 40) - 20);
        break;
      case 4: p = std::ldexp(p, -960); break;
    }
    if (random() & 1) a = -a;
    if (random() & 1) p = -p;
    // Hexadecimal output shows the operands exactly, so a failing pair can be copied into a
    // separate test.
    SCOPED_TRACE(::testing::Message() << std::hexfloat << a << " " << p);
    ASSERT_TRUE(same_bits(mod_d(&a, &p), std::fmod(a, p)));
    // MODULO moves a remainder of the other sign by p (which may round to p).
    double modulo = modulo_d(&a, &p), rest = std::fmod(a, p);
    // The whole && expression is the condition: a nonzero rest whose sign differs from that of p
    // gets p added. With rest 1.5 and p = -2 that is -0.5. A zero rest keeps the sign of a.
    ASSERT_TRUE(same_bits(modulo, rest != 0 && (rest < 0) != (p < 0) ? rest + p : rest));
    float as = static_cast<float>(a), ps = static_cast<float>(p);
    // Narrowing can turn a tiny p into 0, which mod_r would report, ending the test process. An a
    // too large for REAL(4) is skipped as well.
    if (ps != 0 && std::isfinite(as)) {
      ASSERT_TRUE(same_bits(mod_r(&as, &ps), static_cast<float>(std::fmod(as, ps))));
    }
  }
}

// The report number depends on the function and the kind: MOD has one each for integer, REAL(4)
// and REAL(8), while MODULO shares 735 between the real kinds. A divisor of -0.0 counts as zero.
TEST(NumericIntrinsics, ZeroDivisorsAreReported) {
  expect_report([] { std::int32_t a = 1, p = 0; mod_i(&a, &p); }, 733, "P argument to MOD is integer zero");
  expect_report([] { float a = 1, p = -0.0f; mod_r(&a, &p); }, 734, "P argument to MOD is real zero");
  expect_report([] { double a = 1, p = 0; mod_d(&a, &p); }, 732, "P argument to MOD is double precision zero");
  expect_report([] { double a = 1, p = 0; modulo_d(&a, &p); }, 735, "P argument to MODULO is real zero");
  expect_report([] { float a = 1, p = 0; modulo_r(&a, &p); }, 735, "P argument to MODULO is real zero");
  expect_report([] { std::int16_t a = 1, p = 0; modulo_i2(&a, &p); }, 736, "P argument to modulo is zero");
  expect_report([] { nearest_d(1.0, 0.0); }, 737, "Argument S to NEAREST is zero");
}

TEST(NumericIntrinsics, MaxAndMinOverLists) {
  // The first argument is the number of values that follow. max1 and min1 take reals and truncate
  // the winner toward zero, so 2.7 gives 2 and -3.9 gives -3; amax0 and amin0 go from integers to
  // a real result.
  EXPECT_EQ(max_i(3, 5, 9, 9), 9);
  EXPECT_EQ(min_i(4, 5, -9, 9, -9), -9);
  EXPECT_EQ(max1(2, 2.7, -3.9), 2);
  EXPECT_EQ(min1(2, 2.7, -3.9), -3);
  EXPECT_EQ(amax0(3, 1, 7, -2), 7.0f);
  EXPECT_EQ(amin0(1, -4), -4.0f);
  EXPECT_EQ(max_i1(2, -128, 127), 127);
  EXPECT_EQ(min_i2(2, 300, -32768), -32768);
  EXPECT_EQ(max_i64(2, std::int64_t{1} << 40, std::int64_t{-1}), std::int64_t{1} << 40);
  EXPECT_EQ(min_i64(1, std::numeric_limits<std::int64_t>::min()), std::numeric_limits<std::int64_t>::min());
  // A NaN never replaces the running value; a NaN first stays.
  EXPECT_EQ(max_d(3, 1.0, kNaN, 2.0), 2.0);
  EXPECT_TRUE(std::isnan(max_d(2, kNaN, 2.0)));
  EXPECT_EQ(min_r(3, 1.0, kNaN, -kInfinity), -std::numeric_limits<float>::infinity());
  // The zeros compare equal, so the second does not replace the first and the sign of the first
  // remains.
  EXPECT_TRUE(same_bits(max_d(2, 0.0, -0.0), 0.0));
  // An empty list gives 0.
  EXPECT_EQ(max_d(0), 0.0);
  // The short lists, read each by its own sequence, and a long one.
  EXPECT_EQ(max_d(1, -3.0), -3.0);
  EXPECT_EQ(min_d(2, 2.0, -1.0), -1.0);
  EXPECT_TRUE(std::isnan(max_d(3, kNaN, 1.0, 2.0)));
  EXPECT_EQ(max_d(4, 1.0, 4.0, kNaN, 3.0), 4.0);
  EXPECT_EQ(min_d(4, 1.0, 4.0, -kInfinity, 3.0), -kInfinity);
  EXPECT_EQ(max_r(4, 1.0, 2.0, 3.0, 4.5), 4.5f);
  EXPECT_EQ(min_i(4, 3, 2, 1, 0), 0);
  EXPECT_EQ(max_i64(3, std::int64_t{-5}, std::int64_t{7}, std::int64_t{6}), 7);
  EXPECT_EQ(max_d(9, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 9.5, 8.0), 9.5);
  EXPECT_EQ(min_i(10, 9, 8, 7, 6, 5, 4, 3, 2, -1, 0), -1);
}

// The expected values follow from x = f * 2^e with f in [0.5, 1). For 1.0 that is 0.5 * 2^1, so
// the exponent is 1 and the spacing 2^(1-24) = 2^-23. The smallest subnormal, 2^-149, is 0.5 *
// 2^-148. Zero and subnormals get the smallest normal number, 2^-126, as their spacing.
TEST(NumericIntrinsics, ModelFunctions) {
  float one = 1.0f, zero = 0.0f, tiny = std::numeric_limits<float>::denorm_min();
  EXPECT_EQ(spacing_r(&one), std::ldexp(1.0f, -23));
  EXPECT_EQ(spacing_r(&zero), std::ldexp(1.0f, -126));
  EXPECT_EQ(spacing_r(&tiny), std::ldexp(1.0f, -126));
  EXPECT_EQ(exponent_r(&one), 1);
  EXPECT_EQ(exponent_r(&zero), 0);
  EXPECT_EQ(exponent_r(&tiny), -148);
  EXPECT_EQ(fraction_r(&tiny), 0.5f);
  EXPECT_EQ(rrspacing_r(&one), 8388608.0f);

  // -6 is -0.75 * 2^3, which gives a spacing of 2^(3-53) = 2^-50. An infinity has no such form:
  // its exponent is the largest INTEGER(4) and its spacing NaN.
  double x = -6.0, big = std::numeric_limits<double>::max(), infinity = kInfinity;
  EXPECT_EQ(exponent_d(&x), 3);
  EXPECT_EQ(fraction_d(&x), -0.75);
  EXPECT_EQ(rrspacing_d(&x), 0.75 * std::ldexp(1.0, 53));
  EXPECT_EQ(spacing_d(&x), std::ldexp(1.0, -50));
  EXPECT_EQ(spacing_d(&big), std::ldexp(1.0, 971));
  EXPECT_EQ(exponent_d(&infinity), std::numeric_limits<std::int32_t>::max());
  EXPECT_TRUE(std::isnan(spacing_d(&infinity)));

  EXPECT_EQ(scale_r(1.5f, 3), 12.0f);
  // The result is the smallest subnormal, so scaling has to reach below the normal range without
  // dropping to 0.
  EXPECT_EQ(scale_d(1.0, -1074), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(scale_r(1.0f, 200), std::numeric_limits<float>::infinity());
  // Replaces the exponent and keeps the fraction: -0.75 * 2^1 = -1.5. A zero stays a zero with its
  // sign, and an infinity gives NaN.
  EXPECT_EQ(setexp_d(-6.0, 1), -1.5);
  EXPECT_TRUE(same_bits(setexp_r(-0.0f, 5), -0.0f));
  EXPECT_TRUE(std::isnan(setexp_d(kInfinity, 1)));
}

TEST(NumericIntrinsics, NearestStepsToTheNextValue) {
  // The sign of S gives the direction and its size does not matter: 2.0 moves by one step. Around
  // 1 the steps are uneven, 2^-24 toward zero and 2^-23 away from it.
  EXPECT_EQ(nearest_r(-1.0f, 1.0), -(1.0f - std::ldexp(1.0f, -24)));
  EXPECT_EQ(nearest_r(1.0f, -1.0), 1.0f - std::ldexp(1.0f, -24));
  EXPECT_EQ(nearest_r(1.0f, 2.0), 1.0f + std::ldexp(1.0f, -23));
  // Zero steps to the smallest subnormal with the sign of S.
  EXPECT_TRUE(same_bits(nearest_r(0.0f, -1.0), -std::numeric_limits<float>::denorm_min()));
  EXPECT_TRUE(same_bits(nearest_d(-0.0, 1.0), std::numeric_limits<double>::denorm_min()));
  // The smallest normal number steps down to the largest subnormal.
  double smallest_normal = std::numeric_limits<double>::min();
  EXPECT_EQ(nearest_d(smallest_normal, -1.0), smallest_normal - std::numeric_limits<double>::denorm_min());
  // HUGE steps to infinity; an infinity stays outward and steps back inward.
  float huge = std::numeric_limits<float>::max(), infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(nearest_r(huge, 1.0), infinity);
  EXPECT_EQ(nearest_r(infinity, 1.0), infinity);
  EXPECT_EQ(nearest_r(-infinity, -1.0), -infinity);
  // The step back from infinity lands on the largest finite number, the reverse of the step from
  // HUGE above.
  EXPECT_EQ(nearest_r(infinity, -1.0), huge);
  EXPECT_TRUE(std::isnan(nearest_d(kNaN, 1.0)));
  // A NaN S counts as negative.
  EXPECT_LT(nearest_d(1.0, kNaN), 1.0);
}

TEST(NumericIntrinsics, ActiveProcesses) { EXPECT_EQ(for_active_processes(), 1); }

}  // namespace
}  // namespace zandor
