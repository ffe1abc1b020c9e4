// The mathematical intrinsic entries: real and complex elementary
// functions, complex division, and powers.  Each family is defined once and
// instantiated for its kinds; all work is done in double precision.
#include <cmath>
#include <cstdint>

#include "diagnostics/math_context.h"
#include "intrinsics/bit_operations.h"
#include "intrinsics/complex_arithmetic.h"
#include "intrinsics/math_conditions.h"
#include "intrinsics/powers.h"
#include "intrinsics/real_functions.h"
#include "qelvmdd/math_intrinsics.h"

namespace zandor::intrinsics {
namespace {

// The complex kinds as the entries see them.
Complex widen(qelvmdd_complex8_image image) {
  // The image is first unpacked into its two parts; each then widens to double without loss.
  qelvmdd_complex8 z = qelvmdd_complex8_of(image);
  return {z.re, z.im};
}
Complex widen(qelvmdd_complex8 z) { return {z.re, z.im}; }
Complex widen(qelvmdd_complex16 z) { return {z.re, z.im}; }
// A real operand becomes a complex with a zero imaginary part, which lets the mixed real and
// complex entries share the complex routines.
Complex widen(double x) { return {x, 0}; }
// Complex results are rounded to single precision here, after the computation in double, and not
// between its steps.
qelvmdd_complex8 narrow(Complex z) { return {static_cast<float>(z.re), static_cast<float>(z.im)}; }
qelvmdd_complex8_image image_of(Complex z) { return qelvmdd_image_of(narrow(z)); }
qelvmdd_complex16 exact(Complex z) { return {z.re, z.im}; }

// Stores a result through the hidden first argument and returns it.
qelvmdd_complex8* put(qelvmdd_complex8* result, Complex z) {
  // The value z is complete before anything is stored, so result may point to the same storage as
  // an operand the entry has loaded.
  store(result, narrow(z));
  return result;
}
qelvmdd_complex16* put(qelvmdd_complex16* result, Complex z) {
  store(result, exact(z));
  return result;
}

// A computation run as the announced math function `code`.
template <class Compute>
Complex as_math_function(std::int32_t code, Compute compute) {
  // The function is announced before compute runs, so a condition reported inside it arises while
  // the context is still entered. The matching leave is reached only when compute returns.
  math::enter_math_function(math::kComplexArguments, code, 1);
  Complex result = compute();
  math::leave_math_function();
  return result;
}
// Function and code are template arguments, so each instantiation is a plain function from Complex
// to Complex, the form in which the entry macro calls it.
template <Complex (*Function)(Complex), std::int32_t Code>
Complex announced(Complex z) {
  return as_math_function(Code, [z] { return Function(z); });
}

// The complex logarithm of zero is the one domain failure of the complex
// elementary functions; the announced entries report it.
Complex announced_log(Complex z) {
  // Unlike as_math_function, this closes the context before the logarithm is computed: the
  // argument alone decides between the normal and the error exit, and exactly one of them must
  // match the enter.
  math::enter_math_function(math::kComplexArguments, math::kComplexLogarithm, 1);
  // A negative zero compares equal to 0, so the signs of zero parts do not matter here.
  if (z.re == 0 && z.im == 0) {
    math::leave_math_function_with_error(math::kComplexLogarithm);
  } else {
    math::leave_math_function();
  }
  // Also reached after the error exit if that returns, so the entry still has a result to store.
  return complex_log(z);
}

// A complex zero to a power whose real part is negative has no value.
Complex checked_complex_power(Complex z, Complex w) {
  // Only the real part of the power is tested: a zero base to (-1, 2) is reported, while to (0, 2)
  // it goes on to complex_power.
  if (z.re == 0 && z.im == 0 && w.re < 0) {
    report_math_condition(cond::kComplexZeroToNegativePower);
    return {0, 0};
  }
  return complex_power(z, w);
}
// The zero-base check runs inside the announced computation, so its condition is reported while
// the power function is entered.
Complex announced_power(Complex z, Complex w) {
  // Capturing by reference works because as_math_function calls the lambda before it returns.
  return as_math_function(math::kComplexPower, [&] { return checked_complex_power(z, w); });
}
// Complex to a real power: z itself for 1, (1, 0) for 0.
Complex complex_real_power(Complex z, double w) {
  // Both shortcuts return without entering the math context, and a zero z to the power 0 gives (1,
  // 0) with no condition. A power such as 2.5 goes on as (2.5, 0).
  if (w == 1) return z;
  if (w == 0) return {1, 0};
  return announced_power(z, {w, 0});
}

// Integer powers of integers.
template <class T, class N, bool CheckZeroth>
T integer_power(T base, N n, T (*multiply)(T, T)) {
  // A negative power means 1 / base ** |n|, so a zero base must be stopped before
  // integer_negative_power; the 0 returned after the report only matters if the report comes back.
  if (n < 0) {
    if (base == 0) {
      report_math_condition(cond::kIntegerZeroToNegativePower);
      return 0;
    }
    return integer_negative_power(base, n);
  }
  if (n == 0) {
    // Entries built with CheckZeroth report 0 ** 0; the others take it as 1 without a condition.
    // Any other base to the power 0 is 1 in both.
    if (CheckZeroth && base == 0) report_math_condition(cond::kIntegerZeroToZerothPower);
    return 1;
  }
  // The power is at least 1 here. T(1) has the type of the base, and the multiply passed in
  // decides what overflow does: the 32-bit entries raise an exception, the 64-bit ones wrap.
  return square_and_multiply(base, magnitude(n), T(1), multiply);
}
std::int32_t trapping_multiply(std::int32_t a, std::int32_t b) {
  std::int32_t product;
  // The builtin stores the product cut to 32 bits even when it signals overflow, so product has a
  // defined value if the raise returns: 65536 * 65536 gives 0.
  if (__builtin_mul_overflow(a, b, &product)) raise_integer_overflow();
  return product;
}

// Real bases to integer powers; the _e forms treat a zero base apart.
template <class N, bool ZeroApart>
double real_power(double base, N n) {
  // The zero base comes first because a negative power of it would divide by zero. -0.0 takes this
  // branch too.
  if (base == 0) {
    if (n < 0) {
      report_math_condition(cond::kRealZeroToNegativePower);
      return 0;
    }
    // With ZeroApart every zero base is settled here: 0 ** 0 is reported and then gives 1, and 0
    // ** 3 returns the base without calling real_integer_power. Without it, control falls through
    // to the general code.
    if constexpr (ZeroApart) {
      if (n == 0) report_math_condition(cond::kRealZeroToZerothPower);
      return n == 0 ? 1 : base;
    }
  }
  // A zero base gets here only in the forms without ZeroApart, where 0 ** 0 is 1 with no
  // condition.
  if (n == 0) return 1;
  return real_integer_power(base, n);
}

template <class N>
Complex complex_power_of_integer(Complex base, N n) {
  // Tested before the zero base, so (0, 0) to the power 0 is (1, 0) with no condition, matching
  // complex_real_power.
  if (n == 0) return {1, 0};
  if (base.re == 0 && base.im == 0 && n < 0) {
    report_math_condition(cond::kComplexZeroToNegativePower);
    return {0, 0};
  }
  return complex_integer_power(base, n);
}
template <class N>
Complex announced_power_of_integer(Complex base, N n) {
  // The condition for a zero base is raised from inside the announced power, while the plain
  // entries call complex_power_of_integer with no context entered.
  return as_math_function(math::kComplexPower, [&] { return complex_power_of_integer(base, n); });
}

}  // namespace
}  // namespace zandor::intrinsics

