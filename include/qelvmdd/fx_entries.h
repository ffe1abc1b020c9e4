/* The intrinsic-procedure entries, FX and FXI sets: what compiled code passes
   when a program hands an intrinsic function to another procedure as an
   actual argument.  The two sets have the same members: FX<name><size> and
   FXI<name><size> (FXIAND4 and FXIIAND4 are IAND for INTEGER(4)) compute the
   same.  Every argument is passed by reference and may lie at any byte
   address; the result is returned by value.

   The integer members come in sizes 2, 4 and 8, INTEGER(2), (4) and (8):
   the result has that kind, and so have the arguments, except the REAL(4) or
   REAL(8) argument of IFIX, IDFIX, NINT and IDNINT.  They agree with the
   for_ bit intrinsics (qelvmdd/bit_intrinsics.h) wherever both exist.
   Arithmetic wraps as two's-complement hardware does.  A real argument that
   is a NaN, or whose integer value lies outside the result kind, gives the
   most negative value of the kind, as the processor's own conversion does.

   The real and complex members compute as the intrinsic entries of
   qelvmdd/math_intrinsics.h and qelvmdd/numeric_intrinsics.h (complex
   passing: qelvmdd/complex_values.h); results are returned by value (on x86
   a real result in ST(0)), a COMPLEX(16) result is stored through a hidden
   first argument, which is returned.  The FX forms compute through the
   register-interface entries (qelvmdd/register_math.h): they announce the
   running math function and report its domain errors by name; the FXI
   forms compute the same without the math-function context and report
   nothing.  The names FXIAMOD, FXIDMOD, FXICOTAN and FXIDCOTAN are those of
   the FXI forms of AMOD, DMOD, COTAN and DCOTAN and also those of FX
   members IAMOD, IDMOD, ICOTAN and IDCOTAN: each is one entry, the FXI
   form (there is no FXIIAMOD). */
#ifndef QELVMDD_FX_ENTRIES_H
#define QELVMDD_FX_ENTRIES_H

#include "qelvmdd/complex_values.h"
#include "qelvmdd/export.h"

