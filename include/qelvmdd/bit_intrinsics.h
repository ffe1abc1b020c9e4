/* Bit intrinsics: IBITS, IBSET, IBCLR, BTEST, ISHFT, ISHFTC and MVBITS, one
   entry per integer kind, the checking ISHFTC and the register-interface
   IBITS entries.

   Kind letters: i1 INTEGER(1), i INTEGER(2), j INTEGER(4), k INTEGER(8) (bi,
   bj, bk in the BTEST names).  Bits are numbered from 0 at the least
   significant end.  The for_ entries take every argument by reference, the
   position, length, shift and size arguments in the operand's kind, and
   return the result by value in the operand's width.  Operands may lie at
   any byte address.  The for_ entries never report: an argument outside its
   range gives the fixed result told with each entry.

   Right shifts and fields follow the Fortran definitions: ISHFT shifts
   logically both ways (vacated bits are zero, a negative value shifted right
   becomes positive) and a shift by the full bit size or more gives 0; IBITS
   fills the bits above the field with zeros, whatever the sign of I. */
#ifndef QELVMDD_BIT_INTRINSICS_H
#define QELVMDD_BIT_INTRINSICS_H

#include "qelvmdd/export.h"

/* IBITS (I, POS, LEN): the LEN bits of I from POS upward, zero-extended.  LEN
   0 gives 0.  POS outside 0 to bits-1, LEN outside 0 to bits, or POS+LEN
   above bits give I unchanged. */
QELVMDD_API int16_t for_iibits(const int16_t *i, const int16_t *pos, const int16_t *len);
QELVMDD_API int32_t for_jibits(const int32_t *i, const int32_t *pos, const int32_t *len);

/* IBSET, IBCLR (I, POS): I with bit POS set or cleared; 0 (not I) for POS
   outside 0 to bits-1. */
QELVMDD_API int16_t for_iibset(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t for_jibset(const int32_t *i, const int32_t *pos);
QELVMDD_API int16_t for_iibclr(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t for_jibclr(const int32_t *i, const int32_t *pos);

/* BTEST (I, POS): -1 (all bits set) when bit POS of I is 1, else 0; the _msf
   entries return 1 for true.  POS outside 0 to bits-1 (negative, or 64 and
   above for the INTEGER(8) entry) is false. */
QELVMDD_API int16_t for_bitest(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t for_bjtest(const int32_t *i, const int32_t *pos);
QELVMDD_API int64_t for_bktest(const int64_t *i, const int64_t *pos);
QELVMDD_API int16_t for_bitest_msf(const int16_t *i, const int16_t *pos);
QELVMDD_API int32_t for_bjtest_msf(const int32_t *i, const int32_t *pos);
QELVMDD_API int64_t for_bktest_msf(const int64_t *i, const int64_t *pos);

/* ISHFT (I, SHIFT): logical shift, left for a positive SHIFT and right for a
   negative one, vacated bits zero.  |SHIFT| of the bit size or more gives 0
   (a SHIFT of 16 or -16 on the INTEGER(2) entry, of 32 or -32 on the
   INTEGER(4) entry). */
QELVMDD_API int16_t for_iishft(const int16_t *i, const int16_t *shift);
QELVMDD_API int32_t for_jishft(const int32_t *i, const int32_t *shift);

/* ISHFTC (I, SHIFT, SIZE): rotates the SIZE low bits of I by SHIFT places,
   left for a positive SHIFT, right for a negative one, and keeps the bits
   above them.  Any SHIFT is accepted and reduced modulo SIZE; SIZE outside
   1 to bits gives I unchanged. */
QELVMDD_API int8_t for_i1shftc(const int8_t *i, const int8_t *shift, const int8_t *size);
QELVMDD_API int16_t for_iishftc(const int16_t *i, const int16_t *shift, const int16_t *size);
QELVMDD_API int32_t for_jishftc(const int32_t *i, const int32_t *shift, const int32_t *size);
QELVMDD_API int64_t for_kishftc(const int64_t *i, const int64_t *shift, const int64_t *size);

/* MVBITS (FROM, FROMPOS, LEN, TO, TOPOS), a subroutine: the LEN bits of TO
   from TOPOS upward are replaced by the LEN bits of FROM from FROMPOS
   upward; every other bit of TO stays and FROM is unchanged (FROM and TO may
   be the same variable).  TO is left unchanged unless FROMPOS >= 0,
   TOPOS >= 0, LEN >= 1, FROMPOS+LEN <= bits and TOPOS+LEN <= bits; nothing
   outside FROM and TO is ever read or written. */
QELVMDD_API void for_imvbits(const int16_t *from, const int16_t *frompos, const int16_t *len,
                             int16_t *to, const int16_t *topos);
QELVMDD_API void for_jmvbits(const int32_t *from, const int32_t *frompos, const int32_t *len,
                             int32_t *to, const int32_t *topos);
QELVMDD_API void for_kmvbits(const int64_t *from, const int64_t *frompos, const int64_t *len,
                             int64_t *to, const int64_t *topos);

/* ISHFTC with checks, all by value: bitsize is 8, 16 or 32 (a value
   operand of that many bits in a 32-bit word).  A size below 1 or above
   bitsize (or above 32) reports severe condition 712 "SIZE argument (size)
   to ISHFTC intrinsic out of range"; |shift| above size reports 713 "SHIFT
   argument (shift) to ISHFTC intrinsic out of range".  Both end the
   program.  A shift of exactly plus or minus size rotates the field back to
   itself.  For bitsize 8 or 16 the result is the short value sign-extended
   to 32 bits. */
QELVMDD_API int32_t ishftc(int32_t value, int32_t shift, int32_t size, int32_t bitsize);

/* Register-interface IBITS on 1-, 2- and 4-byte integers held in a 32-bit
   word, by value, without checks (the three are one routine): I shifted
   right arithmetically by POS modulo 32, AND the mask of LEN low bits.  LEN
   0 or below gives the mask 0; LEN 32 or above gives all 32 bits. */
QELVMDD_API int32_t _FIibits1(int32_t i, int32_t pos, int32_t len);
QELVMDD_API int32_t _FIibits2(int32_t i, int32_t pos, int32_t len);
QELVMDD_API int32_t _FIibits4(int32_t i, int32_t pos, int32_t len);

#endif