using namespace zandor;
using namespace zandor::intrinsics;

// The real elementary functions: entry stem and the double function.
#define ZANDOR_REAL_FUNCTIONS(X)                                                                     \
  X(acos, arc_cosine) X(asin, arc_sine) X(atan, arc_tangent) X(cos, cosine) X(cosh, hyperbolic_cosine) \
  X(exp, exponential) X(log, logarithm) X(log10, common_logarithm) X(sin, sine)                      \
  X(sinh, hyperbolic_sine) X(sqrt, square_root) X(tan, tangent) X(tanh, hyperbolic_tangent)
// Makes a pair such as cos_r and cos_d around one double function. The _r form widens its
// argument, calls the same function and rounds the result once, so both kinds follow the same
// algorithm.
#define ZANDOR_REAL_FUNCTION(stem, function)                                                 \
  float stem##_r(const float* x) { return static_cast<float>(function(static_cast<double>(load(x)))); } \
  double stem##_d(const double* x) { return function(load(x)); }
// Expands to 26 entries, an _r and a _d form for each of the 13 stems; a stem added to the list
// above gets both.
ZANDOR_REAL_FUNCTIONS(ZANDOR_REAL_FUNCTION)

float atan2_r(const float* y, const float* x) {
  // y comes before x in the entry and in the call; swapping them in one place only would measure
  // the angle from the wrong axis.
  return static_cast<float>(arc_tangent2(static_cast<double>(load(y)), static_cast<double>(load(x))));
}
double atan2_d(const double* y, const double* x) { return arc_tangent2(load(y), load(x)); }

