/*
 * Compares the math entry points with long double references, hand-computed values and expected
 * report texts. Real functions take their arguments by address, the power and division functions
 * by value. A COMPLEX(8) value travels as an image, packed by c8 and unpacked by
 * qelvmdd_complex8_of before its parts are compared. Calls that report a condition end their
 * process, so they run in a child whose exit status and standard error are examined. Some tests
 * also require current_math_function() to be 0 after normal returns, since that context outlives a
 * call.
 */
#include "qelvmdd/math_intrinsics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "diagnostics/math_context.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::ChildResult;
using testing::run_in_child;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

qelvmdd_complex8_image c8(float re, float im) { return qelvmdd_image_of({re, im}); }

// Exact comparison of both parts. It does not tell 0 from -0, so the expected zeros below say
// nothing about their sign.
void expect_complex(qelvmdd_complex8_image image, float re, float im) {
  qelvmdd_complex8 z = qelvmdd_complex8_of(image);
  EXPECT_EQ(z.re, re);
  EXPECT_EQ(z.im, im);
}
// The tolerance is absolute near zero and relative for large values: 1e-15 around an expected 0,
// 1.7e-14 around an expected 16.
void expect_near_complex(const qelvmdd_complex16& z, double re, double im) {
  EXPECT_NEAR(z.re, re, 1e-15 * (1 + std::fabs(re)));
  EXPECT_NEAR(z.im, im, 1e-15 * (1 + std::fabs(im)));
}

// The body has to end the process itself through the report. An exit status keeps the low eight
// bits of the number, so 710 is seen as 198 and 679 as 167. The text must match in full, with its
// CR LF ending.
void expect_report(const std::function<void()>& body, int number, const char* text) {
  ChildResult child = run_in_child(body);
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, number & 0xFF) << text;
  EXPECT_EQ(child.standard_error, "zandor: severe (" + std::to_string(number) + "): " + text + "\r\n");
}

// Distance from `value` to the reference in units in the last place of the
// kind R, the reference taken in long double.
template <class R>
double ulps(R value, long double reference) {
  if (std::isnan(value) && std::isnan(reference)) return 0;
  // Handles zeros and equal infinities first: ilogb has no usable exponent for them, and infinity
  // minus infinity would be NaN.
  if (value == reference) return 0;
  int exponent = std::ilogb(static_cast<R>(reference));
  // Stops the unit from shrinking below the spacing of subnormals. For double the lowest exponent
  // is -1022, which gives 2^-1074; a reference of 1.5 has exponent 0 and the unit 2^-52.
  int lowest = std::numeric_limits<R>::min_exponent - 1;
  long double ulp = std::ldexp(1.0L, std::max(exponent, lowest) - (std::numeric_limits<R>::digits - 1));
  return static_cast<double>(std::fabs(static_cast<long double>(value) - reference) / ulp);
}

