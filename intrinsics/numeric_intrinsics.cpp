// The numeric intrinsic entries: each family defined once from the
// operations of real_operations.h and integer_arithmetic.h, instantiated for
// its kinds.
#include <cmath>
#include <cstdarg>
#include <cstdint>

#include "intrinsics/bit_operations.h"
#include "intrinsics/complex_arithmetic.h"
#include "intrinsics/integer_arithmetic.h"
#include "intrinsics/math_conditions.h"
#include "intrinsics/real_operations.h"
#include "qelvmdd/numeric_intrinsics.h"

namespace zandor::intrinsics {
namespace {

// Real entries compute in double and round to their kind at the end.
template <class R>
R real_absolute(R x) {
  // fabs clears the sign bit, so -0.0 becomes 0.0, and a NaN stays a NaN.
  return std::fabs(x);
}

// MOD and MODULO with the zero-divisor report of each entry.
template <ConditionCode ZeroDivisor, class T, T (*Operation)(T, T)>
T checked_mod(const T* a, const T* p) {
  // The divisor is read once and tested before the dividend is touched. Both real zeros compare
  // equal to 0 and are caught here, while a NaN divisor is not and goes on to the operation.
  T divisor = load(p);
  if (divisor == 0) {
    // The condition is a template argument, so each entry reports its own code. When the report
    // returns, the entry yields 0 and the operation never sees a zero divisor.
    report_math_condition(ZeroDivisor);
    return 0;
  }
  // Operation is a template argument too, so the call is bound at compile time and may rely on a
  // non-zero divisor.
  return Operation(load(a), divisor);
}

// MAX and MIN over a C argument list of `Slot` values (int or double),
// taken to kind T.  The short lists are read by a fixed sequence of va_arg
// each, where the compiler follows the argument area's offsets itself
// instead of testing them at every value.
template <class T, class Slot, bool Greatest, int Count>
[[gnu::always_inline]] inline T extreme_of_fixed(va_list values) {
  // Variadic arguments arrive promoted: one- and two-byte integers as int, float as double. va_arg
  // must therefore name Slot, and the cast then brings the value back to T. The first value seeds
  // the extreme, so a NaN in first place stays, because no later value compares greater or less
  // than it.
  Extreme<T, Greatest> extreme{static_cast<T>(va_arg(values, Slot))};
  // The count starts at 1 because the seed has used up the first value. For the greatest of 3, 7,
  // 5 the running value goes 3, 7, 7.
  for (int i = 1; i < Count; ++i) extreme.take(static_cast<T>(va_arg(values, Slot)));
  return extreme.value;
}
// Picks the fixed reader for one to four values and a counted loop for longer lists. It consumes
// the list: the calling entry owns va_start and va_end and must not read the values again
// afterwards.
template <class T, class Slot, bool Greatest>
[[gnu::always_inline]] inline T extreme_of(std::int32_t count, va_list values) {
  // The count must be a constant in each case because it is a template argument of the fixed
  // reader. Both ways must give the same result for the same values, so a change to one belongs in
  // the other.
  switch (count) {
    case 1: return extreme_of_fixed<T, Slot, Greatest, 1>(values);
    case 2: return extreme_of_fixed<T, Slot, Greatest, 2>(values);
    case 3: return extreme_of_fixed<T, Slot, Greatest, 3>(values);
    case 4: return extreme_of_fixed<T, Slot, Greatest, 4>(values);
    default: break;
  }
  // With a zero or negative count there is no argument to read, and va_arg would be undefined, so
  // the result is 0 without touching the list.
  if (count < 1) return 0;
  // Only counts of five and more get here. The seed and the promotion rules are those of the fixed
  // reader.
  Extreme<T, Greatest> extreme{static_cast<T>(va_arg(values, Slot))};
  for (std::int32_t i = 1; i < count; ++i) extreme.take(static_cast<T>(va_arg(values, Slot)));
  return extreme.value;
}

}  // namespace
}  // namespace zandor::intrinsics

using namespace zandor;
using namespace zandor::intrinsics;

// One entry of one argument by reference: name, type, operation.
#define ZANDOR_UNARY(name, type, result, operation) \
  result name(const type* x) { return operation(load(x)); }
// Operands and result share one kind, so a template operation such as real_transfer_sign deduces
// its kind from the loaded values.
#define ZANDOR_BINARY(name, type, operation) \
  type name(const type* a, const type* b) { return operation(load(a), load(b)); }