// The complex elementary functions: entry stem, the computation, the
// announced computation of the 1 forms.
#define ZANDOR_COMPLEX_FUNCTIONS(X)                                                 \
  X(cos, complex_cos, (announced<complex_cos, math::kComplexCosine>))               \
  X(sin, complex_sin, (announced<complex_sin, math::kComplexSine>))                 \
  X(exp, complex_exp, (announced<complex_exp, math::kComplexExponential>))          \
  X(sqrt, complex_sqrt, (announced<complex_sqrt, math::kComplexSquareRoot>))        \
  X(log, complex_log, announced_log)
// The _c form returns a packed image; the other four store through result and return that pointer.
// Only the 1 forms use the announced computation, so of the log entries just log_c1 and log_dc1 go
// through announced_log. The _c77 form is the _c computation with a stored result.
#define ZANDOR_COMPLEX_FUNCTION(stem, function, announced_function)                            \
  qelvmdd_complex8_image stem##_c(const qelvmdd_complex8* z) { return image_of(function(widen(load(z)))); } \
  qelvmdd_complex16* stem##_dc(qelvmdd_complex16* result, const qelvmdd_complex16* z) {          \
    return put(result, function(widen(load(z))));                                                \
  }                                                                                              \
  qelvmdd_complex8* stem##_c1(qelvmdd_complex8* result, const qelvmdd_complex8* z) {             \
    return put(result, announced_function(widen(load(z))));                                        \
  }                                                                                              \
  qelvmdd_complex16* stem##_dc1(qelvmdd_complex16* result, const qelvmdd_complex16* z) {         \
    return put(result, announced_function(widen(load(z))));                                        \
  }                                                                                              \
  qelvmdd_complex8* stem##_c77(qelvmdd_complex8* result, const qelvmdd_complex8* z) {            \
    return put(result, function(widen(load(z))));                                               \
  }
// Five stems with five forms each give 25 entries, from cos_c to log_c77.
ZANDOR_COMPLEX_FUNCTIONS(ZANDOR_COMPLEX_FUNCTION)

// Operators with a COMPLEX(8) result returned as its image (and a 1 form
// storing it), or a COMPLEX(16) result stored (and a 1 form alike).
#define ZANDOR_OPERATOR8(name, x_type, y_type, operation)                                         \
  qelvmdd_complex8_image name(x_type x, y_type y) { return image_of(operation(widen(x), y)); }   \
  qelvmdd_complex8* name##1(qelvmdd_complex8 * result, x_type x, y_type y) {                     \
    return put(result, operation(widen(x), y));                                                  \
  }
#define ZANDOR_OPERATOR16(name, x_type, y_type, operation)                                              \
  qelvmdd_complex16* name(qelvmdd_complex16* result, x_type x, y_type y) { return put(result, operation(widen(x), y)); } \
  qelvmdd_complex16* name##1(qelvmdd_complex16 * result, x_type x, y_type y) {                          \
    return put(result, operation(widen(x), y));                                                         \
  }

