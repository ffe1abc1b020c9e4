/* The code generator's bit-field routines.  A field is `width` bits starting
   `offset` bits from `address`, bit 0 being the lowest bit of the byte at
   address (a negative offset counts back from it).  The width is clamped to
   0 to 32.  Only the bytes that hold the field are read or written. */
#ifndef QELVMDD_JOL_FIELD_H
#define QELVMDD_JOL_FIELD_H

#include "qelvmdd/export.h"

/* The field, sign-extended from its top bit or zero-extended; 0 for a width
   of 0. */
QELVMDD_API int32_t _JolFieldExtractSigned(const void *address, int32_t offset, int32_t width);
QELVMDD_API uint32_t _JolFieldExtractUnsigned(const void *address, int32_t offset,
                                              int32_t width);
/* Stores the low `width` bits of value in the field; no other bit changes. */
QELVMDD_API void _JolFieldInsert(void *address, int32_t offset, int32_t width, uint32_t value);

#endif
