// The intrinsic-procedure entries, the FX and FXI sets: the entries that
// compiled code passes when a program hands an intrinsic function to another
// procedure as an actual argument.  Both sets have the same members; each
// entry takes its arguments by reference and calls the one implementation
// of its function.
//
// ZANDOR_FX_ENTRIES is the one table of the two sets.  Each row
//   X(name, result, argument, arity, fx_operation, fxi_operation)
// gives the entries FX<name> and FXI<name>: `arity` (1 to 3) arguments of
// type `argument` by reference, the result fx_operation (or fxi_operation)
// of their values, as `result`.  Arity `stored1` is one argument and a
// COMPLEX(16) result stored through a hidden first argument, which the
// operation receives first and returns.  The public header
// qelvmdd/fx_entries.h declares every entry; fx_entries.cpp defines them
// from this table, and the compiler refuses a definition whose types differ
// from its declaration.
//
// The FX members of the real and complex functions call the cores of the
// register-interface entries, which announce the running math function and
// report domain errors; the FXI members call the same computations
// directly, without the math-function context.
#pragma once

#include <cstdint>

#include "intrinsics/bit_operations.h"
#include "intrinsics/complex_arithmetic.h"
#include "intrinsics/degree_functions.h"
#include "intrinsics/integer_arithmetic.h"
#include "intrinsics/real_functions.h"
#include "intrinsics/real_operations.h"
#include "intrinsics/register_math.h"
#include "qelvmdd/complex_values.h"
#include "qelvmdd/register_math.h"

namespace zandor::intrinsics::fx {

// The integer members' own operations, where they are not those of the bit
// intrinsics or of the integer arithmetic (whose conversions of reals take
// the real kind from the argument).
template <class T>
constexpr T btest(T value, T position) {
  return logical<T>(test_bit(value, position));
}
template <class T>
constexpr T iand(T a, T b) {
  return static_cast<T>(a & b);
}
template <class T>
constexpr T ior(T a, T b) {
  return static_cast<T>(a | b);
}
template <class T>
constexpr T ieor(T a, T b) {
  return static_cast<T>(a ^ b);
}
template <class T>
constexpr T inot(T a) {
  return static_cast<T>(~a);
}

// REAL(4) members compute in double and round once at the end.
template <auto F>
float single(float x) {
  return static_cast<float>(F(x));
}
template <auto F>
float single(float x, float y) {
  return static_cast<float>(F(x, y));
}

template <class To, class From>
To converted(From value) {
  return static_cast<To>(value);
}

// The complex members: the function of the value in double, either a
// computation on Complex or a register-interface core.
inline Complex evaluate(Complex (*function)(Complex), Complex z) { return function(z); }
inline Complex evaluate(void (*core)(qelvmdd_complex16*, double, double), Complex z) {
  qelvmdd_complex16 result;
  core(&result, z.re, z.im);
  return {result.re, result.im};
}
template <auto F>
qelvmdd_complex8_image complex8(qelvmdd_complex8 z) {
  Complex result = evaluate(F, {z.re, z.im});
  return qelvmdd_image_of({static_cast<float>(result.re), static_cast<float>(result.im)});
}
template <auto F>
qelvmdd_complex16* complex16(qelvmdd_complex16* result, qelvmdd_complex16 z) {
  Complex value = evaluate(F, {z.re, z.im});
  store(result, qelvmdd_complex16{value.re, value.im});
  return result;
}
template <double (*F)(double, double)>
float complex8_abs(qelvmdd_complex8 z) {
  return static_cast<float>(F(z.re, z.im));
}
template <double (*F)(double, double)>
double complex16_abs(qelvmdd_complex16 z) {
  return F(z.re, z.im);
}

template <class C>
auto real_part(C z) {
  return z.re;
}
template <class C>
auto imaginary_part(C z) {
  return z.im;
}
inline qelvmdd_complex8_image conjugate8(qelvmdd_complex8 z) { return qelvmdd_image_of({z.re, -z.im}); }
inline qelvmdd_complex16* conjugate16(qelvmdd_complex16* result, qelvmdd_complex16 z) {
  store(result, qelvmdd_complex16{z.re, -z.im});
  return result;
}

}  // namespace zandor::intrinsics::fx