// Samples 2000 arguments per function and keeps the worst error of both kinds, so that a failure
// names the function once instead of once per argument.
TEST(MathIntrinsics, RealFunctionsAgreeWithTheExtendedReference) {
  struct Function {
    const char* name;
    float (*single)(const float*);
    double (*twin)(const double*);
    long double (*reference)(long double);
    double low, high;
    double bound;  // for REAL(8), in ulps
  };
#if defined(_WIN32)
  constexpr double kTanBound = 2;  // Windows host: the C run-time's tan is within 2 ulps
#else
  constexpr double kTanBound = 1;
#endif
  // The ranges keep REAL(4) results finite: exp and cosh stop at 80, where e^80 is about 5.5e34
  // against a largest float of 3.4e38. The ranges of log and log10 start at 0, where equal
  // infinities count as zero error.
  const Function functions[] = {
      {"acos", acos_r, acos_d, acosl, -1, 1, 1},   {"asin", asin_r, asin_d, asinl, -1, 1, 1},
      {"atan", atan_r, atan_d, atanl, -50, 50, 1}, {"cos", cos_r, cos_d, cosl, -100, 100, 1},
      {"cosh", cosh_r, cosh_d, coshl, -80, 80, 1}, {"exp", exp_r, exp_d, expl, -80, 80, 1},
      {"log", log_r, log_d, logl, 0, 1e6, 1},      {"log10", log10_r, log10_d, log10l, 0, 1e6, 1},
      {"sin", sin_r, sin_d, sinl, -100, 100, 1},   {"sinh", sinh_r, sinh_d, sinhl, -80, 80, 1},
      {"sqrt", sqrt_r, sqrt_d, sqrtl, 0, 1e9, 1},  {"tan", tan_r, tan_d, tanl, -10, 10, kTanBound},
      {"tanh", tanh_r, tanh_d, tanhl, -20, 20, 1},
  };
  std::mt19937_64 random(34);
  for (const Function& f : functions) {
    std::uniform_real_distribution<double> argument(f.low, f.high);
    double worst_single = 0, worst_double = 0;
    for (int i = 0; i < 2000; ++i) {
      double x = argument(random);
      float xs = static_cast<float>(x);
      // The reference gets the narrowed xs, not x; otherwise the rounding of the argument to float
      // would be charged to the function.
      worst_single = std::max(worst_single, ulps(f.single(&xs), f.reference(xs)));
      worst_double = std::max(worst_double, ulps(f.twin(&x), f.reference(x)));
    }
    // REAL(4) is computed in double and rounded once: within half an ulp
    // and the double's own error.
    EXPECT_LE(worst_single, 0.501) << f.name;
    EXPECT_LE(worst_double, f.bound) << f.name;
  }
  // The point (-1, 1) lies in the second quadrant, so the angle is 3*pi/4, which a plain atan(y/x)
  // would miss.
  float y = 1, x = -1;
  EXPECT_FLOAT_EQ(atan2_r(&y, &x), static_cast<float>(3 * std::atan(1.0)));
  // The sign of a zero y picks the side of the cut along the negative axis: -0.0 gives -pi where
  // +0.0 would give +pi.
  double yd = -0.0, xd = -1;
  EXPECT_EQ(atan2_d(&yd, &xd), -std::acos(-1.0));
  double minus_one = -1;
  EXPECT_TRUE(std::isnan(sqrt_d(&minus_one)));  // no report from the real entries
}

TEST(MathIntrinsics, HyperbolicFunctionsAtTheEdges) {
  struct Case {
    double x, sinh, cosh, tanh;
  };
  const double max = std::numeric_limits<double>::max();
  // At -710.4 the result 1.67e308 still fits although e^710.4 does not, so halving a finished
  // exponential would give infinity too early; at 711 the result itself overflows. For tiny x,
  // sinh and tanh return x, down to the smallest subnormal. At 22.5 tanh differs from 1 by about
  // 6e-20 and rounds to 1.
  const Case cases[] = {
      {0.0, 0.0, 1.0, 0.0},
      {1e-300, 1e-300, 1.0, 1e-300},
      {4.9e-324, 4.9e-324, 1.0, 4.9e-324},
      {22.5, 2955261031.5116453, 2955261031.5116453, 1.0},
      {-710.4, -1.6663642832806496e308, 1.6663642832806496e308, -1.0},
      {711.0, kInfinity, kInfinity, 1.0},
      {-1e300, -kInfinity, kInfinity, -1.0},
      {kInfinity, kInfinity, kInfinity, 1.0},
      {-kInfinity, -kInfinity, kInfinity, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x);
    EXPECT_EQ(sinh_d(&c.x), c.sinh);
    EXPECT_EQ(cosh_d(&c.x), c.cosh);
    EXPECT_EQ(tanh_d(&c.x), c.tanh);
  }
  // The argument is about ln(2 * max), the edge of the finite range; an infinite result would fail
  // the comparison. The temporary array supplies an address that lasts until the end of the full
  // expression.
  EXPECT_LE(cosh_d(std::array<double, 1>{710.4758600739439}.data()), max);
  double minus_zero = -0.0, nan = std::numeric_limits<double>::quiet_NaN();
  // Needs signbit because -0.0 == 0.0 would hide a lost sign.
  EXPECT_TRUE(std::signbit(sinh_d(&minus_zero)));
  EXPECT_TRUE(std::signbit(tanh_d(&minus_zero)));
  EXPECT_TRUE(std::isnan(sinh_d(&nan)) && std::isnan(cosh_d(&nan)) && std::isnan(tanh_d(&nan)));
}

