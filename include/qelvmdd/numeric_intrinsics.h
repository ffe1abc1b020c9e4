/* Numeric intrinsics: absolute value, imaginary part and conjugate,
   truncation and rounding, DIM, SIGN, DPROD, MOD and MODULO, MAX and MIN over
   argument lists, and the floating-point model functions.  Names are the
   operation and the kind code: i1, i2, i, i64 for INTEGER(1), (2), (4), (8);
   r, d for REAL(4), REAL(8); c, dc for COMPLEX(8), COMPLEX(16) (complex
   passing: qelvmdd/complex_values.h).

   Arguments are passed by reference, except where a group says otherwise;
   results are returned by value.  Real comparisons are ordered: a NaN makes
   less, greater and equal all false.  The severe conditions named below are
   reported with their compatibility numbers and end the program. */
#ifndef QELVMDD_NUMERIC_INTRINSICS_H
#define QELVMDD_NUMERIC_INTRINSICS_H

#include "qelvmdd/complex_values.h"
#include "qelvmdd/export.h"

/* ABS: integers wrap (the most negative value is itself); reals clear the
   sign bit; complex: the scaled hypotenuse, +infinity when a part is infinite. */
QELVMDD_API int8_t abs_i1(const int8_t *x);
QELVMDD_API int16_t abs_i2(const int16_t *x);
QELVMDD_API int32_t abs_i(const int32_t *x);
QELVMDD_API float abs_r(const float *x);
QELVMDD_API double abs_d(const double *x);
QELVMDD_API float abs_c(const qelvmdd_complex8 *z);
QELVMDD_API double abs_dc(const qelvmdd_complex16 *z);

