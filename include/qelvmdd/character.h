/* Character intrinsics: INDEX, SCAN, VERIFY, LEN, LEN_TRIM, TRIM, ADJUSTL,
   ADJUSTR, CHAR, ICHAR and the lexical comparisons LLT, LLE, LGT, LGE.

   A character argument is an address and a separate length; a length of 0
   or less is an empty string, and no routine reads or writes a byte outside
   its arguments.  Bytes compare as signed 8-bit values: 128 to 255 count as
   -128 to -1, so they order below the blank and the letters.  Positions are
   1-based, 0 for "not found".  Logical results are -1 for true and 0 for
   false; the entries with _msf in their names return 1 for true. */
#ifndef QELVMDD_CHARACTER_H
#define QELVMDD_CHARACTER_H

#include "qelvmdd/export.h"

/* INDEX: the first position of substring in string (1 for an empty
   substring), 0 if none. */
QELVMDD_API int32_t for_index(const char *string, qelvmdd_charlen string_length,
                              const char *substring, qelvmdd_charlen substring_length);
QELVMDD_API int32_t for_index_ssll(const char *string, const char *substring,
                                   qelvmdd_charlen string_length,
                                   qelvmdd_charlen substring_length);
/* INDEX with BACK: the last position (the string length plus one for an
   empty substring), 0 if none. */
QELVMDD_API int32_t for_index_back(const char *string, qelvmdd_charlen string_length,
                                   const char *substring, qelvmdd_charlen substring_length);
/* INDEX with a BACK argument: backward when back is non-zero. */
QELVMDD_API int32_t for_f90_index(const char *string, qelvmdd_charlen string_length,
                                  const char *substring, qelvmdd_charlen substring_length,
                                  int32_t back);

/* SCAN: the position of the first (last, backward) byte of string that is in
   set, 0 if none. */
QELVMDD_API int32_t for_scan_back(const char *string, qelvmdd_charlen string_length,
                                  const char *set, qelvmdd_charlen set_length);
QELVMDD_API int32_t for_f90_scan(const char *string, qelvmdd_charlen string_length,
                                 const char *set, qelvmdd_charlen set_length, int32_t back);

/* VERIFY: the position of the first (last, backward) byte of string that is
   not in set, 0 if every byte is (and for an empty string). */
QELVMDD_API int32_t for_verify_back(const char *string, qelvmdd_charlen string_length,
                                    const char *set, qelvmdd_charlen set_length);
QELVMDD_API int32_t for_f90_verify(const char *string, qelvmdd_charlen string_length,
                                   const char *set, qelvmdd_charlen set_length, int32_t back);

/* LEN_TRIM: the length without trailing blanks; a length below 1 is
   returned unchanged. */
QELVMDD_API int32_t for_len_trim(const char *string, qelvmdd_charlen length);
/* LEN: the length as passed. */
QELVMDD_API int32_t for_length(const char *string, qelvmdd_charlen length);

/* TRIM, ADJUSTL, ADJUSTR: write exactly result_length bytes.  The value
   (string less trailing blanks; string with its leading blanks moved to the
   end; string with its trailing blanks moved to the front) is cut to the
   result's length or padded with blanks after it.  The result may be the
   string itself.  TRIM returns the number of bytes of the trimmed string
   that it copied: the trimmed length when the result can hold it. */
QELVMDD_API int32_t for_trim(char *result, qelvmdd_charlen result_length, const char *string,
                             qelvmdd_charlen length);
QELVMDD_API void for_adjustl(char *result, qelvmdd_charlen result_length, const char *string,
                             qelvmdd_charlen length);
QELVMDD_API void for_adjustr(char *result, qelvmdd_charlen result_length, const char *string,
                             qelvmdd_charlen length);

/* CHAR: result byte 1 := the low byte of the integer at value, which may be
   of any kind (only its first byte is read).  An empty result is left
   untouched. */
QELVMDD_API void for_char(char *result, qelvmdd_charlen result_length, const void *value);
/* ICHAR: the first byte, sign-extended; 0 for an empty string. */
QELVMDD_API int32_t for_ichar(const char *string, qelvmdd_charlen length);

/* LLT, LLE, LGT, LGE: the shorter string compares as if padded with blanks. */
QELVMDD_API int32_t for_llt(const char *string1, qelvmdd_charlen length1, const char *string2,
                            qelvmdd_charlen length2);
QELVMDD_API int32_t for_lle(const char *string1, qelvmdd_charlen length1, const char *string2,
                            qelvmdd_charlen length2);
QELVMDD_API int32_t for_lgt(const char *string1, qelvmdd_charlen length1, const char *string2,
                            qelvmdd_charlen length2);
QELVMDD_API int32_t for_lge(const char *string1, qelvmdd_charlen length1, const char *string2,
                            qelvmdd_charlen length2);
QELVMDD_API int32_t for_llt_ssll(const char *string1, const char *string2,
                                 qelvmdd_charlen length1, qelvmdd_charlen length2);
QELVMDD_API int32_t for_lle_ssll(const char *string1, const char *string2,
                                 qelvmdd_charlen length1, qelvmdd_charlen length2);
QELVMDD_API int32_t for_lgt_ssll(const char *string1, const char *string2,
                                 qelvmdd_charlen length1, qelvmdd_charlen length2);
QELVMDD_API int32_t for_lge_ssll(const char *string1, const char *string2,
                                 qelvmdd_charlen length1, qelvmdd_charlen length2);
QELVMDD_API int32_t for_llt_msf_slsl(const char *string1, qelvmdd_charlen length1,
                                     const char *string2, qelvmdd_charlen length2);
QELVMDD_API int32_t for_lle_msf_slsl(const char *string1, qelvmdd_charlen length1,
                                     const char *string2, qelvmdd_charlen length2);
QELVMDD_API int32_t for_lgt_msf_slsl(const char *string1, qelvmdd_charlen length1,
                                     const char *string2, qelvmdd_charlen length2);
QELVMDD_API int32_t for_lge_msf_slsl(const char *string1, qelvmdd_charlen length1,
                                     const char *string2, qelvmdd_charlen length2);
QELVMDD_API int32_t for_llt_msf_ssll(const char *string1, const char *string2,
                                     qelvmdd_charlen length1, qelvmdd_charlen length2);
QELVMDD_API int32_t for_lle_msf_ssll(const char *string1, const char *string2,
                                     qelvmdd_charlen length1, qelvmdd_charlen length2);
QELVMDD_API int32_t for_lgt_msf_ssll(const char *string1, const char *string2,
                                     qelvmdd_charlen length1, qelvmdd_charlen length2);
QELVMDD_API int32_t for_lge_msf_ssll(const char *string1, const char *string2,
                                     qelvmdd_charlen length1, qelvmdd_charlen length2);

#endif
