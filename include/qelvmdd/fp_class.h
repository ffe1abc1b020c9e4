/* FP_CLASS and ISNAN of IEEE single (s), double (t) and quadruple (x, IEEE
   binary128) values.  The argument is read as bits and never loaded into a
   floating-point register, so a signalling NaN raises nothing. */
#ifndef QELVMDD_FP_CLASS_H
#define QELVMDD_FP_CLASS_H

#include "qelvmdd/export.h"

/* Class codes: each odd code is the negative twin of the even one before it;
   the NaN codes follow the quiet bit, not the sign. */
#define QELVMDD_FP_SIGNALING_NAN 0
#define QELVMDD_FP_QUIET_NAN 1
#define QELVMDD_FP_POSITIVE_INFINITY 2
#define QELVMDD_FP_NEGATIVE_INFINITY 3
#define QELVMDD_FP_POSITIVE_NORMAL 4
#define QELVMDD_FP_NEGATIVE_NORMAL 5
#define QELVMDD_FP_POSITIVE_DENORMAL 6
#define QELVMDD_FP_NEGATIVE_DENORMAL 7
#define QELVMDD_FP_POSITIVE_ZERO 8
#define QELVMDD_FP_NEGATIVE_ZERO 9

/* The argument addresses 4, 8 or 16 bytes, little-endian. */
QELVMDD_API int32_t for_fp_class_s_(const void *value);
QELVMDD_API int32_t for_fp_class_t_(const void *value);
QELVMDD_API int32_t for_fp_class_x_(const void *value);

/* -1 for a NaN (exponent all ones, some fraction bit set), else 0. */
QELVMDD_API int32_t for_is_nan_s_(const void *value);
QELVMDD_API int32_t for_is_nan_t_(const void *value);
QELVMDD_API int32_t for_is_nan_x_(const void *value);

#endif