template <class Y>
static Complex divided(Complex x, Y y) {
  // The operator macros hand over x already widened but y as it came, so y is widened here by the
  // overload for its type.
  return complex_divide(x, widen(y));
}
// Each line defines two entries, such as cdivc and cdivc1. The result is COMPLEX(16) as soon as
// one operand is double precision: cdivc and rdivc stay at COMPLEX(8), the other five do not.
ZANDOR_OPERATOR8(cdivc, qelvmdd_complex8_image, qelvmdd_complex8_image, divided)
ZANDOR_OPERATOR16(cdivdc, qelvmdd_complex8_image, qelvmdd_complex16, divided)
ZANDOR_OPERATOR16(dcdivc, qelvmdd_complex16, qelvmdd_complex8_image, divided)
ZANDOR_OPERATOR16(dcdivdc, qelvmdd_complex16, qelvmdd_complex16, divided)
ZANDOR_OPERATOR8(rdivc, float, qelvmdd_complex8_image, divided)
ZANDOR_OPERATOR16(dpdivc, double, qelvmdd_complex8_image, divided)
ZANDOR_OPERATOR16(dpdivdc, double, qelvmdd_complex16, divided)

qelvmdd_complex8_image creciprocal(qelvmdd_complex8_image y) { return image_of(complex_reciprocal(widen(y))); }
qelvmdd_complex16* dcreciprocal(qelvmdd_complex16* result, qelvmdd_complex16 y) {
  return put(result, complex_reciprocal(widen(y)));
}

// Overflow raises an exception here: 2 ** 31 does not fit 32 signed bits. 0 ** 0 gives 1 without a
// condition, unlike in ipowi_e.
std::int32_t ipowi(std::int32_t base, std::int32_t n) {
  return integer_power<std::int32_t, std::int32_t, false>(base, n, trapping_multiply);
}
std::int32_t ipowi_e(std::int32_t base, std::int32_t n) {
  return integer_power<std::int32_t, std::int32_t, true>(base, n, trapping_multiply);
}
// The 64-bit powers wrap and raise nothing on overflow, so 2 ** 64 gives 0. The explicit template
// argument names one function whose address can be passed as multiply.
std::int64_t i64powi64(std::int64_t base, std::int64_t n) {
  return integer_power<std::int64_t, std::int64_t, false>(base, n, wrapping_multiply<std::int64_t>);
}
std::int64_t i64powi64_e(std::int64_t base, std::int64_t n) {
  return integer_power<std::int64_t, std::int64_t, true>(base, n, wrapping_multiply<std::int64_t>);
}

// The float base widens to double in the call and the result is rounded once at the end. The
// second template argument is true just for the _e entries, which treat a zero base apart.
float fpowi(float base, std::int32_t n) { return static_cast<float>(real_power<std::int32_t, false>(base, n)); }
float fpowi_e(float base, std::int32_t n) { return static_cast<float>(real_power<std::int32_t, true>(base, n)); }
float fpowi64(float base, std::int64_t n) { return static_cast<float>(real_power<std::int64_t, false>(base, n)); }
float fpowi64_e(float base, std::int64_t n) { return static_cast<float>(real_power<std::int64_t, true>(base, n)); }
double dpowi(double base, std::int32_t n) { return real_power<std::int32_t, false>(base, n); }
double dpowi_e(double base, std::int32_t n) { return real_power<std::int32_t, true>(base, n); }
double dpowi64(double base, std::int64_t n) { return real_power<std::int64_t, false>(base, n); }

// Complex bases to integer powers; the 1 forms run as the announced cpow.
template <class N>
static Complex plain_power_of_integer(Complex base, N n) {
  // Has the same shape as announced_power_of_integer but enters no math context; zero bases are
  // still checked.
  return complex_power_of_integer(base, n);
}
#define ZANDOR_INTEGER_POWER8(name, exponent)                                                     \
  qelvmdd_complex8_image name(qelvmdd_complex8_image base, exponent n) {                         \
    return image_of(plain_power_of_integer(widen(base), n));                                     \
  }                                                                                              \
  qelvmdd_complex8* name##1(qelvmdd_complex8 * result, qelvmdd_complex8_image base, exponent n) { \
    return put(result, announced_power_of_integer(widen(base), n));                              \
  }
// Unlike the COMPLEX(8) macro, both forms here store through result, so plain and 1 form differ
// only in whether the power is announced.
#define ZANDOR_INTEGER_POWER16(name, exponent)                                                         \
  qelvmdd_complex16* name(qelvmdd_complex16* result, qelvmdd_complex16 base, exponent n) {            \
    return put(result, plain_power_of_integer(widen(base), n));                                       \
  }                                                                                                   \
  qelvmdd_complex16* name##1(qelvmdd_complex16 * result, qelvmdd_complex16 base, exponent n) {        \
    return put(result, announced_power_of_integer(widen(base), n));                                   \
  }