ZANDOR_UNARY(abs_i1, std::int8_t, std::int8_t, absolute)
ZANDOR_UNARY(abs_i2, std::int16_t, std::int16_t, absolute)
ZANDOR_UNARY(abs_i, std::int32_t, std::int32_t, absolute)
ZANDOR_UNARY(abs_r, float, float, real_absolute)
ZANDOR_UNARY(abs_d, double, double, real_absolute)

float abs_c(const qelvmdd_complex8* z) {
  // The magnitude is narrowed to REAL(4) only after it has been formed: 3 + 4i gives 5.
  qelvmdd_complex8 value = load(z);
  return static_cast<float>(complex_abs(value.re, value.im));
}
double abs_dc(const qelvmdd_complex16* z) {
  qelvmdd_complex16 value = load(z);
  return complex_abs(value.re, value.im);
}

float aimag_r(const qelvmdd_complex8* z) { return load(z).im; }
qelvmdd_complex8_image conjg_r(const qelvmdd_complex8* z) {
  // Negation flips the sign of a zero imaginary part as well, so 1 + 0i becomes 1 - 0i.
  qelvmdd_complex8 value = load(z);
  return qelvmdd_image_of({value.re, -value.im});
}
// The same conjugate, stored through the caller's pointer, which is also returned. The operand is
// copied to a local before the store, so result and z may be the same object.
qelvmdd_complex8* conjg_r1(qelvmdd_complex8* result, const qelvmdd_complex8* z) {
  qelvmdd_complex8 value = load(z);
  store(result, qelvmdd_complex8{value.re, -value.im});
  return result;
}

template <class R>
static std::int32_t floor_low_word(R x) {
  return low_word_of_integral(std::floor(x));
}
// Rounds toward zero within the kind, with no integer in between, so large values pass through
// unchanged. -2.7 gives -2, and -0.5 gives -0.0.
template <class R>
static R truncated(R x) {
  return std::trunc(x);
}

ZANDOR_UNARY(aint_r, float, float, truncated)
ZANDOR_UNARY(aint_d, double, double, truncated)
ZANDOR_UNARY(anint_r, float, float, round_half_away)
ZANDOR_UNARY(anint_d, double, double, round_half_away)
ZANDOR_UNARY(nint_r_i, float, std::int32_t, nearest_low_word)
ZANDOR_UNARY(nint_d_i, double, std::int32_t, nearest_low_word)
ZANDOR_UNARY(floor_r, float, std::int32_t, floor_low_word)
ZANDOR_UNARY(floor_d, double, std::int32_t, floor_low_word)

ZANDOR_BINARY(dim_i, std::int32_t, positive_difference)
ZANDOR_BINARY(dim_r, float, real_positive_difference)
ZANDOR_BINARY(dim_d, double, real_positive_difference)
ZANDOR_BINARY(sign_i1, std::int8_t, transfer_sign)
ZANDOR_BINARY(sign_i2, std::int16_t, transfer_sign)
ZANDOR_BINARY(sign_i, std::int32_t, transfer_sign)
ZANDOR_BINARY(sign_r, float, real_transfer_sign)
ZANDOR_BINARY(sign_d, double, real_transfer_sign)

double dprod(const float* x, const float* y) { return double_product(load(x), load(y)); }

// The operation decides whose sign the result takes. For -7 and 3 real_remainder gives -1, the
// sign of a; real_modulus sees that this differs from the sign of p and adds 3, giving 2.
#define ZANDOR_MOD(name, type, condition, operation) \
  type name(const type* a, const type* p) { return checked_mod<cond::condition, type, operation<type>>(a, p); }
ZANDOR_MOD(mod_i, std::int32_t, kModIntegerZero, remainder)
ZANDOR_MOD(mod_r, float, kModRealZero, real_remainder)
ZANDOR_MOD(mod_d, double, kModDoubleZero, real_remainder)
ZANDOR_MOD(modulo_i1, std::int8_t, kModuloIntegerZero, modulus)
ZANDOR_MOD(modulo_i2, std::int16_t, kModuloIntegerZero, modulus)
ZANDOR_MOD(modulo_i, std::int32_t, kModuloIntegerZero, modulus)
ZANDOR_MOD(modulo_r, float, kModuloRealZero, real_modulus)
ZANDOR_MOD(modulo_d, double, kModuloRealZero, real_modulus)

