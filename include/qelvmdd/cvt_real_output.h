/* Real output conversion: IEEE single (S) and double (T) values as text
   fields in the E, D, EN, ES, F and G forms of Fortran editing. */
#ifndef QELVMDD_CVT_REAL_OUTPUT_H
#define QELVMDD_CVT_REAL_OUTPUT_H

#include "qelvmdd/export.h"

/* Bits of the flags argument (combined by OR).  Neither E nor F: G editing. */
#define QELVMDD_CVT_REAL_E 0x1
#define QELVMDD_CVT_REAL_F 0x2
#define QELVMDD_CVT_REAL_LETTER_D 0x4
#define QELVMDD_CVT_REAL_PLUS 0x10           /* SP: "+" before non-negative values */
#define QELVMDD_CVT_REAL_EXPONENT_WIDTH 0x40 /* e is explicit: a longer exponent overflows */
#define QELVMDD_CVT_REAL_MINIMAL 0x100       /* the text starts the field, blanks follow */
#define QELVMDD_CVT_REAL_EN 0x200
#define QELVMDD_CVT_REAL_ES 0x400
#define QELVMDD_CVT_REAL_G_ZERO_F 0x100000 /* G editing writes zero in the F layout */

/* Bits of the options argument. */
#define QELVMDD_CVT_REAL_LIST_CHOICE 0x1 /* G: F layout for 1 <= |x| < 10**7, else E */
#define QELVMDD_CVT_REAL_KEEP_MINUS 0x2  /* keep "-" on a value that rounds to zero */

/* Statuses: 0 success, 2 overflow (the field holds asterisks), 6 invalid
   argument (negative width, null address: nothing written), 10 NaN ("NaN"
   written), 12 infinity ("Infinity" written). */

/* Writes *value into the width characters at field: w is the width, k the
   scale factor, d the digits, limit the F layout's integer-digit limit (0 for
   none), e the exponent digits (0 when not given).  value_size is not used. */
QELVMDD_API int32_t cvt_ieee_s_to_text_ex(const float *value, int32_t width, int32_t scale, int32_t digits,
                                          int32_t integer_limit, int32_t exponent_digits, int32_t flags,
                                          char *field, int32_t value_size, int32_t options);
QELVMDD_API int32_t cvt_ieee_t_to_text_ex(const double *value, int32_t width, int32_t scale, int32_t digits,
                                          int32_t integer_limit, int32_t exponent_digits, int32_t flags,
                                          char *field, int32_t value_size, int32_t options);

/* The _ex forms with value size 4 and options 0. */
QELVMDD_API int32_t cvt_ieee_s_to_text(const float *value, int32_t width, int32_t scale, int32_t digits,
                                       int32_t integer_limit, int32_t exponent_digits, int32_t flags,
                                       char *field);
QELVMDD_API int32_t cvt_ieee_t_to_text(const double *value, int32_t width, int32_t scale, int32_t digits,
                                       int32_t integer_limit, int32_t exponent_digits, int32_t flags,
                                       char *field);

#endif
