/* Mathematical intrinsics: the real and complex elementary functions,
   complex division and reciprocal, and powers with integer, real and complex
   exponents.  Complex passing: qelvmdd/complex_values.h.  Every computation
   is done in double precision and rounded to the result kind at the end, so
   that both targets give the same last bits.

   The C library does not call back on a domain error here: the entries that
   report one test their domain themselves.  Conditions named below are
   severe and end the program. */
#ifndef QELVMDD_MATH_INTRINSICS_H
#define QELVMDD_MATH_INTRINSICS_H

#include "qelvmdd/complex_values.h"
#include "qelvmdd/export.h"

/* The real elementary functions, argument by reference: the C library's
   function of the argument widened to double (atan as atan2 (x, 1); atan2 (y,
   x) of the first argument over the second).  Domain errors give what the
   C library gives (a NaN), without a report. */
QELVMDD_API float acos_r(const float *x);
QELVMDD_API double acos_d(const double *x);
QELVMDD_API float asin_r(const float *x);
QELVMDD_API double asin_d(const double *x);
QELVMDD_API float atan_r(const float *x);
QELVMDD_API double atan_d(const double *x);
QELVMDD_API float cos_r(const float *x);
QELVMDD_API double cos_d(const double *x);
QELVMDD_API float cosh_r(const float *x);
QELVMDD_API double cosh_d(const double *x);
QELVMDD_API float exp_r(const float *x);
QELVMDD_API double exp_d(const double *x);
QELVMDD_API float log_r(const float *x);
QELVMDD_API double log_d(const double *x);
QELVMDD_API float log10_r(const float *x);
QELVMDD_API double log10_d(const double *x);
QELVMDD_API float sin_r(const float *x);
QELVMDD_API double sin_d(const double *x);
QELVMDD_API float sinh_r(const float *x);
QELVMDD_API double sinh_d(const double *x);
QELVMDD_API float sqrt_r(const float *x);
QELVMDD_API double sqrt_d(const double *x);
QELVMDD_API float tan_r(const float *x);
QELVMDD_API double tan_d(const double *x);
QELVMDD_API float tanh_r(const float *x);
QELVMDD_API double tanh_d(const double *x);
QELVMDD_API float atan2_r(const float *y, const float *x);
QELVMDD_API double atan2_d(const double *y, const double *x);

/* The complex elementary functions, argument by reference: cos, sin, exp,
   log and sqrt (the principal root).  The _c entries return the COMPLEX(8)
   image; _dc, the 1 forms and the 77 forms store through result and return
   it.  The 1 forms also announce themselves as the running math function
   (ccos, csin, cexp, clog, csqrt), and log_c1 and log_dc1 report the
   logarithm of zero as "clog: DOMAIN error" (6201). */