/* BTEST (I, POS): -1 when bit POS of I is 1, else 0; 0 for POS outside 0 to bits-1. */
QELVMDD_API int16_t FXBTEST2(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t FXBTEST4(const int32_t *i, const int32_t *pos);
QELVMDD_API int64_t FXBTEST8(const int64_t *i, const int64_t *pos);
QELVMDD_API int16_t FXIBTEST2(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t FXIBTEST4(const int32_t *i, const int32_t *pos);
QELVMDD_API int64_t FXIBTEST8(const int64_t *i, const int64_t *pos);

/* IABS (I): |I|; the most negative value is itself. */
QELVMDD_API int16_t FXIABS2(const int16_t *i);
QELVMDD_API int32_t FXIABS4(const int32_t *i);
QELVMDD_API int64_t FXIABS8(const int64_t *i);
QELVMDD_API int16_t FXIIABS2(const int16_t *i);
QELVMDD_API int32_t FXIIABS4(const int32_t *i);
QELVMDD_API int64_t FXIIABS8(const int64_t *i);

/* IAND (I, J). */
QELVMDD_API int16_t FXIAND2(const int16_t *i, const int16_t *j);
QELVMDD_API int32_t FXIAND4(const int32_t *i, const int32_t *j);
QELVMDD_API int64_t FXIAND8(const int64_t *i, const int64_t *j);
QELVMDD_API int16_t FXIIAND2(const int16_t *i, const int16_t *j);
QELVMDD_API int32_t FXIIAND4(const int32_t *i, const int32_t *j);
QELVMDD_API int64_t FXIIAND8(const int64_t *i, const int64_t *j);

/* IBCHNG (I, POS): I with bit POS toggled; 0 for POS outside 0 to bits-1. */
QELVMDD_API int16_t FXIBCHNG2(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t FXIBCHNG4(const int32_t *i, const int32_t *pos);
QELVMDD_API int64_t FXIBCHNG8(const int64_t *i, const int64_t *pos);
QELVMDD_API int16_t FXIIBCHNG2(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t FXIIBCHNG4(const int32_t *i, const int32_t *pos);
QELVMDD_API int64_t FXIIBCHNG8(const int64_t *i, const int64_t *pos);

/* IBCLR (I, POS): I with bit POS cleared; 0 for POS outside 0 to bits-1. */
QELVMDD_API int16_t FXIBCLR2(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t FXIBCLR4(const int32_t *i, const int32_t *pos);
QELVMDD_API int64_t FXIBCLR8(const int64_t *i, const int64_t *pos);
QELVMDD_API int16_t FXIIBCLR2(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t FXIIBCLR4(const int32_t *i, const int32_t *pos);
QELVMDD_API int64_t FXIIBCLR8(const int64_t *i, const int64_t *pos);

/* IBITS (I, POS, LEN): as for_jibits, in every size. */
QELVMDD_API int16_t FXIBITS2(const int16_t *i, const int16_t *pos, const int16_t *len);
QELVMDD_API int32_t FXIBITS4(const int32_t *i, const int32_t *pos, const int32_t *len);
QELVMDD_API int64_t FXIBITS8(const int64_t *i, const int64_t *pos, const int64_t *len);
QELVMDD_API int16_t FXIIBITS2(const int16_t *i, const int16_t *pos, const int16_t *len);
QELVMDD_API int32_t FXIIBITS4(const int32_t *i, const int32_t *pos, const int32_t *len);
QELVMDD_API int64_t FXIIBITS8(const int64_t *i, const int64_t *pos, const int64_t *len);

/* IBSET (I, POS): I with bit POS set; 0 for POS outside 0 to bits-1. */
QELVMDD_API int16_t FXIBSET2(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t FXIBSET4(const int32_t *i, const int32_t *pos);
QELVMDD_API int64_t FXIBSET8(const int64_t *i, const int64_t *pos);
QELVMDD_API int16_t FXIIBSET2(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t FXIIBSET4(const int32_t *i, const int32_t *pos);
QELVMDD_API int64_t FXIIBSET8(const int64_t *i, const int64_t *pos);

/* IDIM (A, B): A - B when A is greater than B, else 0 (wrapping). */
QELVMDD_API int16_t FXIDIM2(const int16_t *a, const int16_t *b);
QELVMDD_API int32_t FXIDIM4(const int32_t *a, const int32_t *b);
QELVMDD_API int64_t FXIDIM8(const int64_t *a, const int64_t *b);
QELVMDD_API int16_t FXIIDIM2(const int16_t *a, const int16_t *b);
QELVMDD_API int32_t FXIIDIM4(const int32_t *a, const int32_t *b);
QELVMDD_API int64_t FXIIDIM8(const int64_t *a, const int64_t *b);

/* IDNINT (X), X REAL(8): the nearest integer, halves away from zero. */
QELVMDD_API int16_t FXIDNINT2(const double *x);
QELVMDD_API int32_t FXIDNINT4(const double *x);
QELVMDD_API int64_t FXIDNINT8(const double *x);
QELVMDD_API int16_t FXIIDNINT2(const double *x);
QELVMDD_API int32_t FXIIDNINT4(const double *x);
QELVMDD_API int64_t FXIIDNINT8(const double *x);

/* IEOR (I, J). */
QELVMDD_API int16_t FXIEOR2(const int16_t *i, const int16_t *j);
QELVMDD_API int32_t FXIEOR4(const int32_t *i, const int32_t *j);
QELVMDD_API int64_t FXIEOR8(const int64_t *i, const int64_t *j);
QELVMDD_API int16_t FXIIEOR2(const int16_t *i, const int16_t *j);
QELVMDD_API int32_t FXIIEOR4(const int32_t *i, const int32_t *j);
QELVMDD_API int64_t FXIIEOR8(const int64_t *i, const int64_t *j);

/* IFIX (X), X REAL(4): X truncated toward zero. */
QELVMDD_API int16_t FXIFIX2(const float *x);
QELVMDD_API int32_t FXIFIX4(const float *x);
QELVMDD_API int64_t FXIFIX8(const float *x);
QELVMDD_API int16_t FXIIFIX2(const float *x);
QELVMDD_API int32_t FXIIFIX4(const float *x);
QELVMDD_API int64_t FXIIFIX8(const float *x);

/* IDFIX (X), X REAL(8): X truncated toward zero. */
QELVMDD_API int16_t FXIDFIX2(const double *x);
QELVMDD_API int32_t FXIDFIX4(const double *x);
QELVMDD_API int64_t FXIDFIX8(const double *x);
QELVMDD_API int16_t FXIIDFIX2(const double *x);
QELVMDD_API int32_t FXIIDFIX4(const double *x);
QELVMDD_API int64_t FXIIDFIX8(const double *x);

/* IOR (I, J). */
QELVMDD_API int16_t FXIOR2(const int16_t *i, const int16_t *j);
QELVMDD_API int32_t FXIOR4(const int32_t *i, const int32_t *j);
QELVMDD_API int64_t FXIOR8(const int64_t *i, const int64_t *j);
QELVMDD_API int16_t FXIIOR2(const int16_t *i, const int16_t *j);
QELVMDD_API int32_t FXIIOR4(const int32_t *i, const int32_t *j);
QELVMDD_API int64_t FXIIOR8(const int64_t *i, const int64_t *j);

/* ISHA (I, SHIFT): arithmetic shift, left for a positive SHIFT, right with
   the sign bit copied in for a negative one; |SHIFT| of the bit size or more
   gives 0 (left) or the sign fill, 0 or -1 (right). */
QELVMDD_API int16_t FXISHA2(const int16_t *i, const int16_t *shift);
QELVMDD_API int32_t FXISHA4(const int32_t *i, const int32_t *shift);
QELVMDD_API int64_t FXISHA8(const int64_t *i, const int64_t *shift);
QELVMDD_API int16_t FXIISHA2(const int16_t *i, const int16_t *shift);
QELVMDD_API int32_t FXIISHA4(const int32_t *i, const int32_t *shift);
QELVMDD_API int64_t FXIISHA8(const int64_t *i, const int64_t *shift);

/* ISHC (I, SHIFT): I rotated left by SHIFT modulo the bit size (right for a
   negative SHIFT). */
QELVMDD_API int16_t FXISHC2(const int16_t *i, const int16_t *shift);
QELVMDD_API int32_t FXISHC4(const int32_t *i, const int32_t *shift);
QELVMDD_API int64_t FXISHC8(const int64_t *i, const int64_t *shift);
QELVMDD_API int16_t FXIISHC2(const int16_t *i, const int16_t *shift);
QELVMDD_API int32_t FXIISHC4(const int32_t *i, const int32_t *shift);
QELVMDD_API int64_t FXIISHC8(const int64_t *i, const int64_t *shift);

/* ISHFT (I, SHIFT): logical shift, as for_jishft, in every size. */
QELVMDD_API int16_t FXISHFT2(const int16_t *i, const int16_t *shift);
QELVMDD_API int32_t FXISHFT4(const int32_t *i, const int32_t *shift);
QELVMDD_API int64_t FXISHFT8(const int64_t *i, const int64_t *shift);
QELVMDD_API int16_t FXIISHFT2(const int16_t *i, const int16_t *shift);
QELVMDD_API int32_t FXIISHFT4(const int32_t *i, const int32_t *shift);
QELVMDD_API int64_t FXIISHFT8(const int64_t *i, const int64_t *shift);

/* ISHL (I, SHIFT): logical shift, the same as ISHFT: vacated bits zero,
   |SHIFT| of the bit size or more gives 0. */
QELVMDD_API int16_t FXISHL2(const int16_t *i, const int16_t *shift);
QELVMDD_API int32_t FXISHL4(const int32_t *i, const int32_t *shift);
QELVMDD_API int64_t FXISHL8(const int64_t *i, const int64_t *shift);
QELVMDD_API int16_t FXIISHL2(const int16_t *i, const int16_t *shift);
QELVMDD_API int32_t FXIISHL4(const int32_t *i, const int32_t *shift);
QELVMDD_API int64_t FXIISHL8(const int64_t *i, const int64_t *shift);

/* ISIGN (A, B): |A| with the sign of B (a zero B counts as positive). */
QELVMDD_API int16_t FXISIGN2(const int16_t *a, const int16_t *b);
QELVMDD_API int32_t FXISIGN4(const int32_t *a, const int32_t *b);
QELVMDD_API int64_t FXISIGN8(const int64_t *a, const int64_t *b);
QELVMDD_API int16_t FXIISIGN2(const int16_t *a, const int16_t *b);
QELVMDD_API int32_t FXIISIGN4(const int32_t *a, const int32_t *b);
QELVMDD_API int64_t FXIISIGN8(const int64_t *a, const int64_t *b);

/* MOD (A, P): A - P * (A/P truncated), the sign of A.  MOD of the most
   negative value by -1 is 0; a zero P raises the integer divide-by-zero
   condition (severe 164, the program ends). */
QELVMDD_API int16_t FXMOD2(const int16_t *a, const int16_t *p);
QELVMDD_API int32_t FXMOD4(const int32_t *a, const int32_t *p);
QELVMDD_API int64_t FXMOD8(const int64_t *a, const int64_t *p);
QELVMDD_API int16_t FXIMOD2(const int16_t *a, const int16_t *p);
QELVMDD_API int32_t FXIMOD4(const int32_t *a, const int32_t *p);
QELVMDD_API int64_t FXIMOD8(const int64_t *a, const int64_t *p);

/* NINT (X), X REAL(4): the nearest integer, halves away from zero. */
QELVMDD_API int16_t FXNINT2(const float *x);
QELVMDD_API int32_t FXNINT4(const float *x);
QELVMDD_API int64_t FXNINT8(const float *x);
QELVMDD_API int16_t FXININT2(const float *x);
QELVMDD_API int32_t FXININT4(const float *x);
QELVMDD_API int64_t FXININT8(const float *x);

/* NOT (I): the bits of I inverted. */
QELVMDD_API int16_t FXNOT2(const int16_t *i);
QELVMDD_API int32_t FXNOT4(const int32_t *i);
QELVMDD_API int64_t FXNOT8(const int64_t *i);
QELVMDD_API int16_t FXINOT2(const int16_t *i);
QELVMDD_API int32_t FXINOT4(const int32_t *i);
QELVMDD_API int64_t FXINOT8(const int64_t *i);

/* Complex functions of the argument: CCOS, CEXP, CLOG, CSIN, CSQRT for COMPLEX(8)
   (the result as its image) and CDCOS ... CDSQRT for COMPLEX(16) (stored
   through result, which is returned); CABS, CDABS the absolute value.  The
   FX forms report the logarithm of zero ("clog: DOMAIN error"); the FXI
   forms give -infinity for it. */
QELVMDD_API qelvmdd_complex8_image FXCCOS(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXCDCOS(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXCEXP(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXCDEXP(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXCLOG(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXCDLOG(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXCSIN(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXCDSIN(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXCSQRT(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXCDSQRT(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API float FXCABS(const qelvmdd_complex8 *z);
QELVMDD_API double FXCDABS(const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXICCOS(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXICDCOS(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXICEXP(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXICDEXP(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXICLOG(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXICDLOG(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXICSIN(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXICDSIN(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXICSQRT(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXICDSQRT(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API float FXICABS(const qelvmdd_complex8 *z);
QELVMDD_API double FXICDABS(const qelvmdd_complex16 *z);

/* Degree functions (as _FIsind ... _FIdatan2d of qelvmdd/register_math.h):
   the names ending in D4 for REAL(4), with a D in front for REAL(8). */
QELVMDD_API float FXACOSD4(const float *x);
QELVMDD_API double FXDACOSD4(const double *x);
QELVMDD_API float FXASIND4(const float *x);
QELVMDD_API double FXDASIND4(const double *x);
QELVMDD_API float FXATAN2D4(const float *y, const float *x);
QELVMDD_API double FXDATAN2D4(const double *y, const double *x);
QELVMDD_API float FXATAND4(const float *x);
QELVMDD_API double FXDATAND4(const double *x);
QELVMDD_API float FXCOSD4(const float *x);
QELVMDD_API double FXDCOSD4(const double *x);
QELVMDD_API float FXSIND4(const float *x);
QELVMDD_API double FXDSIND4(const double *x);
QELVMDD_API float FXTAND4(const float *x);
QELVMDD_API double FXDTAND4(const double *x);
QELVMDD_API float FXIACOSD4(const float *x);
QELVMDD_API double FXIDACOSD4(const double *x);
QELVMDD_API float FXIASIND4(const float *x);
QELVMDD_API double FXIDASIND4(const double *x);
QELVMDD_API float FXIATAN2D4(const float *y, const float *x);
QELVMDD_API double FXIDATAN2D4(const double *y, const double *x);
QELVMDD_API float FXIATAND4(const float *x);
QELVMDD_API double FXIDATAND4(const double *x);
QELVMDD_API float FXICOSD4(const float *x);
QELVMDD_API double FXIDCOSD4(const double *x);
QELVMDD_API float FXISIND4(const float *x);
QELVMDD_API double FXIDSIND4(const double *x);
QELVMDD_API float FXITAND4(const float *x);
QELVMDD_API double FXIDTAND4(const double *x);

/* Conversions: FLOATI, DFLOATI of INTEGER(2) and FLOATJ, DFLOATJ of INTEGER(4)
   to REAL(4) and REAL(8); SNGL rounds REAL(8) to REAL(4); DBLE widens. */
QELVMDD_API float FXFLOATI(const int16_t *i);
QELVMDD_API double FXDFLOATI(const int16_t *i);
QELVMDD_API float FXFLOATJ(const int32_t *i);
QELVMDD_API double FXDFLOATJ(const int32_t *i);
QELVMDD_API float FXSNGL(const double *x);
QELVMDD_API double FXDBLE(const float *x);
QELVMDD_API float FXIFLOATI(const int16_t *i);
QELVMDD_API double FXIDFLOATI(const int16_t *i);
QELVMDD_API float FXIFLOATJ(const int32_t *i);
QELVMDD_API double FXIDFLOATJ(const int32_t *i);
QELVMDD_API float FXISNGL(const double *x);
QELVMDD_API double FXIDBLE(const float *x);

/* AINT, DINT: toward zero.  ANINT, DNINT: the nearest whole number, halves
   away from zero.  ABS, DABS.  SIGN, DSIGN (A, B): A with the sign of B, a
   zero B of either sign counting as positive.  DIM, DDIM (X, Y): X - Y when
   X is greater, else 0.  DPROD: the REAL(8) product of two REAL(4).  The FX
   forms of ANINT, DNINT, SIGN, DSIGN, DIM and DDIM report a NaN operand
   ("nint", "sign", "dim": DOMAIN error); the FXI forms pass it on. */
QELVMDD_API float FXAINT(const float *x);
QELVMDD_API double FXDINT(const double *x);
QELVMDD_API float FXANINT(const float *x);
QELVMDD_API double FXDNINT(const double *x);
QELVMDD_API float FXABS(const float *x);
QELVMDD_API double FXDABS(const double *x);
QELVMDD_API float FXSIGN(const float *a, const float *b);
QELVMDD_API double FXDSIGN(const double *a, const double *b);
QELVMDD_API float FXDIM(const float *x, const float *y);
QELVMDD_API double FXDDIM(const double *x, const double *y);
QELVMDD_API double FXDPROD(const float *x, const float *y);
QELVMDD_API float FXIAINT(const float *x);
QELVMDD_API double FXIDINT(const double *x);
QELVMDD_API float FXIANINT(const float *x);
QELVMDD_API double FXIDNINT(const double *x);
QELVMDD_API float FXIABS(const float *x);
QELVMDD_API double FXIDABS(const double *x);
QELVMDD_API float FXISIGN(const float *a, const float *b);
QELVMDD_API double FXIDSIGN(const double *a, const double *b);
QELVMDD_API float FXIDIM(const float *x, const float *y);
QELVMDD_API double FXIDDIM(const double *x, const double *y);
QELVMDD_API double FXIDPROD(const float *x, const float *y);

/* Parts of complex values: AIMAG, AREAL of COMPLEX(8), DIMAG, DREAL of
   COMPLEX(16); CONJG (the image) and DCONJG (stored through result, which is
   returned). */
QELVMDD_API float FXAIMAG(const qelvmdd_complex8 *z);
QELVMDD_API double FXDIMAG(const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXCONJG(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXDCONJG(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API float FXAREAL(const qelvmdd_complex8 *z);
QELVMDD_API double FXDREAL(const qelvmdd_complex16 *z);
QELVMDD_API float FXIAIMAG(const qelvmdd_complex8 *z);
QELVMDD_API double FXIDIMAG(const qelvmdd_complex16 *z);
QELVMDD_API qelvmdd_complex8_image FXICONJG(const qelvmdd_complex8 *z);
QELVMDD_API qelvmdd_complex16 *FXIDCONJG(qelvmdd_complex16 *result, const qelvmdd_complex16 *z);
QELVMDD_API float FXIAREAL(const qelvmdd_complex8 *z);
QELVMDD_API double FXIDREAL(const qelvmdd_complex16 *z);

/* The elementary functions, the REAL(4) name before the REAL(8) one, as
   the intrinsic entries of qelvmdd/math_intrinsics.h (ATAN2 (Y, X) is the
   first argument over the second).  AMOD, DMOD (A, P): the exact remainder
   with the sign of A (a zero P gives a NaN).  COTAN, DCOTAN: 1 / tan (X),
   rounded once; the FX forms report a zero argument ("COTAN: DOMAIN
   error"), the FXI forms give an infinity of its sign. */
QELVMDD_API float FXSQRT(const float *x);
QELVMDD_API double FXDSQRT(const double *x);
QELVMDD_API float FXEXP(const float *x);
QELVMDD_API double FXDEXP(const double *x);
QELVMDD_API float FXALOG(const float *x);
QELVMDD_API double FXDLOG(const double *x);
QELVMDD_API float FXALOG10(const float *x);
QELVMDD_API double FXDLOG10(const double *x);
QELVMDD_API float FXSIN(const float *x);
QELVMDD_API double FXDSIN(const double *x);
QELVMDD_API float FXCOS(const float *x);
QELVMDD_API double FXDCOS(const double *x);
QELVMDD_API float FXTAN(const float *x);
QELVMDD_API double FXDTAN(const double *x);
QELVMDD_API float FXASIN(const float *x);
QELVMDD_API double FXDASIN(const double *x);
QELVMDD_API float FXACOS(const float *x);
QELVMDD_API double FXDACOS(const double *x);
QELVMDD_API float FXATAN(const float *x);
QELVMDD_API double FXDATAN(const double *x);
QELVMDD_API float FXATAN2(const float *y, const float *x);
QELVMDD_API double FXDATAN2(const double *y, const double *x);
QELVMDD_API float FXSINH(const float *x);
QELVMDD_API double FXDSINH(const double *x);
QELVMDD_API float FXCOSH(const float *x);
QELVMDD_API double FXDCOSH(const double *x);
QELVMDD_API float FXTANH(const float *x);
QELVMDD_API double FXDTANH(const double *x);
QELVMDD_API float FXAMOD(const float *a, const float *p);
QELVMDD_API double FXDMOD(const double *a, const double *p);
QELVMDD_API float FXCOTAN(const float *x);
QELVMDD_API double FXDCOTAN(const double *x);
QELVMDD_API float FXISQRT(const float *x);
QELVMDD_API double FXIDSQRT(const double *x);
QELVMDD_API float FXIEXP(const float *x);
QELVMDD_API double FXIDEXP(const double *x);
QELVMDD_API float FXIALOG(const float *x);
QELVMDD_API double FXIDLOG(const double *x);
QELVMDD_API float FXIALOG10(const float *x);
QELVMDD_API double FXIDLOG10(const double *x);
QELVMDD_API float FXISIN(const float *x);
QELVMDD_API double FXIDSIN(const double *x);
QELVMDD_API float FXICOS(const float *x);
QELVMDD_API double FXIDCOS(const double *x);
QELVMDD_API float FXITAN(const float *x);
QELVMDD_API double FXIDTAN(const double *x);
QELVMDD_API float FXIASIN(const float *x);
QELVMDD_API double FXIDASIN(const double *x);
QELVMDD_API float FXIACOS(const float *x);
QELVMDD_API double FXIDACOS(const double *x);
QELVMDD_API float FXIATAN(const float *x);
QELVMDD_API double FXIDATAN(const double *x);
QELVMDD_API float FXIATAN2(const float *y, const float *x);
QELVMDD_API double FXIDATAN2(const double *y, const double *x);
QELVMDD_API float FXISINH(const float *x);
QELVMDD_API double FXIDSINH(const double *x);
QELVMDD_API float FXICOSH(const float *x);
QELVMDD_API double FXIDCOSH(const double *x);
QELVMDD_API float FXITANH(const float *x);
QELVMDD_API double FXIDTANH(const double *x);
QELVMDD_API float FXIAMOD(const float *a, const float *p);
QELVMDD_API double FXIDMOD(const double *a, const double *p);
QELVMDD_API float FXICOTAN(const float *x);
QELVMDD_API double FXIDCOTAN(const double *x);
#endif
