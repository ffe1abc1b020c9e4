/* The INQUIRE statement, by unit and by file.

   The specifier list travels in the same two streams as an OPEN keyword
   list (qelvmdd/units.h): for each specifier one item (type code and
   passing class, decoded as an I/O-list item), then a two-byte entry in the
   descriptor stream only (the specifier code below, then a byte not used).
   An item of type 1 ends the list.

   - A text answer (kind T below) is a CHARACTER variable: type 56 with its
     length and address (class 4, or class 5).  It receives the answer's
     characters, cut to the variable's length, and blanks to its end.
   - An integer or logical answer (kinds I and L) is a scalar variable given
     by address (class 3, 5 or 10) with its type code: INTEGER(1) 5,
     unsigned 1-byte 6, INTEGER(2) 7, unsigned 2-byte 8, INTEGER(4) 9,
     unsigned 4-byte 10, INTEGER(8) 11, unsigned 8-byte 12, LOGICAL(4) 13
     or 16, LOGICAL(1) 14, LOGICAL(2) 15, LOGICAL(8) 17.  Exactly the
     variable's bytes are written: a 32-bit answer is cut or sign-extended
     to the width, NEXTREC goes into an 8-byte variable with all 64 bits.
     Logical answers are 0 for false and -1 for true (1 on units prepared by
     the character routines, and for NAMED= of a file no unit has open when
     the control flags carry QELVMDD_FLAG_LOGICAL_ONE).
   - The inputs FILE and DEFAULTFILE (kind N) are CHARACTER values (type 56,
     address and length); given with another type they are NUL-terminated
     texts at the item's address.

   A code that INQUIRE does not know, an answer variable passed by value
   (class 1) or as an array, a text answer that is not CHARACTER and a
   numeric answer that is not one of the types above give 48 ("invalid
   argument to FORTRAN Run-Time Library"). */
#ifndef QELVMDD_INQUIRE_H
#define QELVMDD_INQUIRE_H

#include "qelvmdd/export.h"
#include "qelvmdd/transfer.h"

/* Specifier codes (the kind in brackets).  Where INQUIRE and OPEN share a
   specifier the code is the OPEN keyword's. */
#define QELVMDD_INQUIRE_ACCESS 2          /* T "SEQUENTIAL", "DIRECT", "KEYED", "UNDEFINED", "UNKNOWN" */
#define QELVMDD_INQUIRE_BLANK 6           /* T "NULL", "ZERO" */
#define QELVMDD_INQUIRE_CARRIAGECONTROL 8 /* T "FORTRAN", "LIST", "NONE" */
#define QELVMDD_INQUIRE_DEFAULTFILE 10    /* N directory joined before FILE */
#define QELVMDD_INQUIRE_FILE 13           /* N the file asked about (unit -1) */
#define QELVMDD_INQUIRE_FORM 15           /* T "FORMATTED", "UNFORMATTED", "BINARY" */
#define QELVMDD_INQUIRE_ORGANIZATION 18   /* T "SEQUENTIAL", "RELATIVE", "INDEXED" */
#define QELVMDD_INQUIRE_RECL 21           /* I */
#define QELVMDD_INQUIRE_RECORDTYPE 23     /* T "FIXED", "VARIABLE", "SEGMENTED", "STREAM", "STREAM_LF", "STREAM_CR" */
#define QELVMDD_INQUIRE_EXIST 27          /* L */
#define QELVMDD_INQUIRE_NAMED 29          /* L */
#define QELVMDD_INQUIRE_NEXTREC 31        /* I */
#define QELVMDD_INQUIRE_NUMBER 33         /* I */
#define QELVMDD_INQUIRE_OPENED 35         /* L */
#define QELVMDD_INQUIRE_DIRECT 37         /* T "YES", "NO", "UNKNOWN" */
#define QELVMDD_INQUIRE_FORMATTED 39      /* T */
#define QELVMDD_INQUIRE_KEYED 41          /* T */
#define QELVMDD_INQUIRE_NAME 43           /* T the file name (INQUIRE's NAME is an answer) */
#define QELVMDD_INQUIRE_SEQUENTIAL 45     /* T */
#define QELVMDD_INQUIRE_UNFORMATTED 47    /* T */
#define QELVMDD_INQUIRE_BLOCKSIZE 50      /* I */
#define QELVMDD_INQUIRE_CONVERT 52        /* T "NATIVE", "BIG_ENDIAN", "LITTLE_ENDIAN", "KLXG", "KLXD", "IBM", "CRAY", "FDX", "FGX" */
#define QELVMDD_INQUIRE_ACTION 58         /* T "READ", "WRITE", "READWRITE", "UNDEFINED" */
#define QELVMDD_INQUIRE_DELIM 59          /* T "NONE", "QUOTE", "APOSTROPHE", "UNDEFINED" */
#define QELVMDD_INQUIRE_PAD 60            /* T "YES", "NO" */
#define QELVMDD_INQUIRE_POSITION 61       /* T "ASIS", "APPEND", "REWIND", "UNDEFINED" */
#define QELVMDD_INQUIRE_READ 62           /* T */
#define QELVMDD_INQUIRE_READWRITE 63      /* T */
#define QELVMDD_INQUIRE_WRITE 64          /* T */
#define QELVMDD_INQUIRE_IOFOCUS 66        /* L; on a connected unit: 562, there are no window units */
#define QELVMDD_INQUIRE_MODE 67           /* T */
#define QELVMDD_INQUIRE_SHARE 68          /* T "DENYNONE", "DENYRD", "DENYRW", "DENYWR", "UNKNOWN" */
#define QELVMDD_INQUIRE_BINARY 70         /* T */
#define QELVMDD_INQUIRE_BUFFERED 71       /* T */

/* The unit number of INQUIRE by file. */
#define QELVMDD_INQUIRE_BY_FILE (-1)

/* Control-flag bits INQUIRE reads besides QELVMDD_FLAG_IOSTAT,
   QELVMDD_FLAG_STANDARD ("UNDEFINED" for "UNKNOWN", NUMBER -1 for a unit
   not connected) and QELVMDD_FLAG_COMPATIBILITY. */
#define QELVMDD_FLAG_LOGICAL_ONE (1u << 30) /* NAMED= true of a file no unit has open is 1 */

/* INQUIRE: unit QELVMDD_INQUIRE_BY_FILE asks about the file FILE= names
   (the unit connected to it, if any, answers); any other unit number asks
   about that unit.  An invalid unit number is no failure: EXIST is false.
   "..." is the extension word, present when flags has
   QELVMDD_FLAG_EXTENSION.  Returns 0 or an IOSTAT value; flags bit 0 (ERR=
   or IOSTAT=) hands a failure back instead of reporting it.

   A compiler picks a free unit for NEWUNIT= by asking for OPENED= of unit
   numbers in turn: a unit that is not connected answers false (the units
   0, 5 and 6 are connected by the first INQUIRE, as by a first READ or
   WRITE, unless the program closed them). */
QELVMDD_API int32_t for_inquire(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc,
                                qelvmdd_args args, ...);

#endif
