// Accuracy of the real and complex elementary functions, the cotangent and
// the degree functions against MPFR and MPC at 256 bits, over random
// arguments across each function's range and hard ones (near zeros, near 1,
// huge, tiny, subnormal, near multiples of 45 degrees).  Prints the largest
// error per entry in units in the last place of the result kind (complex:
// per part, and relative to |result|); exit status 1 when a real or degree
// function exceeds 1 ulp.
//
//   build/bench/bench/math_accuracy_sweep [samples per function, default 200000]
#include <mpc.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "qelvmdd/fx_entries.h"
#include "qelvmdd/math_intrinsics.h"
#include "qelvmdd/numeric_intrinsics.h"
#include "qelvmdd/register_math.h"

namespace {

// Feeds each table row's entry and its high-precision reference the same argument, converted
// exactly, and keeps the worst distance that ulp_error finds between them. The sweeps for real,
// degree and complex functions run one after another from main, each with its own generator of
// fixed seed, so equal sample counts repeat the same arguments. The REAL(4) form is tested on the
// narrowed argument, with its reference computed afresh. The real and degree sweeps share one
// failure flag, which is set and never cleared; the complex sweep only prints.
constexpr mpfr_prec_t kPrecision = 256;

// The error shown for a NaN or an infinity where the reference has none.
constexpr double kInfinityError = 1e30;

// |value - reference| in ulps of kind R at the reference.
template <class R>
double ulp_error(R value, const mpfr_t reference) {
  // Outside a function's domain, as for acos(2), the reference is NaN and the entry must return
  // NaN too.
  if (mpfr_nan_p(reference)) return std::isnan(value) ? 0 : kInfinityError;
  if (std::isnan(value)) return kInfinityError;
  R rounded;
  // Rounds straight from 256 bits to the kind of the result; going through double for a float
  // would round twice.
  if constexpr (sizeof(R) == 4) rounded = mpfr_get_flt(reference, MPFR_RNDN);
  else rounded = mpfr_get_d(reference, MPFR_RNDN);
  // A reference too large for kind R rounds to infinity, and then only the infinity of the same
  // sign passes. This lets cosh(710) stay in the REAL(4) sweep although it overflows there.
  if (std::isinf(rounded) || std::isinf(value)) return value == rounded ? 0 : kInfinityError;
  // The exponent fixes the size of one ulp. ilogb of zero is no usable exponent, and below the
  // normal range the spacing stops shrinking, so both cases use the smallest normal exponent:
  // -1022 for double, which makes the ulp 2^-1074.
  int exponent = rounded == 0 ? std::numeric_limits<R>::min_exponent - 1 : std::ilogb(rounded);
  exponent = std::max(exponent, std::numeric_limits<R>::min_exponent - 1);
  mpfr_t difference;
  mpfr_init2(difference, kPrecision);
  // Widening a float to double is exact, so one call serves both kinds.
  mpfr_set_d(difference, static_cast<double>(value), MPFR_RNDN);
  mpfr_sub(difference, difference, reference, MPFR_RNDN);
  mpfr_abs(difference, difference, MPFR_RNDN);
  // Divides by the ulp, 2^(exponent - 52) for double. Near 3.0 the exponent is 1, so the
  // difference is multiplied by 2^51, and a result off by 2^-51 counts as 1.
  mpfr_mul_2si(difference, difference, -(exponent - (std::numeric_limits<R>::digits - 1)), MPFR_RNDN);
  double result = mpfr_get_d(difference, MPFR_RNDN);
  mpfr_clear(difference);
  return result;
}
using Reference = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// One row of the sweep. Both entries take their argument by address, and both are tested over the
// same range, so it may exceed what REAL(4) can hold.
struct RealFunction {
  const char* name;
  float (*single)(const float*);
  double (*twin)(const double*);
  Reference reference;
  double low, high;  // the random range
  // Needs low above zero, since random_argument takes the logarithm of both ends. The random
  // arguments are then all positive, and negative ones come only from hard_arguments.
  bool logarithmic;  // random magnitudes over the range's binades
};

int atan_reference(mpfr_ptr result, mpfr_srcptr x, mpfr_rnd_t rounding) { return mpfr_atan(result, x, rounding); }

const RealFunction kRealFunctions[] = {
    {"acos", acos_r, acos_d, mpfr_acos, -1, 1, false},
    {"asin", asin_r, asin_d, mpfr_asin, -1, 1, false},
    {"atan", atan_r, atan_d, atan_reference, 1e-300, 1e300, true},
    {"cos", cos_r, cos_d, mpfr_cos, -1e6, 1e6, false},
    {"cosh", cosh_r, cosh_d, mpfr_cosh, -710, 710, false},
    {"exp", exp_r, exp_d, mpfr_exp, -745, 709, false},
    {"log", log_r, log_d, mpfr_log, 1e-307, 1e307, true},
    {"log10", log10_r, log10_d, mpfr_log10, 1e-307, 1e307, true},
    {"sin", sin_r, sin_d, mpfr_sin, -1e6, 1e6, false},
    {"sinh", sinh_r, sinh_d, mpfr_sinh, -710, 710, false},
    {"sqrt", sqrt_r, sqrt_d, mpfr_sqrt, 1e-307, 1e307, true},
    {"tan", tan_r, tan_d, mpfr_tan, -1e6, 1e6, false},
    {"tanh", tanh_r, tanh_d, mpfr_tanh, -20, 20, false},
    {"cotan", FXICOTAN, FXIDCOTAN, mpfr_cot, -1e6, 1e6, false},
};

// Arguments every function meets: signed zeros, tiny, subnormal, near 1, the
// largest values, and multiples of pi/2 where the trigonometric functions
// have zeros and poles.
std::vector<double> hard_arguments() {
  // 1 - 1e-16 and 1 + 2.2e-16 round to the doubles next to 1 on either side. exp(88.7) still fits
  // in REAL(4) and exp(89.4) does not; 709.78 lies just below the same limit for REAL(8).
  std::vector<double> values = {0.0, 1e-310, 4.9e-324, 1e-30, 0.5, 1 - 1e-16, 1.0, 1 + 2.2e-16, 2.0,
                                1e22, 1e300, std::numeric_limits<double>::max(), 88.7, 89.4, 709.78,
                                -745.1, 710.4, 1.0e-8, 0.9999, 1.0001};
  // k takes 1, 7, 49, 343, 2401 and 16807, all odd, so each product lies beside a zero of the
  // cosine and a pole of the tangent.
  for (int k = 1; k <= 100000; k *= 7) values.push_back(k * 1.5707963267948966);
  std::vector<double> all;
  // Each value gives four arguments, 104 in all. The upward step aims at 1e308, which is below the
  // largest double, so that value steps down and does not become infinite.
  for (double v : values) {
    all.push_back(v);
    all.push_back(-v);
    all.push_back(std::nextafter(v, 0.0));
    all.push_back(std::nextafter(v, 1e308));
  }
  return all;
}

double random_argument(std::mt19937_64& random, const RealFunction& f) {
  std::uniform_real_distribution<double> unit(0, 1);
  if (!f.logarithmic) return f.low + (f.high - f.low) * unit(random);
  // Uniform in the logarithm, so every decade is equally likely: over 1e-307 to 1e307 about half
  // the arguments lie below 1. A uniform draw would almost never give a small one.
  double l = std::log(f.low), h = std::log(f.high);
  return std::exp(l + (h - l) * unit(random));
}

void sweep_real(long samples, bool& failed) {
  // One generator serves all rows in turn, so adding a row or changing the sample count changes
  // the arguments of the rows after it.
  std::mt19937_64 random(2026);
  std::vector<double> hard = hard_arguments();
  mpfr_t x, y;
  mpfr_init2(x, kPrecision);
  mpfr_init2(y, kPrecision);
  std::printf("%-8s %12s %12s\n", "function", "REAL(4) ulp", "REAL(8) ulp");
  for (const RealFunction& f : kRealFunctions) {
    double worst_single = 0, worst_double = 0, worst_single_at = 0, worst_double_at = 0;
    // The hard arguments come first and are added to the samples: 200000 samples make 200104
    // arguments per function.
    for (long i = 0; i < samples + static_cast<long>(hard.size()); ++i) {
      double a = i < static_cast<long>(hard.size()) ? hard[static_cast<std::size_t>(i)] : random_argument(random, f);
      mpfr_set_d(x, a, MPFR_RNDN);
      f.reference(y, x, MPFR_RNDN);
      double e = ulp_error(f.twin(&a), y);
      if (e > worst_double) worst_double = e, worst_double_at = a;
      float s = static_cast<float>(a);
      // Arguments such as 1e300 are beyond REAL(4) and are left out of its column.
      if (std::isfinite(s)) {
        // Narrowing moves the argument, so y for a is no reference for s; comparing with it would
        // charge the entry with the rounding of its input.
        mpfr_set_flt(x, s, MPFR_RNDN);
        f.reference(y, x, MPFR_RNDN);
        e = ulp_error(f.single(&s), y);
        if (e > worst_single) worst_single = e, worst_single_at = s;
      }
    }
    std::printf("%-8s %12.3f %12.3f   (worst at %.17g and %.9g)\n", f.name, worst_single, worst_double,
                worst_double_at, worst_single_at);
    // A correctly rounded result is within 0.5 ulp, so the limit leaves room for another half.
    // kInfinityError exceeds it as well, so a wrong NaN or infinity fails the run.
    if (worst_double > 1.0 || worst_single > 1.0) failed = true;
  }
  // atan2 over random points of the plane.
  double worst = 0;
  mpfr_t x2;
  mpfr_init2(x2, kPrecision);
  std::uniform_real_distribution<double> plane(-1e3, 1e3);
  for (long i = 0; i < samples; ++i) {
    double a = plane(random), b = plane(random);
    mpfr_set_d(x, a, MPFR_RNDN);
    mpfr_set_d(x2, b, MPFR_RNDN);
    // The ordinate comes first both here and in atan2_d.
    mpfr_atan2(y, x, x2, MPFR_RNDN);
    worst = std::max(worst, ulp_error(atan2_d(&a, &b), y));
  }
  std::printf("%-8s %12s %12.3f\n", "atan2", "", worst);
  if (worst > 1.0) failed = true;
  // The argument list is variadic and ends at a null mpfr_ptr, so the cast must stay.
  mpfr_clears(x, x2, y, static_cast<mpfr_ptr>(nullptr));
}

// The degree functions against MPFR's functions of angles in units of a
// full turn of 360 (so pi/180 is exact): random arguments over many turns,
// near the multiples of 45 and in the inverse functions' domains.
struct DegreeFunction {
  const char* name;
  // These entries take their argument by value, unlike those of RealFunction.
  float (*single)(float);
  double (*twin)(double);
  // The unsigned long is the number of units in a full turn; the sweep passes 360.
  int (*reference)(mpfr_ptr, mpfr_srcptr, unsigned long, mpfr_rnd_t);
  double low, high;
};
// The sweep tells asind and acosd from the others by their upper bound of 1 and gives them no
// multiples of 45, which would fall outside their domain.
const DegreeFunction kDegreeFunctions[] = {
    {"sind", _FIsind, _FIdsind, mpfr_sinu, -1e5, 1e5},       {"cosd", _FIcosd, _FIdcosd, mpfr_cosu, -1e5, 1e5},
    {"tand", _FItand, _FIdtand, mpfr_tanu, -1e5, 1e5},       {"asind", _FIasind, _FIdasind, mpfr_asinu, -1, 1},
    {"acosd", _FIacosd, _FIdacosd, mpfr_acosu, -1, 1},       {"atand", _FIatand, _FIdatand, mpfr_atanu, -1e3, 1e3},
};

void sweep_degrees(long samples, bool& failed) {
  std::mt19937_64 random(180);
  mpfr_t x, y, x2;
  mpfr_inits2(kPrecision, x, y, x2, static_cast<mpfr_ptr>(nullptr));
  std::printf("\n%-8s %12s %12s\n", "degrees", "REAL(4) ulp", "REAL(8) ulp");
  for (const DegreeFunction& f : kDegreeFunctions) {
    std::uniform_real_distribution<double> argument(f.low, f.high);
    // Reaches 45 * 800 = 36000 degrees, a hundred turns each way. The argument is one step above
    // the multiple for i = 0, 8, 16 and one step below for i = 4, 12, 20.
    std::uniform_int_distribution<int> octant(-800, 800);
    double worst_single = 0, worst_double = 0, worst_at = 0;
    for (long i = 0; i < samples; ++i) {
      double a = argument(random);
      // Every fourth argument lies within a few ulps of a multiple of 45.
      if (i % 4 == 0 && f.high > 1) a = std::nextafter(45.0 * octant(random), i % 8 == 0 ? 1e300 : -1e300);
      mpfr_set_d(x, a, MPFR_RNDN);
      f.reference(y, x, 360, MPFR_RNDN);
      double e = ulp_error(f.twin(a), y);
      if (e > worst_double) worst_double = e, worst_at = a;
      // Narrowing removes that single step, so here REAL(4) meets the multiples of 45 themselves,
      // which it holds exactly.
      float s = static_cast<float>(a);
      mpfr_set_flt(x, s, MPFR_RNDN);
      f.reference(y, x, 360, MPFR_RNDN);
      worst_single = std::max(worst_single, ulp_error(f.single(s), y));
    }
    std::printf("%-8s %12.3f %12.3f   (worst at %.17g)\n", f.name, worst_single, worst_double, worst_at);
    if (worst_double > 1.0 || worst_single > 1.0) failed = true;
  }
  double worst = 0;
  std::uniform_real_distribution<double> plane(-1e3, 1e3);
  for (long i = 0; i < samples; ++i) {
    double a = plane(random), b = plane(random);
    mpfr_set_d(x, a, MPFR_RNDN);
    mpfr_set_d(x2, b, MPFR_RNDN);
    mpfr_atan2u(y, x, x2, 360, MPFR_RNDN);
    worst = std::max(worst, ulp_error(_FIdatan2d(a, b), y));
  }
  std::printf("%-8s %12s %12.3f\n", "atan2d", "", worst);
  if (worst > 1.0) failed = true;
  mpfr_clears(x, y, x2, static_cast<mpfr_ptr>(nullptr));
}

struct ComplexFunction {
  const char* name;
  // The REAL(8) form writes its result through the first pointer, while the REAL(4) form returns
  // it.
  qelvmdd_complex16* (*twin)(qelvmdd_complex16*, const qelvmdd_complex16*);
  qelvmdd_complex8_image (*single)(const qelvmdd_complex8*);
  int (*reference)(mpc_ptr, mpc_srcptr, mpc_rnd_t);
  double range;  // |re| and |im| up to this
};

// The ranges keep results finite in both kinds: e^80 is about 5.5e34, within REAL(4).
const ComplexFunction kComplexFunctions[] = {
    {"cos", cos_dc, cos_c, mpc_cos, 20}, {"sin", sin_dc, sin_c, mpc_sin, 20},
    {"exp", exp_dc, exp_c, mpc_exp, 80}, {"log", log_dc, log_c, mpc_log, 1e6},
    {"sqrt", sqrt_dc, sqrt_c, mpc_sqrt, 1e6},
};

// The error of a complex result: the larger part error in ulps of each part,
// and |value - reference| / |reference| in ulps of 1 (normwise).
struct ComplexError {
  // The two measures differ when one part is tiny. For a reference of 1 + 1e-20i and a result of 1
  // + 2e-20i, the part error is about 6.6e15 ulps, the norm error about 4.5e-5.
  double part = 0;
  double norm = 0;
};
template <class R>
ComplexError complex_error(R re, R im, mpc_t reference) {
  ComplexError error;
  error.part = std::max(ulp_error(re, mpc_realref(reference)), ulp_error(im, mpc_imagref(reference)));
  double rr = mpfr_get_d(mpc_realref(reference), MPFR_RNDN), ri = mpfr_get_d(mpc_imagref(reference), MPFR_RNDN);
  double size = std::hypot(rr, ri);
  // For a zero or non-finite reference the norm stays 0, and only the part error shows a
  // difference.
  if (size > 0 && std::isfinite(size))
    error.norm = std::hypot(static_cast<double>(re) - rr, static_cast<double>(im) - ri) / size /
                 std::numeric_limits<R>::epsilon();
  return error;
}

void sweep_complex(long samples) {
  std::mt19937_64 random(34);
  mpc_t z, w;
  mpc_init2(z, kPrecision);
  mpc_init2(w, kPrecision);
  std::printf("\n%-8s %14s %14s %14s %14s\n", "complex", "(8) part ulp", "(8) norm ulp", "(16) part ulp",
              "(16) norm ulp");
  for (const ComplexFunction& f : kComplexFunctions) {
    std::uniform_real_distribution<double> part(-f.range, f.range);
    ComplexError single, twin;
    for (long i = 0; i < samples; ++i) {
      // Braces evaluate from left to right, so the real part always takes the first draw.
      qelvmdd_complex16 a{part(random), part(random)}, result{};
      mpc_set_d_d(z, a.re, a.im, MPC_RNDNN);
      f.reference(w, z, MPC_RNDNN);
      f.twin(&result, &a);
      ComplexError e = complex_error(result.re, result.im, w);
      twin.part = std::max(twin.part, e.part);
      twin.norm = std::max(twin.norm, e.norm);
      qelvmdd_complex8 s{static_cast<float>(a.re), static_cast<float>(a.im)};
      mpc_set_d_d(z, s.re, s.im, MPC_RNDNN);
      f.reference(w, z, MPC_RNDNN);
      qelvmdd_complex8 r = qelvmdd_complex8_of(f.single(&s));
      e = complex_error(r.re, r.im, w);
      single.part = std::max(single.part, e.part);
      single.norm = std::max(single.norm, e.norm);
    }
    std::printf("%-8s %14.3g %14.3f %14.3g %14.3f\n", f.name, single.part, single.norm, twin.part, twin.norm);
  }
  // Division and the power against MPC.
  ComplexError division, power;
  std::uniform_real_distribution<double> part(-1e3, 1e3);
  mpc_t v;
  mpc_init2(v, kPrecision);
  for (long i = 0; i < samples; ++i) {
    qelvmdd_complex16 a{part(random), part(random)}, b{part(random), part(random)}, result{};
    dcdivdc(&result, a, b);
    mpc_set_d_d(z, a.re, a.im, MPC_RNDNN);
    mpc_set_d_d(v, b.re, b.im, MPC_RNDNN);
    mpc_div(w, z, v, MPC_RNDNN);
    ComplexError e = complex_error(result.re, result.im, w);
    division.part = std::max(division.part, e.part);
    division.norm = std::max(division.norm, e.norm);
    // Scales the exponent's parts from 1000 down to 2, which holds the power's magnitude to about
    // 1e9. The reference below uses these rounded parts, not b / 500.
    qelvmdd_complex16 small{b.re / 500, b.im / 500};
    dcpowdc(&result, a, small);
    mpc_set_d_d(v, small.re, small.im, MPC_RNDNN);
    mpc_pow(w, z, v, MPC_RNDNN);
    e = complex_error(result.re, result.im, w);
    power.part = std::max(power.part, e.part);
    power.norm = std::max(power.norm, e.norm);
  }
  std::printf("%-8s %14s %14s %14.3g %14.3f\n", "divide", "", "", division.part, division.norm);
  std::printf("%-8s %14s %14s %14.3g %14.3f\n", "power", "", "", power.part, power.norm);
  mpc_clear(v);
  mpc_clear(z);
  mpc_clear(w);
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0 samples: the hard arguments still run, but the other loops
  // do nothing and report 0.
  long samples = argc > 1 ? std::atol(argv[1]) : 200000;
  bool failed = false;
  sweep_real(samples, failed);
  sweep_degrees(samples, failed);
  sweep_complex(samples);
  std::printf("\n%s\n", failed ? "FAILED: a real function exceeds 1 ulp" : "real functions within 1 ulp");
  return failed ? 1 : 0;
}