/* AIMAG, CONJG of COMPLEX(8); conjg_r1 stores through result and returns it. */
QELVMDD_API float aimag_r(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex8_image conjg_r(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex8 *conjg_r1(qelvmdd_complex8 *result, const qelvmdd_complex8 *z);

/* AINT: toward zero.  ANINT: the nearest whole number, halves away from
   zero (exactly: 0.49999999999999994 gives 0).  NINT, FLOOR: the same
   rounding, or floor, taken to INTEGER(8) and returned as its low 32 bits (a
   NaN or a value outside INTEGER(8) gives 0). */
QELVMDD_API float aint_r(const float *x);
QELVMDD_API double aint_d(const double *x);
QELVMDD_API float anint_r(const float *x);
QELVMDD_API double anint_d(const double *x);
QELVMDD_API int32_t nint_r_i(const float *x);
QELVMDD_API int32_t nint_d_i(const double *x);
QELVMDD_API int32_t floor_r(const float *x);
QELVMDD_API int32_t floor_d(const double *x);

/* DIM (X, Y): X - Y when X is greater than Y (for reals also when
   unordered), else 0.  SIGN (A, B): A with the sign of B, a zero B of either
   sign counting as positive; integers wrap. */
QELVMDD_API int32_t dim_i(const int32_t *x, const int32_t *y);
QELVMDD_API float dim_r(const float *x, const float *y);
QELVMDD_API double dim_d(const double *x, const double *y);
QELVMDD_API int8_t sign_i1(const int8_t *a, const int8_t *b);
QELVMDD_API int16_t sign_i2(const int16_t *a, const int16_t *b);
QELVMDD_API int32_t sign_i(const int32_t *a, const int32_t *b);
QELVMDD_API float sign_r(const float *a, const float *b);
QELVMDD_API double sign_d(const double *a, const double *b);

/* DPROD: the REAL(8) product of two REAL(4). */
QELVMDD_API double dprod(const float *x, const float *y);

/* MOD (A, P): the remainder with the sign of A; MODULO (A, P): with the sign
   of P.  Real results are exact (the remainder, not A - P*INT(A/P)).  A zero
   P is severe: 732 (mod_d), 733 (mod_i), 734 (mod_r), 735 (modulo_r,
   modulo_d), 736 (modulo_i1, modulo_i2, modulo_i). */
QELVMDD_API int32_t mod_i(const int32_t *a, const int32_t *p);
QELVMDD_API float mod_r(const float *a, const float *p);
QELVMDD_API double mod_d(const double *a, const double *p);
QELVMDD_API int8_t modulo_i1(const int8_t *a, const int8_t *p);
QELVMDD_API int16_t modulo_i2(const int16_t *a, const int16_t *p);
QELVMDD_API int32_t modulo_i(const int32_t *a, const int32_t *p);
QELVMDD_API float modulo_r(const float *a, const float *p);
QELVMDD_API double modulo_d(const double *a, const double *p);

/* MAX, MIN over a list: the count (at least 1; fewer gives 0) by value,
   then the values by value, integers each in a 4-byte slot, reals widened to
   double.  The first value is replaced only by one strictly greater (less),
   so a NaN never replaces it.  amax0, amin0: INTEGER(4) values, a REAL(4)
   result; max1, min1: REAL(4) values (widened), truncated toward zero to an
   INTEGER(4) result. */
QELVMDD_API int8_t max_i1(int32_t count, ...);
QELVMDD_API int16_t max_i2(int32_t count, ...);
QELVMDD_API int32_t max_i(int32_t count, ...);
QELVMDD_API int64_t max_i64(int32_t count, ...);
QELVMDD_API float max_r(int32_t count, ...);
QELVMDD_API double max_d(int32_t count, ...);
QELVMDD_API int8_t min_i1(int32_t count, ...);
QELVMDD_API int16_t min_i2(int32_t count, ...);
QELVMDD_API int32_t min_i(int32_t count, ...);
QELVMDD_API int64_t min_i64(int32_t count, ...);
QELVMDD_API float min_r(int32_t count, ...);
QELVMDD_API double min_d(int32_t count, ...);
QELVMDD_API float amax0(int32_t count, ...);
QELVMDD_API float amin0(int32_t count, ...);
QELVMDD_API int32_t max1(int32_t count, ...);
QELVMDD_API int32_t min1(int32_t count, ...);

/* The model functions (p = 24 for REAL(4), 53 for REAL(8)).  EXPONENT: e
   with X = f * 2**e, 0.5 <= |f| < 1 (0 for zero; HUGE(0) for an infinity or
   a NaN); FRACTION: f; RRSPACING: |f| * 2**p; SPACING: 2**(e - p), never
   below the smallest normal number (its value for zero).  An infinity or a
   NaN gives a NaN where a real result has no meaning. */
QELVMDD_API int32_t exponent_r(const float *x);
QELVMDD_API int32_t exponent_d(const double *x);
QELVMDD_API float fraction_r(const float *x);
QELVMDD_API double fraction_d(const double *x);
QELVMDD_API float rrspacing_r(const float *x);
QELVMDD_API double rrspacing_d(const double *x);
QELVMDD_API float spacing_r(const float *x);
QELVMDD_API double spacing_d(const double *x);

/* By value.  NEAREST (X, S): the next representable value after X in the
   direction of S (S not positive counts as negative): zero steps to the
   smallest subnormal with the sign of S, the largest finite value to an
   infinity, an infinity outward stays, a NaN stays; a zero S is severe,
   737.  SCALE (X, I): X * 2**I.  SET_EXPONENT (X, I): FRACTION(X) * 2**I. */
QELVMDD_API float nearest_r(float x, double s);
QELVMDD_API double nearest_d(double x, double s);
QELVMDD_API float scale_r(float x, int32_t i);
QELVMDD_API double scale_d(double x, int32_t i);
QELVMDD_API float setexp_r(float x, int32_t i);
QELVMDD_API double setexp_d(double x, int32_t i);

/* The number of processes of a parallel run: always 1. */
QELVMDD_API int32_t for_active_processes(void);

#endif