// MAX and MIN: name, kind of the values and result, slot type.
#define ZANDOR_EXTREME(name, type, slot, greatest)          \
  type name(std::int32_t count, ...) {                      \
    va_list values;                                         \
    va_start(values, count);                                \
    type result = extreme_of<type, slot, greatest>(count, values); \
    va_end(values);                                         \
    return result;                                          \
  }
#define ZANDOR_EXTREMES(suffix, type, slot)    \
  ZANDOR_EXTREME(max_##suffix, type, slot, true) \
  ZANDOR_EXTREME(min_##suffix, type, slot, false)
ZANDOR_EXTREMES(i1, std::int8_t, int)
ZANDOR_EXTREMES(i2, std::int16_t, int)
ZANDOR_EXTREMES(i, std::int32_t, int)
ZANDOR_EXTREMES(i64, std::int64_t, std::int64_t)
ZANDOR_EXTREMES(r, float, double)
ZANDOR_EXTREMES(d, double, double)

// amax0, amin0: the INTEGER(4) extreme as REAL(4); max1, min1: the REAL(4)
// extreme truncated to INTEGER(4).
#define ZANDOR_MIXED_EXTREME(name, result, type, slot, greatest, conversion) \
  result name(std::int32_t count, ...) {                                      \
    va_list values;                                                           \
    va_start(values, count);                                                  \
    type extreme = extreme_of<type, slot, greatest>(count, values);           \
    va_end(values);                                                           \
    return conversion(extreme);                                               \
  }
#define ZANDOR_TO_REAL(value) static_cast<float>(value)
#define ZANDOR_TO_INTEGER(value) truncate_to<std::int32_t>(value)
ZANDOR_MIXED_EXTREME(amax0, float, std::int32_t, int, true, ZANDOR_TO_REAL)
ZANDOR_MIXED_EXTREME(amin0, float, std::int32_t, int, false, ZANDOR_TO_REAL)
ZANDOR_MIXED_EXTREME(max1, std::int32_t, float, double, true, ZANDOR_TO_INTEGER)
ZANDOR_MIXED_EXTREME(min1, std::int32_t, float, double, false, ZANDOR_TO_INTEGER)

ZANDOR_UNARY(exponent_r, float, std::int32_t, model_exponent)
ZANDOR_UNARY(exponent_d, double, std::int32_t, model_exponent)
ZANDOR_UNARY(fraction_r, float, float, model_fraction)
ZANDOR_UNARY(fraction_d, double, double, model_fraction)
ZANDOR_UNARY(rrspacing_r, float, float, model_rrspacing)
ZANDOR_UNARY(rrspacing_d, double, double, model_rrspacing)
ZANDOR_UNARY(spacing_r, float, float, model_spacing)
ZANDOR_UNARY(spacing_d, double, double, model_spacing)

template <class R>
static R checked_nearest(R x, double s) {
  // The direction stays a double even for a REAL(4) x, so a tiny s such as 1e-300 still counts as
  // a direction. -0.0 is caught as zero; a NaN is not, and steps downward in model_nearest.
  if (s == 0) {
    report_math_condition(cond::kNearestDirectionZero);
    return x;
  }
  // The step is that of R, the kind of x: upward from 1 it is 2^-23 for REAL(4) and 2^-52 for
  // REAL(8).
  return model_nearest(x, s);
}
float nearest_r(float x, double s) { return checked_nearest(x, s); }
double nearest_d(double x, double s) { return checked_nearest(x, s); }
// These four entries take their operands by value, unlike the by-reference entries above.
// scale_r(1.5, 3) gives 12.
float scale_r(float x, std::int32_t i) { return model_scale(x, i); }
double scale_d(double x, std::int32_t i) { return model_scale(x, i); }
// The old exponent is dropped, not added to: 12 is 0.75 * 2^4, so setexp_r(12, 1) gives 0.75 * 2^1
// = 1.5. A zero comes back as it is, and an infinity or NaN gives a NaN.
float setexp_r(float x, std::int32_t i) { return model_set_exponent(x, i); }
double setexp_d(double x, std::int32_t i) { return model_set_exponent(x, i); }

// A constant: one process is counted, however many threads run.
std::int32_t for_active_processes() { return 1; }