// The hyperbolic functions and log10 are the library's own, rounded once:
// within a hair of half an ulp where their paths meet and where they cancel.
TEST(MathIntrinsics, OwnFunctionsRoundOnceAcrossTheirPaths) {
  std::vector<double> hyperbolic, logarithm;
  const double step = std::log(2.0) / 128;  // where the reduction changes its step
  for (int k = 1; k < 65000; k += 37) {  // up to 704
    // Tries the point itself and a neighbour on either side, so both choices of the reduction are
    // used around it.
    for (double d : {-1e-9, 0.0, 1e-9}) hyperbolic.push_back(k * step + d);
  }
  for (double x = 0x1p-30; x < 30; x *= 1.01) hyperbolic.push_back(x);
  for (double d = -1e-6; d <= 1e-6; d += 1e-8) hyperbolic.push_back(0.25 + d);  // tanh's series ends
  // Close to 1 the logarithm is close to 0, where cancellation costs the most relative accuracy.
  // The smallest d vanish in the sum: 1 + 2^-60 is 1, whose logarithm must be exactly 0.
  for (double d = 0x1p-60; d < 0.01; d *= 1.3) logarithm.insert(logarithm.end(), {1 + d, 1 - d});
  // Starts at the smallest subnormal. Rounding to whole multiples of it does not stall the growth:
  // 1, 2, 3, 5 and so on.
  for (double x = 0x1p-1074; x < 1e300; x *= 1.7) logarithm.push_back(x);
  double worst = 0;
  for (double x : hyperbolic) {
    for (double y : {x, -x}) {
      long double ly = y;
      worst = std::max({worst, ulps(sinh_d(&y), sinhl(ly)), ulps(cosh_d(&y), coshl(ly)), ulps(tanh_d(&y), tanhl(ly))});
    }
    // The maximum is carried over from one x to the next, so after a first failure the later ones
    // fail as well; the first x printed is the one to look at.
    EXPECT_LE(worst, 0.6) << x;
  }
  for (double x : logarithm) {
    EXPECT_LE(ulps(log10_d(&x), log10l(static_cast<long double>(x))), 0.6) << x;
  }
  // Powers of ten give their exponent; the C library's results off the domain.
  for (int n = -307; n <= 308; ++n) {
    // Parsing the decimal text gives the double nearest to the power, where repeated
    // multiplication by ten would gather rounding errors. The range stays clear of subnormals and
    // of overflow.
    double x = std::stod("1e" + std::to_string(n));
    EXPECT_EQ(log10_d(&x), n);
  }
  double zero = 0, minus = -1, infinity = kInfinity, nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(log10_d(&zero), -kInfinity);
  EXPECT_TRUE(std::isnan(log10_d(&minus)));
  EXPECT_EQ(log10_d(&infinity), kInfinity);
  EXPECT_TRUE(std::isnan(log10_d(&nan)));
}

// Covers the forms that return an image and those that store through a pointer, with real and
// complex operands of both kinds mixed. Most quotients are small exact numbers, for instance (4 +
// 2i) / 2i = 1 - 2i and 1 / (1 + i) = 0.5 - 0.5i.
TEST(MathIntrinsics, ComplexDivision) {
  expect_complex(cdivc(c8(1, 1), c8(1, 1)), 1, 0);
  expect_complex(cdivc(c8(1, 0), c8(0, 1)), 0, -1);
  expect_complex(rdivc(2, c8(0, 2)), 0, -1);
  expect_complex(creciprocal(c8(0, -4)), 0, 0.25f);
  // Reused as the destination of the calls below. In the first of them the sum of the squares of
  // the divisor's parts would be 2e600, far beyond REAL(8).
  qelvmdd_complex16 result{};
  // Smith's method keeps the huge divisor from overflowing.
  EXPECT_EQ(dcdivdc(&result, {1e300, 1e300}, {1e300, 1e300}), &result);
  expect_near_complex(result, 1, 0);
  dpdivdc(&result, 3, {0, 3});
  expect_near_complex(result, 0, -1);
  cdivdc(&result, c8(4, 2), {2, 0});
  expect_near_complex(result, 2, 1);
  dcdivc1(&result, {4, 2}, c8(0, 2));
  expect_near_complex(result, 1, -2);
  dpdivc1(&result, 1, c8(1, 1));
  expect_near_complex(result, 0.5, -0.5);
  qelvmdd_complex8 stored{};
  EXPECT_EQ(cdivc1(&stored, c8(6, 0), c8(3, 0)), &stored);
  EXPECT_EQ(stored.re, 2.0f);
  rdivc1(&stored, 1, c8(2, 0));
  EXPECT_EQ(stored.re, 0.5f);
  dcreciprocal(&result, {0, 0.5});
  expect_near_complex(result, 0, -2);
  // Division by zero is not diagnosed.
  qelvmdd_complex8 by_zero = qelvmdd_complex8_of(cdivc(c8(1, 0), c8(0, 0)));
  // Asks for at least one part that is not finite and leaves open which one, and whether it is an
  // infinity or a NaN.
  EXPECT_FALSE(std::isfinite(by_zero.re) && std::isfinite(by_zero.im));
}

