// The register-interface math entries (_FI and _FII): one C core per
// function, and the entries that reach it.  On x86 each entry is a thunk
// (register_math_x86.S) that takes the operands off the floating-point
// register stack, calls the core and pushes the result; on x64 each entry is
// a C function with the operands by value (register_math.cpp).  The FX set
// calls the cores too.
//
// This header is read by the assembler as well: everything but the two
// tables is kept from it.
#pragma once

// Operand shapes: what an entry takes from the register stack and leaves on
// it, and the core it calls.
//   real1         x               -> result     double core(double x)
//   real2         x, y            -> result     double core(double x, double y)
//   single2       x, y (REAL(4))  -> result     double core(float x, float y)
//   complex_real  re, im          -> result     double core(double re, double im)
//   complex1      re, im          -> re, im     void core(qelvmdd_complex16 *result, double re, double im)
//   complex2      a re, a im, b re, b im -> re, im
//                 void core(qelvmdd_complex16 *result, double a_re, double a_im, double b_re, double b_im)
// The first operand is pushed first: for real2 y is in ST(0) and x in ST(1);
// a complex result leaves re in ST(1) and im in ST(0).
//
// X(entry, shape, core): the entry calls zandor_register_<core>.
#define ZANDOR_REGISTER_MATH_ENTRIES(X)                                                                  \
  X(_FIIfexp, real2, power) X(_FIIfexp_, real2, power) X(_FIItan, real1, tan) X(_FIIlog, real1, log)     \
  X(_FIIalog10, real1, log10) X(_FIIacos, real1, acos) X(_FIIcosh, real1, cosh) X(_FIIasin, real1, asin) \
  X(_FIIsinh, real1, sinh) X(_FIIatan, real1, atan) X(_FIIatan2, real2, atan2) X(_FIItanh, real1, tanh)  \
  X(_FIIcotan, real1, cotan) X(_FIIexp, real1, exp) X(_FIIamod, real2, amod) X(_FIIsign, real2, sign)    \
  X(_FIIdim, real2, dim)                                                                                 \
  X(_FIfexp, real2, power) X(_FIfexp_, real2, power) X(_FIcos, real1, cos) X(_FIsin, real1, sin)         \
  X(_FItan, real1, tan) X(_FIsqrt, real1, sqrt) X(_FIlog, real1, log) X(_FIalog10, real1, log10)         \
  X(_FIacos, real1, acos) X(_FIcosh, real1, cosh) X(_FIasin, real1, asin) X(_FIsinh, real1, sinh)        \
  X(_FIatan, real1, atan) X(_FIatan2, real2, atan2) X(_FItanh, real1, tanh) X(_FIcotan, real1, cotan)    \
  X(_FIexp, real1, exp) X(_FIamod, real2, amod) X(_FIsign, real2, sign) X(_FIdim, real2, dim)            \
  X(_FIaint, real1, aint) X(_FIanint, real1, anint) X(_FIdprod, single2, dprod)                          \
  X(_FIIcpow, complex2, cpow) X(_FIIcabs, complex_real, cabs) X(_FIIccos, complex1, ccos)                \
  X(_FIIcsin, complex1, csin) X(_FIIcexp, complex1, cexp) X(_FIIclog, complex1, clog)                    \
  X(_FIIcsqrt, complex1, csqrt)                                                                          \
  X(_FIcdiv, complex2, cdiv) X(_FIcpow, complex2, cpow) X(_FIcabs, complex_real, cabs)                   \
  X(_FIccos, complex1, ccos) X(_FIcsin, complex1, csin) X(_FIcexp, complex1, cexp)                       \
  X(_FIclog, complex1, clog) X(_FIcsqrt, complex1, csqrt)

#ifndef __ASSEMBLER__

#include <cstdint>

#include "diagnostics/math_context.h"
#include "qelvmdd/complex_values.h"

// X(core, shape, code, computation, domain_error): the core computes
// `computation` of its operands, announced as math function `code` (none for
// kNoFunction); `domain_error` of the operands, when true, is reported as
// that function's domain error.
#define ZANDOR_REGISTER_MATH_CORES(X)                                                                         \
  X(power, real2, kRealPower, real_power_of_real, power_outside_domain)                                      \
  X(tan, real1, kTangent, tangent, never)                                                                    \
  X(log, real1, kLogarithm, logarithm, never)                                                                \
  X(log10, real1, kCommonLogarithm, common_logarithm, never)                                                 \
  X(acos, real1, kArcCosine, arc_cosine, never)                                                              \
  X(cosh, real1, kHyperbolicCosine, hyperbolic_cosine, never)                                                \
  X(asin, real1, kArcSine, arc_sine, never)                                                                  \
  X(sinh, real1, kHyperbolicSine, hyperbolic_sine, never)                                                    \
  X(atan, real1, kArcTangent, arc_tangent, never)                                                            \
  X(atan2, real2, kArcTangent2, arc_tangent2, never)                                                         \
  X(tanh, real1, kHyperbolicTangent, hyperbolic_tangent, never)                                              \
  X(cotan, real1, kCotangent, cotangent, is_zero)                                                            \
  X(exp, real1, kExponential, exponential, never)                                                            \
  X(amod, real2, kRealRemainder, real_remainder<double>, never)                                              \
  X(sign, real2, kSign, real_transfer_sign<double>, either_nan)                                              \
  X(dim, real2, kPositiveDifference, real_positive_difference<double>, either_nan)                           \
  X(cos, real1, kCosine, cosine, never)                                                                      \
  X(sin, real1, kSine, sine, never)                                                                          \
  X(sqrt, real1, kSquareRoot, square_root, never)                                                            \
  X(aint, real1, kNoFunction, truncated, never)                                                              \
  X(anint, real1, kNearestInteger, round_half_away<double>, is_nan)                                          \
  X(dprod, single2, kNoFunction, double_product, never)                                                      \
  X(cabs, complex_real, kComplexAbs, complex_abs, never)                                                     \
  X(ccos, complex1, kComplexCosine, complex_cos, never)                                                      \
  X(csin, complex1, kComplexSine, complex_sin, never)                                                        \
  X(cexp, complex1, kComplexExponential, complex_exp, never)                                                 \
  X(clog, complex1, kComplexLogarithm, complex_log, is_zero)                                                 \
  X(csqrt, complex1, kComplexSquareRoot, complex_sqrt, never)                                                \
  X(cdiv, complex2, kComplexDivide, complex_divide, divisor_is_zero)                                         \
  X(cpow, complex2, kComplexPower, complex_power, zero_to_negative_power)

#define ZANDOR_REGISTER_CORE_real1(name) double name(double x)
#define ZANDOR_REGISTER_CORE_real2(name) double name(double x, double y)
#define ZANDOR_REGISTER_CORE_single2(name) double name(float x, float y)
#define ZANDOR_REGISTER_CORE_complex_real(name) double name(double re, double im)
#define ZANDOR_REGISTER_CORE_complex1(name) void name(qelvmdd_complex16 *result, double re, double im)
#define ZANDOR_REGISTER_CORE_complex2(name) \
  void name(qelvmdd_complex16 *result, double a_re, double a_im, double b_re, double b_im)

#define ZANDOR_DECLARE_REGISTER_CORE(core, shape, code, computation, domain_error) \
  ZANDOR_REGISTER_CORE_##shape(zandor_register_##core);
extern "C" {
ZANDOR_REGISTER_MATH_CORES(ZANDOR_DECLARE_REGISTER_CORE)
}
#undef ZANDOR_DECLARE_REGISTER_CORE

#endif
