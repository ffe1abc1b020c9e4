/* 64-bit integer arithmetic for the code generator: the routines that
   compiled code for the 32-bit target calls for INTEGER(8) division,
   multiplication, remainders and shifts.

   Calling convention: plain C, operands by value, the 64-bit result
   returned by value (in EDX:EAX on the 32-bit target).  The code generator's
   fixed-register forms are not used on this host; these are the forms it
   calls instead.

   Division follows the processor's rules where they are defined and two's
   complement wrapping where they are not: quotients are truncated toward
   zero; the most negative value divided by -1 is itself, and its remainder
   and modulus by -1 are 0 (no trap).  A zero divisor raises the integer
   divide-by-zero condition: the severe report 164 "Program Exception -
   integer divide by zero", which ends the program.

   Shift counts are 32-bit.  The one-way shifts take the count as unsigned:
   a count of 64 or more, or a negative count, shifts every bit out (0, or
   the sign fill of an arithmetic right shift: -1 for a negative value).
   The two-way shifts shift left for a count of 0 or more and right by
   |count| for a negative one, with the same results beyond 63. */
#ifndef QELVMDD_JOL_ARITHMETIC_H
#define QELVMDD_JOL_ARITHMETIC_H

#include "qelvmdd/export.h"

/* Quotients truncated toward zero. */
QELVMDD_API int64_t _JolDivide64(int64_t dividend, int64_t divisor);
QELVMDD_API uint64_t _JolDivide64Unsigned(uint64_t dividend, uint64_t divisor);
/* The low 64 bits of the product (the same bits for signed and unsigned
   operands). */
QELVMDD_API int64_t _JolMultiply64(int64_t a, int64_t b);
/* Remainder with the sign of the dividend (Fortran MOD). */
QELVMDD_API int64_t _JolRemainder64(int64_t dividend, int64_t divisor);
QELVMDD_API uint64_t _JolRemainder64Unsigned(uint64_t dividend, uint64_t divisor);
/* Modulus with the sign of the divisor (Fortran MODULO). */
QELVMDD_API int64_t _JolModulus64(int64_t dividend, int64_t divisor);
/* Left shift; arithmetic (sign-filling) and logical right shifts. */
QELVMDD_API int64_t _JolShiftLeft64(int64_t value, int32_t count);
QELVMDD_API int64_t _JolShiftRight64(int64_t value, int32_t count);
QELVMDD_API uint64_t _JolShiftRight64Unsigned(uint64_t value, int32_t count);
/* Two-way shifts: right arithmetic for a negative count, right logical for
   the unsigned form. */
QELVMDD_API int64_t _JolShift64(int64_t value, int32_t count);
QELVMDD_API uint64_t _JolShift64Unsigned(uint64_t value, int32_t count);

#endif
