/* Conversion of one floating-point value between the IEEE formats of the host
   and the floating formats of other machines: KLX F, D, G and H, IBM
   hexadecimal short and long, and Cray 64-bit.

   Each routine takes the address of the input value, an options word and the
   address of the result, and returns a status.  IEEE values are little-endian
   unless QELVMDD_CVT_FOREIGN_BIG_ENDIAN is set; IBM and Cray values are always
   big-endian; KLX values are 16-bit little-endian words, the word holding the
   sign first.  The input is read completely before the result is stored, so
   input and result may be the same buffer.  No routine raises a floating-point
   exception or changes the floating-point environment.

   The routines with a trailing underscore take the options word by address,
   for Fortran callers. */
#ifndef QELVMDD_CVT_FOREIGN_H
#define QELVMDD_CVT_FOREIGN_H

#include "qelvmdd/export.h"

/* Options, combined by OR.  At most one rounding bit; with none, conversions
   to KLX round half away from zero and all others to nearest, ties to even. */
#define QELVMDD_CVT_FOREIGN_NEAREST_EVEN 0x1u
#define QELVMDD_CVT_FOREIGN_TRUNCATE 0x2u
#define QELVMDD_CVT_FOREIGN_TOWARD_PLUS 0x4u
#define QELVMDD_CVT_FOREIGN_TOWARD_MINUS 0x8u
#define QELVMDD_CVT_FOREIGN_HALF_AWAY 0x10u
#define QELVMDD_CVT_FOREIGN_BIG_ENDIAN 0x20u       /* the IEEE operand is big-endian */
#define QELVMDD_CVT_FOREIGN_REPORT_UNDERFLOW 0x40u /* underflow to zero returns status 11 */

/* Statuses. */
#define QELVMDD_CVT_FOREIGN_CONVERTED 1
#define QELVMDD_CVT_FOREIGN_INVALID_OPTIONS 3 /* nothing stored */
#define QELVMDD_CVT_FOREIGN_NOT_A_NUMBER 6    /* IEEE NaN, or an invalid foreign pattern */
#define QELVMDD_CVT_FOREIGN_MINUS_INFINITY 7  /* IEEE -infinity to KLX or Cray */
#define QELVMDD_CVT_FOREIGN_OVERFLOW 9
#define QELVMDD_CVT_FOREIGN_PLUS_INFINITY 10  /* IEEE +infinity to KLX or Cray */
#define QELVMDD_CVT_FOREIGN_UNDERFLOW 11      /* only with QELVMDD_CVT_FOREIGN_REPORT_UNDERFLOW */

QELVMDD_API int32_t cvt_ieee_single_to_klx_f(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_ieee_double_to_klx_d(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_ieee_double_to_klx_g(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_ieee_double_to_klx_h(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_ieee_single_to_ibm_short(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_ieee_double_to_ibm_long(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_ieee_single_to_cray(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_ieee_double_to_cray(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_klx_f_to_ieee_single(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_klx_d_to_ieee_double(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_klx_g_to_ieee_double(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_klx_h_to_ieee_double(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_ibm_short_to_ieee_single(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_ibm_long_to_ieee_double(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_cray_to_ieee_single(const void *input, uint32_t options, void *result);
QELVMDD_API int32_t cvt_cray_to_ieee_double(const void *input, uint32_t options, void *result);

QELVMDD_API int32_t cvt_ieee_single_to_klx_f_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_ieee_double_to_klx_d_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_ieee_double_to_klx_g_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_ieee_double_to_klx_h_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_ieee_single_to_ibm_short_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_ieee_double_to_ibm_long_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_ieee_single_to_cray_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_ieee_double_to_cray_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_klx_f_to_ieee_single_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_klx_d_to_ieee_double_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_klx_g_to_ieee_double_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_klx_h_to_ieee_double_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_ibm_short_to_ieee_single_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_ibm_long_to_ieee_double_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_cray_to_ieee_single_(const void *input, const uint32_t *options, void *result);
QELVMDD_API int32_t cvt_cray_to_ieee_double_(const void *input, const uint32_t *options, void *result);

#endif