TEST(MathIntrinsics, ComplexElementaryFunctions) {
  // The expected roots are the principal ones, with a real part that is not negative: (1 - i)**2 =
  // -2i, and -4 has the root 2i.
  qelvmdd_complex8 minus_four{-4, 0}, minus_two_i{0, -2};
  expect_complex(sqrt_c(&minus_four), 0, 2);
  expect_complex(sqrt_c(&minus_two_i), 1, -1);
  qelvmdd_complex16 result{}, z{3, 4};
  sqrt_dc(&result, &z);
  expect_near_complex(result, 2, 1);
  qelvmdd_complex16 huge{-1e308, 1e308};
  sqrt_dc(&result, &huge);
  EXPECT_TRUE(std::isfinite(result.re) && std::isfinite(result.im));
  // Squaring the root must give back the real part to about 1e-15 relative. The modulus, 1.41e308,
  // is representable, but neither the sum of the squared parts nor the modulus plus 1e308 is.
  EXPECT_NEAR(result.re * result.re - result.im * result.im, -1e308, 1e293);

  const double pi = std::acos(-1.0);
  qelvmdd_complex16 half_pi_i{0, pi / 2};
  exp_dc(&result, &half_pi_i);
  expect_near_complex(result, 0, 1);
  // A negative real number with a +0 imaginary part has the argument +pi, and ln(e) gives the real
  // part 1.
  qelvmdd_complex16 minus_e{-std::exp(1.0), 0};
  log_dc1(&result, &minus_e);
  expect_near_complex(result, 1, pi);
  qelvmdd_complex16 w{1, 1};
  cos_dc(&result, &w);
  expect_near_complex(result, std::cos(1.0) * std::cosh(1.0), -std::sin(1.0) * std::sinh(1.0));
  sin_dc1(&result, &w);
  expect_near_complex(result, std::sin(1.0) * std::cosh(1.0), std::cos(1.0) * std::sinh(1.0));

  // The COMPLEX(8) forms all agree, and the announced ones leave no context.
  qelvmdd_complex8 v{0.5f, -1.25f}, one{}, seventy_seven{};
  using Plain = qelvmdd_complex8_image (*)(const qelvmdd_complex8*);
  using Stored = qelvmdd_complex8* (*)(qelvmdd_complex8*, const qelvmdd_complex8*);
  // Ties together the entry points of one function: one returns the image, the others store
  // through a pointer. The comparisons in the loop are exact, so the forms must agree to the last
  // bit.
  struct Forms {
    Plain plain;
    Stored one, seventy_seven;
  };
  for (Forms f : {Forms{cos_c, cos_c1, cos_c77}, Forms{sin_c, sin_c1, sin_c77}, Forms{exp_c, exp_c1, exp_c77},
                  Forms{log_c, log_c1, log_c77}, Forms{sqrt_c, sqrt_c1, sqrt_c77}}) {
    qelvmdd_complex8 plain = qelvmdd_complex8_of(f.plain(&v));
    EXPECT_EQ(f.one(&one, &v), &one);
    f.seventy_seven(&seventy_seven, &v);
    EXPECT_EQ(plain.re, one.re);
    EXPECT_EQ(plain.im, one.im);
    EXPECT_EQ(plain.re, seventy_seven.re);
    EXPECT_EQ(plain.im, seventy_seven.im);
    // Fails if a call in this round left its function recorded.
    EXPECT_EQ(math::current_math_function(), 0);
  }
  // The logarithm of zero: the plain form gives -infinity, the announced
  // form reports.
  qelvmdd_complex8 zero{0, 0};
  expect_complex(log_c(&zero), -std::numeric_limits<float>::infinity(), 0);
  // Runs in a child because the report ends the process. Its status 3 and its text do not follow
  // the pattern of expect_report, so they are spelled out here.
  ChildResult child = run_in_child([] {
    qelvmdd_complex16 zero16{0, 0}, out{};
    log_dc1(&out, &zero16);
  });
  EXPECT_EQ(child.exit_status, 3);
  EXPECT_EQ(child.standard_error, "\r\nrun-time error M6201: MATH\r\n- clog: DOMAIN error\r\n");
}

