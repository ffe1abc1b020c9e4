// sinh, cosh and tanh of REAL(8), to within a hair of half an ulp: e^|x|
// and e^|x| - 1 are formed with about 60 significant bits (a double and a
// correction), and the functions from them with the corrections carried, so
// that the result is rounded once.  The C library's own functions are off
// by up to 2 ulps.
#include "intrinsics/hyperbolic_functions.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace zandor::intrinsics {
namespace {

// A value and its correction: hi + lo, |lo| far below an ulp of hi.
struct Split {
  double hi;
  double lo;
};

// a + b exactly.
[[gnu::always_inline]] inline Split two_sum(double a, double b) {
  double s = a + b;
  double b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

// a * b exactly (Dekker's product, without a fused multiply-add).
[[gnu::always_inline]] inline Split two_product(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  double p = a * b;
  double ta = kSplitter * a, tb = kSplitter * b;
  double a_hi = ta - (ta - a), a_lo = a - a_hi;
  double b_hi = tb - (tb - b), b_lo = b - b_hi;
  return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

// n / d for a divisor with its correction; the quotient with its own (one
// division: the remainder of the first quotient corrects it).
[[gnu::always_inline]] inline Split divide(Split n, Split d) {
  double inverse = 1 / d.hi;
  double q = n.hi * inverse;
  Split p = two_product(q, d.hi);
  return {q, ((n.hi - p.hi) - p.lo + n.lo - q * d.lo) * inverse};
}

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

// e^y for 0 <= y <= 711 as 2^scale * (lead + next + rest): y = (64 scale + j)
// ln2/64 + r with |r| <= ln2/128, e^y = 2^scale 2^(j/64) (1 + q), q = e^r - 1.
// The product 2^(j/64) q is split exactly when ExactNext: e^y - 1 below 0.5
// needs it, e^y itself does not.
struct Exponential {
  double lead;  // 2^(j/64), exact
  double next;  // 2^(j/64) q
  double rest;  // everything else
  int scale;
};
template <bool ExactNext>
[[gnu::always_inline]] inline Exponential exponential_parts(double y) {
  int k = static_cast<int>(y * kStepsPerUnit + 0.5);
  double r = y - k * kStepHigh;  // exact
  double r_low = -(k * kStepLow);
  // e^r - 1 = r + r^2/2 + r^3 (1/6 + r/24 + ...), the sum of the first two
  // terms exactly (r^2 itself is below 2^-15, so its rounding is far below
  // what is kept); r_low (up to 2^-30) multiplies e^r: q = that + r_low (e^r
  // + r_low / 2).
  double square = r * r;
  double cube = r * square * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720 + r * (1.0 / 5040)))));
  Split q = two_sum(r, 0.5 * square);
  double q_low = q.lo + cube + r_low * (1 + q.hi + cube + 0.5 * r_low);
  const Split& t = kPowersOfTwo[k & 63];
  Split tq = ExactNext ? two_product(t.hi, q.hi) : Split{t.hi * q.hi, 0};
  return {t.hi, tq.hi, t.lo + tq.lo + t.hi * q_low + t.lo * q.hi, k >> 6};
}

// e^y - 1 for 0 <= y <= 44, with its correction.
template <bool ExactNext>
[[gnu::always_inline]] inline Split exponential_minus_one(double y) {
  Exponential e = exponential_parts<ExactNext>(y);
  double scale = power_of_two(e.scale);
  Split lead = two_sum(e.lead * scale, -1.0);
  Split sum = two_sum(lead.hi, e.next * scale);
  return two_sum(sum.hi, lead.lo + sum.lo + e.rest * scale);
}

// Beyond this e^-|x| is below 2^-63 of e^|x|: sinh and cosh are e^|x| / 2.
constexpr double kOneSided = 22;
// Beyond this e^|x| / 2 overflows.
constexpr double kOverflow = 711;

// e^y / 2 for kOneSided < y: rounded once, then scaled (in two steps near
// the top of the range, where 2^scale itself would overflow).
double half_exponential(double y) {
  if (y > kOverflow) return HUGE_VAL;
  Exponential e = exponential_parts<false>(y);
  double sum = e.lead + (e.next + e.rest);
  return sum * power_of_two(e.scale - 2) * 2.0;
}

// Below these sinh(x) and tanh(x) round to x, cosh(x) to 1.
constexpr double kTiny = 0x1p-28;

// Below this sinh and cosh come from their series: sinh x = x + x s with
// s = x^2/3! + ... + x^14/15!, cosh x = 1 + c with c = x^2/2! + ... +
// x^14/14!, where s and c stay below 0.13, so that their own rounding moves
// the result by less than 0.13 ulp.
constexpr double kSeries = 0.5;
double sinh_series_part(double x2) {
  return x2 * (1.0 / 6 + x2 * (1.0 / 120 + x2 * (1.0 / 5040 + x2 * (1.0 / 362880 + x2 * (1.0 / 39916800 +
         x2 * (1.0 / 6227020800 + x2 * (1.0 / 1307674368000)))))));
}
double cosh_series_part(double x2) {
  return x2 * (1.0 / 2 + x2 * (1.0 / 24 + x2 * (1.0 / 720 + x2 * (1.0 / 40320 + x2 * (1.0 / 3628800 +
         x2 * (1.0 / 479001600 + x2 * (1.0 / 87178291200)))))));
}

}  // namespace

double hyperbolic_sine(double x) {
  double y = std::fabs(x);
  if (!(y >= kTiny)) return x;  // zero, tiny, NaN
  if (y < kSeries) return x + x * sinh_series_part(x * x);
  double magnitude;
  if (y > kOneSided) {
    magnitude = half_exponential(y);
  } else {
    // sinh y = (E + E / (E + 1)) / 2 with E = e^y - 1: no cancellation.
    Split e = exponential_minus_one<false>(y);
    Split d = two_sum(1.0, e.hi);
    Split f = divide(e, {d.hi, d.lo + e.lo});
    Split sum = two_sum(e.hi, f.hi);
    magnitude = 0.5 * (sum.hi + (sum.lo + e.lo + f.lo));
  }
  return std::copysign(magnitude, x);
}

double hyperbolic_cosine(double x) {
  double y = std::fabs(x);
  if (std::isnan(y)) return y;
  if (y < kSeries) return 1 + cosh_series_part(y * y);
  if (y > kOneSided) return half_exponential(y);
  // cosh y = (E + 1/E) / 2 with E = e^y.
  Exponential parts = exponential_parts<false>(y);
  double scale = power_of_two(parts.scale);
  Split lead = two_sum(parts.lead * scale, parts.next * scale);
  Split e = two_sum(lead.hi, lead.lo + parts.rest * scale);
  Split inverse = divide({1, 0}, e);
  Split sum = two_sum(e.hi, inverse.hi);
  return 0.5 * (sum.hi + (sum.lo + e.lo + inverse.lo));
}

double hyperbolic_tangent(double x) {
  double y = std::fabs(x);
  if (!(y >= kTiny)) return x;
  if (y > kOneSided) return std::copysign(1.0, x);
  // tanh y = E / (E + 2) with E = e^(2y) - 1.
  Split e = exponential_minus_one<true>(2 * y);
  Split d = two_sum(2.0, e.hi);
  Split t = divide(e, {d.hi, d.lo + e.lo});
  return std::copysign(t.hi + t.lo, x);
}

}  // namespace zandor::intrinsics
