/* The code generator's memory and string routines.

   Calling convention: plain C on this host, for both names of a routine: the
   code generator's fixed-register forms (the _Jol names) take the same
   arguments as their call-stack twins (the _Jol_ names) and do the same.

   Lengths are 32-bit byte counts; a length of 0 or less is empty and the
   routine touches no memory for it.  Bytes compare as unsigned values.
   Positions are 1-based, 0 for "none".  A byte argument is passed in an
   int32_t; its low 8 bits are the byte. */
#ifndef QELVMDD_JOL_MEMORY_STRING_H
#define QELVMDD_JOL_MEMORY_STRING_H

#include "qelvmdd/export.h"

/* Memory.  Move copies correctly between overlapping areas; MoveMinimum
   copies the smaller of the two lengths. */
QELVMDD_API void _JolFill(void *destination, int32_t length, int32_t byte);
QELVMDD_API void _Jol_Fill(void *destination, int32_t length, int32_t byte);
QELVMDD_API void _JolZero(void *destination, int32_t length);
QELVMDD_API void _Jol_Zero(void *destination, int32_t length);
QELVMDD_API void _JolMove(void *destination, int32_t length, const void *source);
QELVMDD_API void _Jol_Move(void *destination, int32_t length, const void *source);
QELVMDD_API void _JolMoveMinimum(void *destination, int32_t destination_length,
                                 const void *source, int32_t source_length);
QELVMDD_API void _Jol_Move_Minimum(void *destination, int32_t destination_length,
                                   const void *source, int32_t source_length);

/* Comparison: 1 when string 1 is equal to (Eql), less than or equal to (Leq)
   or less than (Lss) string 2, else 0.  The plain forms compare in
   dictionary order, a proper prefix ordering first, so strings of different
   lengths are never equal; the Padded forms extend the shorter string with
   the pad byte (a blank for Fortran comparisons); the SameLen forms take one
   length for both strings. */
QELVMDD_API int32_t _JolStringCompareEql(const char *string1, int32_t length1,
                                         const char *string2, int32_t length2);
QELVMDD_API int32_t _JolStringCompareLeq(const char *string1, int32_t length1,
                                         const char *string2, int32_t length2);
QELVMDD_API int32_t _JolStringCompareLss(const char *string1, int32_t length1,
                                         const char *string2, int32_t length2);
QELVMDD_API int32_t _JolStringCompareEqlPadded(const char *string1, int32_t length1,
                                               const char *string2, int32_t length2,
                                               int32_t pad);
QELVMDD_API int32_t _JolStringCompareLeqPadded(const char *string1, int32_t length1,
                                               const char *string2, int32_t length2,
                                               int32_t pad);
QELVMDD_API int32_t _JolStringCompareLssPadded(const char *string1, int32_t length1,
                                               const char *string2, int32_t length2,
                                               int32_t pad);
QELVMDD_API int32_t _JolStringCompareEqlSameLen(const char *string1, const char *string2,
                                                int32_t length);
QELVMDD_API int32_t _JolStringCompareLeqSameLen(const char *string1, const char *string2,
                                                int32_t length);
QELVMDD_API int32_t _JolStringCompareLssSameLen(const char *string1, const char *string2,
                                                int32_t length);

/* Index: the first position of substring in string (1 for an empty
   substring); IndexChar of one byte. */
QELVMDD_API int32_t _JolStringIndex(const char *string, int32_t length, const char *substring,
                                    int32_t substring_length);
QELVMDD_API int32_t _Jol_String_Index(const char *string, int32_t length, const char *substring,
                                      int32_t substring_length);
QELVMDD_API int32_t _JolStringIndexChar(const char *string, int32_t length, int32_t byte);
QELVMDD_API int32_t _Jol_String_Index_Char(const char *string, int32_t length, int32_t byte);

/* Search: the first byte of string that is in the set; Verify: the first
   that is not (0 when all are).  The set is a string, one byte (Char), or a
   32-byte mask (Mask) that holds byte value c in bit (c & 7) of its byte
   c >> 3. */
QELVMDD_API int32_t _JolStringSearch(const char *string, int32_t length, const char *set,
                                     int32_t set_length);
QELVMDD_API int32_t _Jol_String_Search(const char *string, int32_t length, const char *set,
                                       int32_t set_length);
QELVMDD_API int32_t _JolStringSearchChar(const char *string, int32_t length, int32_t byte);
QELVMDD_API int32_t _Jol_String_Search_Char(const char *string, int32_t length, int32_t byte);
QELVMDD_API int32_t _JolStringSearchMask(const char *string, int32_t length,
                                         const unsigned char *mask);
QELVMDD_API int32_t _JolStringVerify(const char *string, int32_t length, const char *set,
                                     int32_t set_length);
QELVMDD_API int32_t _Jol_String_Verify(const char *string, int32_t length, const char *set,
                                       int32_t set_length);
QELVMDD_API int32_t _JolStringVerifyChar(const char *string, int32_t length, int32_t byte);
QELVMDD_API int32_t _JolStringVerifyMask(const char *string, int32_t length,
                                         const unsigned char *mask);

/* Translate: destination byte i := table[source byte i], for length bytes;
   the destination may be the source itself. */
QELVMDD_API void _JolStringTranslate(char *destination, const char *source, int32_t length,
                                     const unsigned char *table);
QELVMDD_API void _Jol_String_Translate(char *destination, const char *source, int32_t length,
                                       const unsigned char *table);

#endif
