// sinh, cosh and tanh of REAL(8), to within a hair of half an ulp.  With
// |x| = a + r, a a multiple of ln 2 / 64 and |r| <= ln 2 / 128, they come
// from e^a and e^-a (a table and a power of two each) and the short series
// of sinh r and cosh r: sinh |x| = sinh a cosh r + cosh a sinh r, cosh |x| =
// cosh a cosh r + sinh a sinh r.  The leading terms are formed exactly and the
// rest carried beside them, so that the result is rounded once.  The C
// library's own functions are off by up to 2 ulps.
#include "intrinsics/hyperbolic_functions.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "intrinsics/exact_arithmetic.h"

namespace zandor::intrinsics {
namespace {

// 2^(j/64) for j = 0 to 63, each as a double and its correction.
constexpr Split kPowersOfTwo[64] = {
    {0x1p+0, 0x0p+0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92dep+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80dp-59},
    {0x1.486a2b5c13cdp+0, 0x1.3c1a3b69062fp-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e5p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f09p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6bp-54},
    {0x1.f50765b6e454p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};

constexpr double kStepsPerUnit = 0x1.71547652b82fep+6;  // 64 / ln 2
// ln 2 / 64 in two parts; the first has 36 significant bits, so that its
// product with any step count below 2^17 is exact.
constexpr double kStepHigh = 0x1.62e42fefap-7;
constexpr double kStepLow = 0x1.cf79abc9e3b3ap-46;

// 2^m for -1022 <= m <= 1023.
double power_of_two(int m) { return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + m) << 52); }

// y = k ln2/64 + r + r_low for 0 <= y <= 711, r exact, and e^(k ln2/64) =
// 2^(k/64) as a table entry scaled; sinh and cosh of r + r_low less their
// leading terms r and 1.
struct Reduction {
  int k;
  double r;
  double sinh_rest;  // sinh(r + r_low) - r
  double cosh_rest;  // cosh(r + r_low) - 1
};
[[gnu::always_inline]] inline Reduction reduce(double y) {
  // k = y 64/ln2 rounded, taken from the low bits of the sum with 1.5 * 2^52.
  constexpr double kShifter = 0x1.8p52;
  double shifted = y * kStepsPerUnit + kShifter;
  int k = static_cast<int>(std::bit_cast<std::uint64_t>(shifted));
  double steps = shifted - kShifter;
  double r = y - steps * kStepHigh;  // exact
  double r_low = -(steps * kStepLow);
  // |r| <= 2^-7.5: the terms kept reach 2^-60 of r and 1, grouped (Estrin)
  // to keep the chain of dependent steps short.
  double r2 = r * r, r4 = r2 * r2;
  double odd = r * r2 * ((1.0 / 6 + r2 * (1.0 / 120)) + r4 * (1.0 / 5040));
  double even = r2 * ((0.5 + r2 * (1.0 / 24)) + r4 * (1.0 / 720));
  // r_low (up to 2^-29) moves them by r_low cosh r and r_low (sinh r + r_low / 2).
  return {k, r, odd + r_low * (1 + even), even + r_low * (r + odd + 0.5 * r_low)};
}

// 2^(k/64) for an integer k, as a double and its correction.
[[gnu::always_inline]] inline Split power_of_two_step(int k) {
  const Split& t = kPowersOfTwo[k & 63];
  double scale = power_of_two(k >> 6);
  return {t.hi * scale, t.lo * scale};
}

// Beyond this e^-|x| is below 2^-63 of e^|x|: sinh and cosh are e^|x| / 2.
constexpr double kOneSided = 22;
// Beyond this e^|x| / 2 overflows.
constexpr double kOverflow = 711;

// e^y / 2 for kOneSided < y: e^y = 2^(k/64) (1 + r + sinh_rest + cosh_rest),
// rounded once at a scale that cannot overflow, then scaled (in two steps
// near the top of the range, where 2^(k/64) itself would overflow).
double half_exponential(double y) {
  if (y > kOverflow) return HUGE_VAL;
  Reduction p = reduce(y);
  const Split& t = kPowersOfTwo[p.k & 63];
  double sum = t.hi + (t.hi * p.r + (t.hi * (p.sinh_rest + p.cosh_rest) + t.lo * (1 + p.r)));
  return sum * power_of_two((p.k >> 6) - 2) * 2.0;
}

// Below this sinh(x) and tanh(x) round to x.
constexpr double kTiny = 0x1p-28;

// e^a and e^-a for y <= kOneSided, a = k ln2/64, as their sum and their
// difference, each exact as a double and an error, with the corrections of
// the table entries beside: for small a the difference cancels.
struct Exponentials {
  Reduction p;
  Split sum;
  double sum_low;
  Split difference;
  double difference_low;
};
[[gnu::always_inline]] inline Exponentials exponentials(double y) {
  Reduction p = reduce(y);
  Split a = power_of_two_step(p.k), b = power_of_two_step(-p.k);
  Split sum = two_sum(a.hi, b.hi), difference = two_sum(a.hi, -b.hi);
  return {p, sum, sum.lo + a.lo + b.lo, difference, difference.lo + (a.lo - b.lo)};
}

// 2 sinh y = (e^a - e^-a)(1 + cosh_rest) + (e^a + e^-a)(r + sinh_rest): the
// product (e^a + e^-a) r is formed exactly, since it too may cancel the
// difference.
[[gnu::always_inline]] inline Split twice_sinh(double y) {
  Exponentials e = exponentials(y);
  Split product = two_product(e.sum.hi, e.p.r);
  Split lead = two_sum(e.difference.hi, product.hi);
  return {lead.hi, lead.lo + e.difference_low + product.lo + e.sum_low * e.p.r + e.difference.hi * e.p.cosh_rest +
                       e.sum.hi * e.p.sinh_rest};
}

// 2 cosh y = (e^a + e^-a)(1 + cosh_rest) + (e^a - e^-a)(r + sinh_rest).
[[gnu::always_inline]] inline Split twice_cosh(double y) {
  Exponentials e = exponentials(y);
  return {e.sum.hi, e.sum_low + e.sum.hi * e.p.cosh_rest + e.difference.hi * (e.p.r + e.p.sinh_rest)};
}

// Below this tanh comes from its series, x + x^3 P(x^2) to x^23 (the
// terms left out stay below 2^-63 of x); beyond, from e^-2|x|.
constexpr double kTangentSeries = 0.25;
// The coefficients of x^3 to x^23.
constexpr double kTangentTerms[11] = {
    -0x1.5555555555555p-2, 0x1.1111111111111p-3, -0x1.ba1ba1ba1ba1cp-5, 0x1.664f4882c10fap-6,
    -0x1.226e355e6c23dp-7, 0x1.d6d3d0e157de0p-9, -0x1.7da36452b75e3p-10, 0x1.3558248036744p-11,
    -0x1.f57d7734d1664p-13, 0x1.967e18afcafadp-14, -0x1.497d8eea25259p-15,
};

// tanh x - x for |x| <= kTangentSeries, the powers grouped (Estrin) to keep
// the chain of dependent steps short.
double tangent_series_part(double x) {
  const double* c = kTangentTerms;
  double w = x * x, w2 = w * w, w4 = w2 * w2;
  double low = (c[0] + c[1] * w) + (c[2] + c[3] * w) * w2;
  double middle = (c[4] + c[5] * w) + (c[6] + c[7] * w) * w2;
  double high = (c[8] + c[9] * w) + c[10] * w2;
  return x * w * (low + (middle + high * w4) * w4);
}

}  // namespace

