/* Text conversion of integers, logical values and raw bytes (radix text).
   Output routines fill a caller's field of `width` bytes, right-justified
   with blanks before the text; a width of 0 writes nothing.  Input routines
   read `length` bytes of text, never a terminator.  Every routine returns one
   of the QELVMDD_CVT_ status values below and never reports a condition; on
   any failure an input routine leaves its result 0. */
#ifndef QELVMDD_CVT_INTEGER_H
#define QELVMDD_CVT_INTEGER_H

#include "qelvmdd/export.h"
#include "qelvmdd/cvt_flags.h"

/* Status values. */
#define QELVMDD_CVT_SUCCESS 0
#define QELVMDD_CVT_NOT_LOGICAL 1       /* text is not a logical value */
#define QELVMDD_CVT_OUTPUT_OVERFLOW 2   /* the value does not fit: the field is all '*' */
#define QELVMDD_CVT_INVALID_CHARACTER 3 /* a character that the input does not allow */
#define QELVMDD_CVT_INVALID_FLAGS 4
#define QELVMDD_CVT_INVALID_RADIX 5
#define QELVMDD_CVT_INVALID_SIZE 6      /* negative width or length, bad digit or byte count */
#define QELVMDD_CVT_INPUT_OVERFLOW 8    /* the value does not fit the destination */

/* Input flags, combined by OR. */
#define QELVMDD_CVT_INTEGER_ACCEPTED 0x2000 /* allowed by the integer routines, no effect */

/* Output flags: integer output takes 0 to 16, where 0x10 writes '+' before a
   non-negative value; logical output takes 0 (the digit "0" for a value with
   bit 0 set, else "1"), the letter form T/F or the word form TRUE/FALSE. */
#define QELVMDD_CVT_PLUS_SIGN 0x10
#define QELVMDD_CVT_LOGICAL_LETTER 0x4000000
#define QELVMDD_CVT_LOGICAL_WORD 0x2000000

/* Signed decimal output: at least `minimum` digits (leading zeros), '-' before
   negative values. */
QELVMDD_API int32_t cvt_integer_to_text(int32_t value, int32_t width, int32_t minimum,
                                        int32_t flags, char *field);
QELVMDD_API int32_t cvt_integer64_to_text(uint32_t low, int32_t high, int32_t width,
                                          int32_t minimum, int32_t flags, char *field);

/* Unsigned output in radix 2 to 16, digits from "0123456789ABCDEF". */
QELVMDD_API int32_t cvt_unsigned_to_text(uint32_t value, int32_t width, int32_t radix,
                                         int32_t minimum, char *field);
QELVMDD_API int32_t cvt_unsigned64_to_text(uint32_t low, uint32_t high, int32_t width,
                                           int32_t radix, int32_t minimum, char *field);

/* The `bytes` bytes at `data`, read as one little-endian number, in radix 2,
   8 or 16 (B, O and Z editing). */
QELVMDD_API int32_t cvt_data_to_text(const void *data, int32_t width, int32_t bytes,
                                     int32_t radix, int32_t minimum, char *field);
QELVMDD_API int32_t cvt_data64_to_text(const void *data, int32_t width, int32_t bytes,
                                       int32_t radix, int32_t minimum, char *field);

/* Logical output.  `size` is not used; option bit 0 makes any non-zero value
   true in the letter form, where otherwise bit 0 of the value decides. */
QELVMDD_API int32_t cvt_boolean_to_text(int32_t value, int32_t width, int32_t flags, char *field);
QELVMDD_API int32_t cvt_boolean_to_text_ex(int32_t value, int32_t width, int32_t flags,
                                           char *field, int32_t size, int32_t options);
QELVMDD_API int32_t cvt_boolean64_to_text(uint32_t low, uint32_t high, int32_t width,
                                          int32_t flags, char *field);

/* Decimal input with an optional sign. */
QELVMDD_API int32_t cvt_text_to_integer(const char *text, int32_t length, int32_t flags,
                                        int32_t *result);
QELVMDD_API int32_t cvt_text_to_integer64(const char *text, int32_t length, int32_t flags,
                                          int64_t *result);

/* Unsigned input in radix 2 to 16 (letters A to F in either case). */
QELVMDD_API int32_t cvt_text_to_unsigned(const char *text, int32_t length, int32_t radix,
                                         int32_t flags, uint32_t *result);
QELVMDD_API int32_t cvt_text_to_unsigned64(const char *text, int32_t length, int32_t radix,
                                           int32_t flags, uint64_t *result);

/* Logical input.  Flags 0 read the digit form ("0" gives 1, "1" gives 0);
   the letter or word flag reads T or F (either case) after blanks and an
   optional '.', giving -1 for true; any other flags give false. */
QELVMDD_API int32_t cvt_text_to_boolean(const char *text, int32_t length, int32_t flags,
                                        int32_t *result);
QELVMDD_API int32_t cvt_text_to_boolean64(const char *text, int32_t length, int32_t flags,
                                          int64_t *result);

/* Radix 2, 8 or 16 text into `bytes` bytes at `result`, little-endian; the
   whole text is read, last character first, with input flags 0 to 83. */
QELVMDD_API int32_t cvt_text_to_data(const char *text, int32_t length, int32_t bytes,
                                     int32_t radix, int32_t flags, void *result);
QELVMDD_API int32_t cvt_text_to_data64(const char *text, int32_t length, int32_t bytes,
                                       int32_t radix, int32_t flags, void *result);

#endif