// Each line gives a plain entry and its 1 form, such as cpowi and cpowi1; the exponent type
// selects the template instance.
ZANDOR_INTEGER_POWER8(cpowi, std::int32_t)
ZANDOR_INTEGER_POWER8(cpowi64, std::int64_t)
ZANDOR_INTEGER_POWER16(dcpowi, std::int32_t)
ZANDOR_INTEGER_POWER16(dcpowi64, std::int64_t)

double rpowr(float x, float y) { return real_power_of_real(x, y); }
double dpowd(double x, double y) { return real_power_of_real(x, y); }
// A 32-bit integer converts to double exactly, so the base loses nothing; the result is double
// even with a float exponent.
double ipowr(std::int32_t x, float y) { return real_power_of_real(x, y); }
double ipowd(std::int32_t x, double y) { return real_power_of_real(x, y); }

// The plain form checks for a zero base to a negative power but enters no math context, unlike
// cpowc1.
qelvmdd_complex8_image cpowc(qelvmdd_complex8_image z, qelvmdd_complex8_image w) {
  return image_of(checked_complex_power(widen(z), widen(w)));
}
qelvmdd_complex16* dcpowdc(qelvmdd_complex16* result, qelvmdd_complex16 z, qelvmdd_complex16 w) {
  return put(result, checked_complex_power(widen(z), widen(w)));
}
// The power becomes (w, 0) and goes straight to the checked power, without the shortcuts for 0 and
// 1 that cpowd1 takes.
qelvmdd_complex16* dcpowd(qelvmdd_complex16* result, qelvmdd_complex16 z, double w) {
  return put(result, checked_complex_power(widen(z), widen(w)));
}
// The real base becomes (z, 0), so a negative base is handled as a complex number.
qelvmdd_complex16* dpowdc(qelvmdd_complex16* result, double z, qelvmdd_complex16 w) {
  return put(result, checked_complex_power(widen(z), widen(w)));
}

// The announced complex powers: entry, result kind, operand types.
#define ZANDOR_ANNOUNCED_POWER(name, result_type, z_type, w_type)          \
  result_type* name(result_type* result, z_type z, w_type w) {            \
    return put(result, announced_power(widen(z), widen(w)));              \
  }
// The result kind follows the wider operand: cpowc1 and fpowc1, with single precision operands
// only, store a COMPLEX(8), and the other four a COMPLEX(16).
ZANDOR_ANNOUNCED_POWER(cpowc1, qelvmdd_complex8, qelvmdd_complex8_image, qelvmdd_complex8_image)
ZANDOR_ANNOUNCED_POWER(dcpowdc1, qelvmdd_complex16, qelvmdd_complex16, qelvmdd_complex16)
ZANDOR_ANNOUNCED_POWER(cpowdc1, qelvmdd_complex16, qelvmdd_complex8_image, qelvmdd_complex16)
ZANDOR_ANNOUNCED_POWER(dcpowc1, qelvmdd_complex16, qelvmdd_complex16, qelvmdd_complex8_image)
ZANDOR_ANNOUNCED_POWER(fpowc1, qelvmdd_complex8, float, qelvmdd_complex8_image)
ZANDOR_ANNOUNCED_POWER(dpowc1, qelvmdd_complex16, double, qelvmdd_complex8_image)

qelvmdd_complex8* cpowf1(qelvmdd_complex8* result, qelvmdd_complex8_image z, float w) {
  // For a power of 1 the parts go from single to double and back, so z is stored unchanged; for 0
  // the result is (1, 0). Other powers run as the announced power.
  return put(result, complex_real_power(widen(z), w));
}
qelvmdd_complex16* cpowd1(qelvmdd_complex16* result, qelvmdd_complex8_image z, double w) {
  // The same path as cpowf1, but the result keeps double precision: a power of 1 stores the single
  // precision parts of z merely widened.
  return put(result, complex_real_power(widen(z), w));
}
