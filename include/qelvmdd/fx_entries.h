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
   most negative value of the kind, as the processor's own conversion does. */
#ifndef QELVMDD_FX_ENTRIES_H
#define QELVMDD_FX_ENTRIES_H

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

#endif
