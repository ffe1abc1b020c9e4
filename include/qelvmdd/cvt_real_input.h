/* Real input conversion: text to IEEE single and double. */
#ifndef QELVMDD_CVT_REAL_INPUT_H
#define QELVMDD_CVT_REAL_INPUT_H

#include "qelvmdd/export.h"
#include "qelvmdd/cvt_flags.h"

/* Flags of cvt_text_to_ieee_s and cvt_text_to_ieee_t (bit values). */
#define QELVMDD_CVT_SCALE_WITH_EXPONENT 0x400u /* the scale factor applies even with an exponent */
#define QELVMDD_CVT_NO_SIGN_EXPONENT 0x800u   /* a sign after the digits does not start an exponent */
#define QELVMDD_CVT_ONLY_LETTER_E 0x1000u     /* D and Q do not start an exponent */
#define QELVMDD_CVT_UNDERFLOW_FAILS 0x4000u   /* a zero or subnormal result of a non-zero number fails */

/* Convert length characters at text to a real, correctly rounded (an exact
   halfway case away from zero), and store it through result.  scale is the
   scale factor k, applied when the text has no exponent; digits is d, the
   number of fraction digits when the text has no decimal point.  Leading
   white space is skipped; "Inf", "Infinity" and "NaN" are recognised.
   Returns 0 on success and 1 on failure (invalid or trailing characters,
   negative length, overflow, or underflow under QELVMDD_CVT_UNDERFLOW_FAILS).
   The result is always stored: +0 for an empty or invalid field, infinity
   after overflow.  A length of 0 gives +0 and success. */
QELVMDD_API int32_t cvt_text_to_ieee_s(const char *text, int32_t length, int32_t scale, int32_t digits,
                                       uint32_t flags, float *result);
QELVMDD_API int32_t cvt_text_to_ieee_t(const char *text, int32_t length, int32_t scale, int32_t digits,
                                       uint32_t flags, double *result);

#endif