TEST(MathIntrinsics, IntegerPowers) {
  const std::int32_t low = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t base, n, power;
  };
  // The lowest exponent cannot be negated in 32 bits, yet 1 to that power must be 1. 2**(-1) is
  // 1/2 truncated to 0. 3**19 is the largest power of 3 that fits, and (-2)**31 fits exactly
  // although 2**31 does not.
  const Case cases[] = {{-1, -3, -1}, {-1, -4, 1},  {1, low, 1},  {2, -1, 0},          {0, 0, 1}, {0, 5, 0},
                        {3, 19, 1162261467}, {-2, 31, low}, {2, 30, 1 << 30}, {-1, std::numeric_limits<std::int32_t>::max(), -1}};
  for (const Case& c : cases) EXPECT_EQ(ipowi(c.base, c.n), c.power) << c.base << "**" << c.n;
  EXPECT_EQ(ipowi_e(5, 0), 1);
  // INTEGER(8) wraps modulo 2^64.
  std::uint64_t wrapped = 1;
  // Computes the expected value in unsigned arithmetic, where wrapping is defined. 3^41 is about
  // 3.6e19 and 2^64 about 1.8e19, so the product does wrap.
  for (int i = 0; i < 41; ++i) wrapped *= 3;
  EXPECT_EQ(i64powi64(3, 41), static_cast<std::int64_t>(wrapped));
  EXPECT_EQ(i64powi64(-1, std::numeric_limits<std::int64_t>::min()), 1);
  // 2^63 is one past the largest INTEGER(8) and wraps to the lowest value, while the 32-bit form
  // reports the corresponding 2**31 below.
  EXPECT_EQ(i64powi64(2, 63), std::numeric_limits<std::int64_t>::min());

  expect_report([] { ipowi(2, 31); }, 165, "Program Exception - integer overflow");
  expect_report([] { ipowi(-3, 21); }, 165, "Program Exception - integer overflow");
  expect_report([] { ipowi(0, -1); }, 710, "Integer zero raised to a negative power");
  expect_report([] { i64powi64(0, -2); }, 710, "Integer zero raised to a negative power");
  // ipowi_e reports 0**0, for which ipowi gave 1 above.
  expect_report([] { ipowi_e(0, 0); }, 711, "Integer zero raised to zeroth power");
  expect_report([] { i64powi64_e(0, 0); }, 711, "Integer zero raised to zeroth power");
}

TEST(MathIntrinsics, RealBasesToIntegerPowers) {
  // An exponent of -2^31 has no positive counterpart in 32 bits; the result still has to underflow
  // to 0.
  EXPECT_EQ(fpowi(2.0f, std::numeric_limits<std::int32_t>::min()), 0.0f);
  EXPECT_EQ(fpowi(-2.0f, 3), -8.0f);
  EXPECT_EQ(fpowi(0.0f, 0), 1.0f);
  EXPECT_EQ(fpowi64(0.5f, -3), 8.0f);
  EXPECT_EQ(dpowi(2.0, -2), 0.25);
  // The exponent is even, so the sign of the base disappears, and 0.5 to a huge negative power
  // overflows to +infinity.
  EXPECT_EQ(dpowi64(-0.5, std::numeric_limits<std::int64_t>::min()), kInfinity);
  EXPECT_EQ(dpowi(1.5, 20), 3486784401.0 / 1048576.0);  // every product exact
  // Exact as well: 10^22 = 2^22 * 5^22, and 5^22, about 2.4e15, fits in 53 bits.
  EXPECT_EQ(dpowi(10.0, 22), 1e22);
  EXPECT_EQ(fpowi_e(0.0f, 3), 0.0f);
  EXPECT_EQ(dpowi_e(-0.0, 3), 0.0);
  EXPECT_EQ(fpowi64_e(3.0f, 2), 9.0f);

  expect_report([] { fpowi(0.0f, -1); }, 696, "Real zero raised to negative power");
  // A negative zero base counts as zero and gives the same report.
  expect_report([] { dpowi64(-0.0, -7); }, 696, "Real zero raised to negative power");
  expect_report([] { dpowi_e(0.0, -1); }, 696, "Real zero raised to negative power");
  expect_report([] { fpowi_e(0.0f, 0); }, 695, "Real zero raised to zeroth power");
  expect_report([] { fpowi64_e(0.0f, 0); }, 695, "Real zero raised to zeroth power");
}