double hyperbolic_sine(double x) {
  double y = std::fabs(x);
  if (!(y >= kTiny)) return x;  // zero, tiny, NaN
  double magnitude;
  if (y > kOneSided) {
    magnitude = half_exponential(y);
  } else {
    Split twice = twice_sinh(y);
    magnitude = 0.5 * (twice.hi + twice.lo);
  }
  return std::copysign(magnitude, x);
}

double hyperbolic_cosine(double x) {
  double y = std::fabs(x);
  if (std::isnan(y)) return y;
  if (y > kOneSided) return half_exponential(y);
  Split twice = twice_cosh(y);
  return 0.5 * (twice.hi + twice.lo);
}

double hyperbolic_tangent(double x) {
  double y = std::fabs(x);
  if (!(y >= kTiny)) return x;
  if (y > kOneSided) return std::copysign(1.0, x);
  if (y <= kTangentSeries) return x + tangent_series_part(x);
  // tanh y = (1 - u) / (1 + u) with u = e^-2y = 2^(-k/64) (1 - r - sinh_rest +
  // cosh_rest), below 0.61: 1 - u and 1 + u lose nothing.
  Reduction p = reduce(2 * y);
  Split b = power_of_two_step(-p.k);
  double tail = b.hi * (p.cosh_rest - p.sinh_rest - p.r) + b.lo * (1 - p.r);
  Split one_minus = fast_two_sum(1.0, -b.hi);
  Split one_plus = fast_two_sum(1.0, b.hi);
  Split t = divide({one_minus.hi, one_minus.lo - tail}, fast_two_sum(one_plus.hi, one_plus.lo + tail));
  return std::copysign(t.hi + t.lo, x);
}

}  // namespace zandor::intrinsics