QELVMDD_API qelvmdd_complex8_image cos_c(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *cos_dc(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8 *cos_c1(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *cos_dc1(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8 *cos_c77(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex8_image sin_c(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *sin_dc(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8 *sin_c1(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *sin_dc1(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8 *sin_c77(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex8_image exp_c(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *exp_dc(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8 *exp_c1(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *exp_dc1(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8 *exp_c77(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex8_image log_c(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *log_dc(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8 *log_c1(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *log_dc1(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8 *log_c77(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex8_image sqrt_c(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *sqrt_dc(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8 *sqrt_c1(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *sqrt_dc1(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8 *sqrt_c77(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);

/* Complex division x / y by Smith's method, operands by value; a real
   operand (rdivc REAL(4), dpdivc and dpdivdc REAL(8)) has imaginary part 0.
   The result is COMPLEX(16) when either operand is double.  Division by zero
   gives what the arithmetic gives; nothing is reported. */
QELVMDD_API qelvmdd_complex8_image cdivc(qelvmdd_complex8_image x, qelvmdd_complex8_image y);
QELVMDD_API qelvmdd_complex8 *cdivc1(qelvmdd_complex8 *result, qelvmdd_complex8_image x, qelvmdd_complex8_image y);
QELVMDD_API qelvmdd_complex16 *cdivdc(qelvmdd_complex16 *result, qelvmdd_complex8_image x, qelvmdd_complex16 y);
QELVMDD_API qelvmdd_complex16 *cdivdc1(qelvmdd_complex16 *result, qelvmdd_complex8_image x, qelvmdd_complex16 y);
QELVMDD_API qelvmdd_complex16 *dcdivc(qelvmdd_complex16 *result, qelvmdd_complex16 x, qelvmdd_complex8_image y);
QELVMDD_API qelvmdd_complex16 *dcdivc1(qelvmdd_complex16 *result, qelvmdd_complex16 x, qelvmdd_complex8_image y);
QELVMDD_API qelvmdd_complex16 *dcdivdc(qelvmdd_complex16 *result, qelvmdd_complex16 x, qelvmdd_complex16 y);
QELVMDD_API qelvmdd_complex16 *dcdivdc1(qelvmdd_complex16 *result, qelvmdd_complex16 x, qelvmdd_complex16 y);
QELVMDD_API qelvmdd_complex8_image rdivc(float x, qelvmdd_complex8_image y);
QELVMDD_API qelvmdd_complex8 *rdivc1(qelvmdd_complex8 *result, float x, qelvmdd_complex8_image y);
QELVMDD_API qelvmdd_complex16 *dpdivc(qelvmdd_complex16 *result, double x, qelvmdd_complex8_image y);
QELVMDD_API qelvmdd_complex16 *dpdivc1(qelvmdd_complex16 *result, double x, qelvmdd_complex8_image y);
QELVMDD_API qelvmdd_complex16 *dpdivdc(qelvmdd_complex16 *result, double x, qelvmdd_complex16 y);
QELVMDD_API qelvmdd_complex16 *dpdivdc1(qelvmdd_complex16 *result, double x, qelvmdd_complex16 y);

/* 1 / y. */
QELVMDD_API qelvmdd_complex8_image creciprocal(qelvmdd_complex8_image y);
QELVMDD_API qelvmdd_complex16 *dcreciprocal(qelvmdd_complex16 *result, qelvmdd_complex16 y);

/* Integer powers, by value.  A negative exponent: 1 gives 1, -1 gives +-1,
   zero is severe (710), any other base gives 0.  Exponent 0 gives 1; the _e
   forms report zero to the zeroth power (711).  INTEGER(4) products that
   overflow raise integer overflow (165); INTEGER(8) wraps. */
QELVMDD_API int32_t ipowi(int32_t base, int32_t n);
QELVMDD_API int32_t ipowi_e(int32_t base, int32_t n);
QELVMDD_API int64_t i64powi64(int64_t base, int64_t n);
QELVMDD_API int64_t i64powi64_e(int64_t base, int64_t n);

/* Real bases to integer powers, by value: a zero base with a negative
   exponent is severe (696); exponent 0 gives 1.  The _e forms return a zero
   base for a positive exponent and report zero to the zeroth power (695). */
QELVMDD_API float fpowi(float base, int32_t n);
QELVMDD_API float fpowi_e(float base, int32_t n);
QELVMDD_API float fpowi64(float base, int64_t n);
QELVMDD_API float fpowi64_e(float base, int64_t n);
QELVMDD_API double dpowi(double base, int32_t n);
QELVMDD_API double dpowi_e(double base, int32_t n);
QELVMDD_API double dpowi64(double base, int64_t n);

/* Complex bases to integer powers, by value: a zero base with a negative
   exponent is severe (679); exponent 0 gives (1, 0).  The 1 forms announce
   themselves as cpow. */
QELVMDD_API qelvmdd_complex8_image cpowi(qelvmdd_complex8_image base, int32_t n);
QELVMDD_API qelvmdd_complex8 *cpowi1(qelvmdd_complex8 *result, qelvmdd_complex8_image base, int32_t n);
QELVMDD_API qelvmdd_complex8_image cpowi64(qelvmdd_complex8_image base, int64_t n);
QELVMDD_API qelvmdd_complex8 *cpowi641(qelvmdd_complex8 *result, qelvmdd_complex8_image base, int64_t n);
QELVMDD_API qelvmdd_complex16 *dcpowi(qelvmdd_complex16 *result, qelvmdd_complex16 base, int32_t n);
QELVMDD_API qelvmdd_complex16 *dcpowi1(qelvmdd_complex16 *result, qelvmdd_complex16 base, int32_t n);
QELVMDD_API qelvmdd_complex16 *dcpowi64(qelvmdd_complex16 *result, qelvmdd_complex16 base, int64_t n);
QELVMDD_API qelvmdd_complex16 *dcpowi641(qelvmdd_complex16 *result, qelvmdd_complex16 base, int64_t n);

/* Real powers, by value: the C library's pow of both operands as doubles. */
QELVMDD_API double rpowr(float x, float y);
QELVMDD_API double dpowd(double x, double y);
QELVMDD_API double ipowr(int32_t x, float y);
QELVMDD_API double ipowd(int32_t x, double y);

/* Complex powers z ** w = exp(w log z), by value; a real operand has
   imaginary part 0; COMPLEX(16) when either operand is double.  A zero z
   gives (1, 0) for w = (0, 0), is severe (679) when the real part of w is
   negative, and gives (0, 0) otherwise.  cpowf1 and cpowd1 return z itself
   for an exponent of 1 and (1, 0) for 0.  The 1 forms announce themselves
   as cpow. */
QELVMDD_API qelvmdd_complex8_image cpowc(qelvmdd_complex8_image z, qelvmdd_complex8_image w);
QELVMDD_API qelvmdd_complex16 *dcpowdc(qelvmdd_complex16 *result, qelvmdd_complex16 z, qelvmdd_complex16 w);
QELVMDD_API qelvmdd_complex8 *cpowc1(qelvmdd_complex8 *result, qelvmdd_complex8_image z, qelvmdd_complex8_image w);
QELVMDD_API qelvmdd_complex16 *dcpowdc1(qelvmdd_complex16 *result, qelvmdd_complex16 z, qelvmdd_complex16 w);
QELVMDD_API qelvmdd_complex8 *cpowf1(qelvmdd_complex8 *result, qelvmdd_complex8_image z, float w);
QELVMDD_API qelvmdd_complex16 *cpowd1(qelvmdd_complex16 *result, qelvmdd_complex8_image z, double w);
QELVMDD_API qelvmdd_complex16 *cpowdc1(qelvmdd_complex16 *result, qelvmdd_complex8_image z, qelvmdd_complex16 w);
QELVMDD_API qelvmdd_complex16 *dcpowd(qelvmdd_complex16 *result, qelvmdd_complex16 z, double w);
QELVMDD_API qelvmdd_complex16 *dcpowc1(qelvmdd_complex16 *result, qelvmdd_complex16 z, qelvmdd_complex8_image w);
QELVMDD_API qelvmdd_complex8 *fpowc1(qelvmdd_complex8 *result, float z, qelvmdd_complex8_image w);
QELVMDD_API qelvmdd_complex16 *dpowc1(qelvmdd_complex16 *result, double z, qelvmdd_complex8_image w);
QELVMDD_API qelvmdd_complex16 *dpowdc(qelvmdd_complex16 *result, double z, qelvmdd_complex16 w);

#endif