// Expected values follow from short products: (1 + i)**2 = 2i, so (1 + i)**8 = (2i)**4 = 16;
// (-i)**3 = i, so (-i)**(-3) = 1/i = -i.
TEST(MathIntrinsics, ComplexBasesToIntegerPowers) {
  expect_complex(cpowi(c8(0, 1), 2), -1, 0);
  expect_complex(cpowi(c8(0, 0), 0), 1, 0);
  expect_complex(cpowi64(c8(0, 2), -2), -0.25f, 0);
  expect_complex(cpowi(c8(1, 0), std::numeric_limits<std::int32_t>::min()), 1, 0);
  qelvmdd_complex16 result{};
  dcpowi(&result, {1, 1}, 8);
  expect_near_complex(result, 16, 0);
  dcpowi641(&result, {0, -1}, -3);
  expect_near_complex(result, 0, -1);
  qelvmdd_complex8 stored{};
  cpowi1(&stored, c8(2, 0), 10);
  EXPECT_EQ(stored.re, 1024.0f);
  EXPECT_EQ(math::current_math_function(), 0);

  expect_report([] { cpowi(c8(0, 0), -1); }, 679, "Complex zero raised to negative power");
  expect_report([] { qelvmdd_complex16 out; dcpowi64(&out, {0, 0}, -5); }, 679,
                "Complex zero raised to negative power");
}

TEST(MathIntrinsics, RealAndComplexPowers) {
  // Compared with the double root: a result rounded to REAL(4) would differ, so the power must
  // keep its REAL(8) precision.
  EXPECT_EQ(rpowr(2.0f, 0.5f), std::sqrt(2.0));
  EXPECT_EQ(dpowd(2.0, 10.0), 1024.0);
  // A negative base with a fractional exponent yields NaN and no report.
  EXPECT_TRUE(std::isnan(dpowd(-8.0, 1.0 / 3)));
  EXPECT_EQ(ipowr(9, 0.5f), 3.0);
  EXPECT_EQ(ipowd(2, -1.0), 0.5);

  // For a zero base the real part of the exponent decides: exponent 0 gives 1, a positive real
  // part gives 0 even with an imaginary part of -1, and a negative one is reported at the end of
  // this test.
  expect_complex(cpowc(c8(0, 0), c8(0, 0)), 1, 0);
  expect_complex(cpowc(c8(0, 0), c8(2, -1)), 0, 0);
  qelvmdd_complex16 result{};
  dcpowdc(&result, {0, 1}, {2, 0});
  expect_near_complex(result, -1, 0);
  // i ** i = e^(-pi/2).
  dcpowdc1(&result, {0, 1}, {0, 1});
  expect_near_complex(result, std::exp(-std::acos(-1.0) / 2), 0);
  dpowdc(&result, 4, {0.5, 0});
  expect_near_complex(result, 2, 0);
  // The principal root again: (-4)**0.5 is 2i, not -2i.
  dcpowd(&result, {-4, 0}, 0.5);
  expect_near_complex(result, 0, 2);
  cpowdc1(&result, c8(2, 0), {3, 0});
  expect_near_complex(result, 8, 0);
  dcpowc1(&result, {2, 0}, c8(-1, 0));
  expect_near_complex(result, 0.5, 0);
  dpowc1(&result, 2, c8(2, 0));
  expect_near_complex(result, 4, 0);
  qelvmdd_complex8 stored{};
  fpowc1(&stored, 2, c8(3, 0));
  EXPECT_FLOAT_EQ(stored.re, 8);
  cpowc1(&stored, c8(0, 2), c8(2, 0));
  EXPECT_FLOAT_EQ(stored.re, -4);
  // Complex to a real power: z itself for 1, (1, 0) for 0, also for a zero z.
  cpowf1(&stored, c8(0.1f, 0.3f), 1);
  // Exact equality is intended: a detour through logarithm and exponential could change the last
  // bits of 0.1 and 0.3.
  EXPECT_EQ(stored.re, 0.1f);
  EXPECT_EQ(stored.im, 0.3f);
  cpowd1(&result, c8(0, 0), 0);
  expect_near_complex(result, 1, 0);
  EXPECT_EQ(math::current_math_function(), 0);

  expect_report([] { cpowc(c8(0, 0), c8(-1, 0)); }, 679, "Complex zero raised to negative power");
  expect_report([] { qelvmdd_complex8 out; cpowf1(&out, c8(0, 0), -0.5f); }, 679,
                "Complex zero raised to negative power");
}

}  // namespace
}  // namespace zandor