// An integer member in sizes 2, 4 and 8: the rows <name>2, <name>4 and
// <name>8, the operation instantiated for INTEGER(2), (4) and (8), its
// arguments of that kind (`integer`) or REAL(4) or REAL(8) (`real4`,
// `real8`).  The FX and FXI forms of an integer member are the same.
#define ZANDOR_FX_ARGUMENT_integer(kind) kind
#define ZANDOR_FX_ARGUMENT_real4(kind) float
#define ZANDOR_FX_ARGUMENT_real8(kind) double
#define ZANDOR_FX_INTEGER_ROW(X, name, kind, arity, argument, operation) \
  X(name, kind, ZANDOR_FX_ARGUMENT_##argument(kind), arity, operation<kind>, operation<kind>)
#define ZANDOR_FX_INTEGER(X, name, arity, argument, operation)                 \
  ZANDOR_FX_INTEGER_ROW(X, name##2, std::int16_t, arity, argument, operation) \
  ZANDOR_FX_INTEGER_ROW(X, name##4, std::int32_t, arity, argument, operation) \
  ZANDOR_FX_INTEGER_ROW(X, name##8, std::int64_t, arity, argument, operation)

// A real function member in REAL(4) and REAL(8): the rows <name> and
// <twin>, the FX forms through the register core `core`, the FXI forms
// through the computation `function`.
#define ZANDOR_FX_REAL(X, name, twin, arity, core, function)                                     \
  X(name, float, float, arity, zandor::intrinsics::fx::single<zandor_register_##core>,          \
    zandor::intrinsics::fx::single<zandor::intrinsics::function>)                               \
  X(twin, double, double, arity, zandor_register_##core, zandor::intrinsics::function)
// A degree member: the FX forms through the degree entries _FI<stem> and
// _FId<stem>.
#define ZANDOR_FX_DEGREE(X, name, twin, arity, stem, function)                                                     \
  X(name, float, float, arity, _FI##stem, zandor::intrinsics::fx::single<zandor::intrinsics::function>)           \
  X(twin, double, double, arity, _FId##stem, zandor::intrinsics::function)
// A complex function member in COMPLEX(8) and COMPLEX(16).
#define ZANDOR_FX_COMPLEX(X, name, twin, core, function)                                           \
  X(name, qelvmdd_complex8_image, qelvmdd_complex8, 1, zandor::intrinsics::fx::complex8<zandor_register_##core>, \
    zandor::intrinsics::fx::complex8<zandor::intrinsics::function>)                               \
  X(twin, qelvmdd_complex16 *, qelvmdd_complex16, stored1,                                        \
    zandor::intrinsics::fx::complex16<zandor_register_##core>, zandor::intrinsics::fx::complex16<zandor::intrinsics::function>)
// A member whose FX and FXI forms are one operation.
#define ZANDOR_FX_SAME(X, name, result, argument, arity, operation) X(name, result, argument, arity, operation, operation)

// The table.
#define ZANDOR_FX_ENTRIES(X)                                                      \
  ZANDOR_FX_INTEGER(X, BTEST, 2, integer, zandor::intrinsics::fx::btest)          \
  ZANDOR_FX_INTEGER(X, IABS, 1, integer, zandor::intrinsics::absolute)            \
  ZANDOR_FX_INTEGER(X, IAND, 2, integer, zandor::intrinsics::fx::iand)            \
  ZANDOR_FX_INTEGER(X, IBCHNG, 2, integer, zandor::intrinsics::toggle_bit)        \
  ZANDOR_FX_INTEGER(X, IBCLR, 2, integer, zandor::intrinsics::clear_bit)          \
  ZANDOR_FX_INTEGER(X, IBITS, 3, integer, zandor::intrinsics::extract_bits)       \
  ZANDOR_FX_INTEGER(X, IBSET, 2, integer, zandor::intrinsics::set_bit)            \
  ZANDOR_FX_INTEGER(X, IDIM, 2, integer, zandor::intrinsics::positive_difference) \
  ZANDOR_FX_INTEGER(X, IDNINT, 1, real8, zandor::intrinsics::nearest_to)          \
  ZANDOR_FX_INTEGER(X, IEOR, 2, integer, zandor::intrinsics::fx::ieor)            \
  ZANDOR_FX_INTEGER(X, IFIX, 1, real4, zandor::intrinsics::truncate_to)           \
  ZANDOR_FX_INTEGER(X, IDFIX, 1, real8, zandor::intrinsics::truncate_to)          \
  ZANDOR_FX_INTEGER(X, IOR, 2, integer, zandor::intrinsics::fx::ior)              \
  ZANDOR_FX_INTEGER(X, ISHA, 2, integer, zandor::intrinsics::shift_arithmetic)    \
  ZANDOR_FX_INTEGER(X, ISHC, 2, integer, zandor::intrinsics::rotate)              \
  ZANDOR_FX_INTEGER(X, ISHFT, 2, integer, zandor::intrinsics::shift_logical)      \
  ZANDOR_FX_INTEGER(X, ISHL, 2, integer, zandor::intrinsics::shift_logical)       \
  ZANDOR_FX_INTEGER(X, ISIGN, 2, integer, zandor::intrinsics::transfer_sign)      \
  ZANDOR_FX_INTEGER(X, MOD, 2, integer, zandor::intrinsics::checked_remainder)    \
  ZANDOR_FX_INTEGER(X, NINT, 1, real4, zandor::intrinsics::nearest_to)            \
  ZANDOR_FX_INTEGER(X, NOT, 1, integer, zandor::intrinsics::fx::inot)           \
  ZANDOR_FX_REAL_ENTRIES(X)

// The real, complex, degree and conversion members.  FXIAMOD, FXIDMOD,
// FXICOTAN and FXIDCOTAN, the FXI forms of AMOD, DMOD, COTAN and DCOTAN,
// are also the FX names of the members IAMOD, IDMOD, ICOTAN and IDCOTAN:
// one entry each, the FXI form, serves both.
#define ZANDOR_FX_REAL_ENTRIES(X)                                                                          \
  ZANDOR_FX_COMPLEX(X, CCOS, CDCOS, ccos, complex_cos)                                                    \
  ZANDOR_FX_COMPLEX(X, CEXP, CDEXP, cexp, complex_exp)                                                    \
  ZANDOR_FX_COMPLEX(X, CLOG, CDLOG, clog, complex_log)                                                    \
  ZANDOR_FX_COMPLEX(X, CSIN, CDSIN, csin, complex_sin)                                                    \
  ZANDOR_FX_COMPLEX(X, CSQRT, CDSQRT, csqrt, complex_sqrt)                                                \
  X(CABS, float, qelvmdd_complex8, 1, zandor::intrinsics::fx::complex8_abs<zandor_register_cabs>,          \
    zandor::intrinsics::fx::complex8_abs<zandor::intrinsics::complex_abs>)                                \
  X(CDABS, double, qelvmdd_complex16, 1, zandor::intrinsics::fx::complex16_abs<zandor_register_cabs>,      \
    zandor::intrinsics::fx::complex16_abs<zandor::intrinsics::complex_abs>)                               \
  ZANDOR_FX_DEGREE(X, ACOSD4, DACOSD4, 1, acosd, degree_arc_cosine)                                       \
  ZANDOR_FX_DEGREE(X, ASIND4, DASIND4, 1, asind, degree_arc_sine)                                         \
  ZANDOR_FX_DEGREE(X, ATAN2D4, DATAN2D4, 2, atan2d, degree_arc_tangent2)                                  \
  ZANDOR_FX_DEGREE(X, ATAND4, DATAND4, 1, atand, degree_arc_tangent)                                      \
  ZANDOR_FX_DEGREE(X, COSD4, DCOSD4, 1, cosd, degree_cosine)                                              \
  ZANDOR_FX_DEGREE(X, SIND4, DSIND4, 1, sind, degree_sine)                                                \
  ZANDOR_FX_DEGREE(X, TAND4, DTAND4, 1, tand, degree_tangent)                                             \
  ZANDOR_FX_SAME(X, FLOATI, float, std::int16_t, 1, zandor::intrinsics::fx::converted<float>)              \
  ZANDOR_FX_SAME(X, DFLOATI, double, std::int16_t, 1, zandor::intrinsics::fx::converted<double>)           \
  ZANDOR_FX_SAME(X, FLOATJ, float, std::int32_t, 1, zandor::intrinsics::fx::converted<float>)              \
  ZANDOR_FX_SAME(X, DFLOATJ, double, std::int32_t, 1, zandor::intrinsics::fx::converted<double>)           \
  ZANDOR_FX_SAME(X, SNGL, float, double, 1, zandor::intrinsics::fx::converted<float>)                      \
  ZANDOR_FX_SAME(X, DBLE, double, float, 1, zandor::intrinsics::fx::converted<double>)                     \
  X(AINT, float, float, 1, zandor::intrinsics::fx::single<zandor_register_aint>, std::trunc)               \
  X(DINT, double, double, 1, zandor_register_aint, std::trunc)                                            \
  X(ANINT, float, float, 1, zandor::intrinsics::fx::single<zandor_register_anint>,                        \
    zandor::intrinsics::round_half_away<float>)                                                           \
  X(DNINT, double, double, 1, zandor_register_anint, zandor::intrinsics::round_half_away<double>)         \
  ZANDOR_FX_SAME(X, ABS, float, float, 1, std::fabs)                                                      \
  ZANDOR_FX_SAME(X, DABS, double, double, 1, std::fabs)                                                   \
  X(SIGN, float, float, 2, zandor::intrinsics::fx::single<zandor_register_sign>,                          \
    zandor::intrinsics::real_transfer_sign<float>)                                                        \
  X(DSIGN, double, double, 2, zandor_register_sign, zandor::intrinsics::real_transfer_sign<double>)       \
  X(DIM, float, float, 2, zandor::intrinsics::fx::single<zandor_register_dim>,                            \
    zandor::intrinsics::real_positive_difference<float>)                                                  \
  X(DDIM, double, double, 2, zandor_register_dim, zandor::intrinsics::real_positive_difference<double>)   \
  X(DPROD, double, float, 2, zandor_register_dprod, zandor::intrinsics::double_product)                   \
  ZANDOR_FX_SAME(X, AIMAG, float, qelvmdd_complex8, 1, zandor::intrinsics::fx::imaginary_part)            \
  ZANDOR_FX_SAME(X, DIMAG, double, qelvmdd_complex16, 1, zandor::intrinsics::fx::imaginary_part)          \
  ZANDOR_FX_SAME(X, CONJG, qelvmdd_complex8_image, qelvmdd_complex8, 1, zandor::intrinsics::fx::conjugate8) \
  ZANDOR_FX_SAME(X, DCONJG, qelvmdd_complex16 *, qelvmdd_complex16, stored1, zandor::intrinsics::fx::conjugate16) \
  ZANDOR_FX_SAME(X, AREAL, float, qelvmdd_complex8, 1, zandor::intrinsics::fx::real_part)                 \
  ZANDOR_FX_SAME(X, DREAL, double, qelvmdd_complex16, 1, zandor::intrinsics::fx::real_part)               \
  ZANDOR_FX_REAL(X, SQRT, DSQRT, 1, sqrt, square_root)                                                    \
  ZANDOR_FX_REAL(X, EXP, DEXP, 1, exp, exponential)                                                       \
  ZANDOR_FX_REAL(X, ALOG, DLOG, 1, log, logarithm)                                                        \
  ZANDOR_FX_REAL(X, ALOG10, DLOG10, 1, log10, common_logarithm)                                           \
  ZANDOR_FX_REAL(X, SIN, DSIN, 1, sin, sine)                                                              \
  ZANDOR_FX_REAL(X, COS, DCOS, 1, cos, cosine)                                                            \
  ZANDOR_FX_REAL(X, TAN, DTAN, 1, tan, tangent)                                                           \
  ZANDOR_FX_REAL(X, ASIN, DASIN, 1, asin, arc_sine)                                                       \
  ZANDOR_FX_REAL(X, ACOS, DACOS, 1, acos, arc_cosine)                                                     \
  ZANDOR_FX_REAL(X, ATAN, DATAN, 1, atan, arc_tangent)                                                    \
  ZANDOR_FX_REAL(X, ATAN2, DATAN2, 2, atan2, arc_tangent2)                                                \
  ZANDOR_FX_REAL(X, SINH, DSINH, 1, sinh, hyperbolic_sine)                                                \
  ZANDOR_FX_REAL(X, COSH, DCOSH, 1, cosh, hyperbolic_cosine)                                              \
  ZANDOR_FX_REAL(X, TANH, DTANH, 1, tanh, hyperbolic_tangent)                                             \
  ZANDOR_FX_REAL(X, AMOD, DMOD, 2, amod, real_remainder<double>)                                          \
  ZANDOR_FX_REAL(X, COTAN, DCOTAN, 1, cotan, cotangent)
