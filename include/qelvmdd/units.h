/* Unit statements: OPEN and CLOSE.

   A keyword list travels in the same two streams as an I/O list (see
   qelvmdd/transfer.h): for each keyword one value item (type code and
   passing class), then a two-byte keyword entry in the descriptor stream
   only (the keyword code, then a byte not used).  An item of type 1 ends
   the list.  A CHARACTER value (type 56) is a text with its length; any
   other value is an integer read in its own width.  FILE, NAME,
   DEFAULTFILE and TITLE given with another type are NUL-terminated texts
   at the item's address.  ASSOCIATEVARIABLE and USEROPEN take an address
   as an integer value of pointer width (INTEGER(4) on x86, INTEGER(8) on
   x64). */
#ifndef QELVMDD_UNITS_H
#define QELVMDD_UNITS_H

#include "qelvmdd/export.h"
#include "qelvmdd/transfer.h"

/* Keyword codes of the OPEN keyword list. */
#define QELVMDD_OPEN_ACCESS 2
#define QELVMDD_OPEN_ASSOCIATEVARIABLE 4
#define QELVMDD_OPEN_ASSOCIATEVARIABLE_TYPE 5
#define QELVMDD_OPEN_BLANK 6
#define QELVMDD_OPEN_CARRIAGECONTROL 8
#define QELVMDD_OPEN_DEFAULTFILE 10
#define QELVMDD_OPEN_DISPOSE 12
#define QELVMDD_OPEN_FILE 13
#define QELVMDD_OPEN_FORM 15
#define QELVMDD_OPEN_ORGANIZATION 18
#define QELVMDD_OPEN_READONLY 20
#define QELVMDD_OPEN_RECL 21
#define QELVMDD_OPEN_RECORDTYPE 23
#define QELVMDD_OPEN_SHARED 25
#define QELVMDD_OPEN_STATUS 26
#define QELVMDD_OPEN_NAME 43
#define QELVMDD_OPEN_MAXREC 49
#define QELVMDD_OPEN_BLOCKSIZE 50
#define QELVMDD_OPEN_BUFFERCOUNT 51
#define QELVMDD_OPEN_CONVERT 52
#define QELVMDD_OPEN_USEROPEN 57
#define QELVMDD_OPEN_ACTION 58
#define QELVMDD_OPEN_DELIM 59
#define QELVMDD_OPEN_PAD 60
#define QELVMDD_OPEN_POSITION 61
#define QELVMDD_OPEN_RECL_BYTES 65 /* RECL in bytes whatever the FORM */
#define QELVMDD_OPEN_IOFOCUS 66
#define QELVMDD_OPEN_MODE 67
#define QELVMDD_OPEN_SHARE 68
#define QELVMDD_OPEN_TITLE 69
#define QELVMDD_OPEN_BUFFERED 71

/* Control-flag bits that OPEN reads besides those of qelvmdd/transfer.h. */
#define QELVMDD_FLAG_ASK_FOR_FILE_NAME (1u << 28) /* a missing file name is asked for */

/* A USEROPEN function: called with the file name, the access rights, the
   sharing, a zero security word, the creation mode, the attributes and
   flags, a zero template word (all by address, in the Win32 numbering
   below), the unit number by address and the length of the name.  Returns
   the open file descriptor, or -1 with errno set. */
typedef int32_t (*qelvmdd_useropen)(const char *name, uint32_t *access, uint32_t *share, uint32_t *security,
                                    uint32_t *creation, uint32_t *flags, uint32_t *template_word, int32_t *unit,
                                    int32_t name_length);

#define QELVMDD_USEROPEN_GENERIC_READ 0x80000000u
#define QELVMDD_USEROPEN_GENERIC_WRITE 0x40000000u
#define QELVMDD_USEROPEN_FILE_SHARE_READ 0x1u
#define QELVMDD_USEROPEN_FILE_SHARE_WRITE 0x2u
#define QELVMDD_USEROPEN_CREATE_NEW 1u
#define QELVMDD_USEROPEN_CREATE_ALWAYS 2u
#define QELVMDD_USEROPEN_OPEN_EXISTING 3u
#define QELVMDD_USEROPEN_OPEN_ALWAYS 4u
#define QELVMDD_USEROPEN_FILE_ATTRIBUTE_HIDDEN 0x2u
#define QELVMDD_USEROPEN_FILE_ATTRIBUTE_NORMAL 0x80u
#define QELVMDD_USEROPEN_FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define QELVMDD_USEROPEN_FILE_FLAG_RANDOM_ACCESS 0x10000000u

/* OPEN: connects the unit, or changes the settings of the connection when
   the unit is connected to the same file, or closes the old file and
   connects the new one.  "..." is the extension word, present when flags
   has QELVMDD_FLAG_EXTENSION.  Returns 0 or an IOSTAT value. */
QELVMDD_API int32_t for_open(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...);

/* CLOSE (unit, STATUS= or DISPOSE=): keyword 12 takes "SAVE", "KEEP",
   "DELETE", "PRINT", "SUBMIT", "PRINT/DELETE" or "SUBMIT/DELETE", or the
   number of one of them (1 to 6).  Returns 0 or an IOSTAT value. */
QELVMDD_API int32_t for_close(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc,
                              qelvmdd_args args);

/* Positioning of a sequential unit.  Each returns 0 or an IOSTAT value;
   flags bit 0 (ERR= or IOSTAT=) hands a failure back instead of reporting
   it.  REWIND moves to the first record, BACKSPACE before the record just
   read or written, ENDFILE ends the file at the unit's position (a unit not
   yet connected gets its default file as an unformatted sequential file).
   "..." of for_endfile is the extension word, present when flags has
   QELVMDD_FLAG_EXTENSION. */
QELVMDD_API int32_t for_rewind(qelvmdd_io_block *ios, int32_t unit, uint32_t flags);
QELVMDD_API int32_t for_backspace(qelvmdd_io_block *ios, int32_t unit, uint32_t flags);
QELVMDD_API int32_t for_endfile(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, ...);


/* Statements on single records of direct-access files.  Each returns 0 or an
   IOSTAT value (flags bit 0 hands a failure back); "..." is the extension
   word, present when flags has QELVMDD_FLAG_EXTENSION.

   DEFINE FILE: the unit is defined as a direct-access unformatted unit of
   `records` records of `length` 2-byte units, with the associated variable
   at `variable` of item type `variable_type` (5 to 17; null for none); the
   first FIND, READ or WRITE connects it.  FIND positions the unit at a
   record, DELETE marks a record of a RELATIVE file deleted (flags
   QELVMDD_FLAG_NO_RECORD_NUMBER: the current record of a keyed unit, which
   this library does not provide); both store the record number in the
   associated variable.  UNLOCK only takes and releases the unit: records
   are not locked.  The _i8 forms take the record number as two words. */
#define QELVMDD_FLAG_NO_RECORD_NUMBER (1u << 4)
QELVMDD_API int32_t for_define_file(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, int32_t records,
                                    int32_t length, void *variable, int32_t variable_type);
QELVMDD_API int32_t for_find_i8(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, uint32_t rec_low,
                                int32_t rec_high, ...);
QELVMDD_API int32_t for_find(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, int32_t rec, ...);
QELVMDD_API int32_t for_delete_i8(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, uint32_t rec_low,
                                  int32_t rec_high, ...);
QELVMDD_API int32_t for_delete(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, int32_t rec, ...);
QELVMDD_API int32_t for_unlock(qelvmdd_io_block *ios, int32_t unit, uint32_t flags);

/* The EOF function: whether the unit stands at the end of its file (after
   an END= branch, or with no input left before the end).  Returns 0 for
   false, and for true 1 or -1 by the unit's logical convention.  Its
   failures (an unconnected unit, a terminal) are always reported. */
QELVMDD_API int32_t for_eof(qelvmdd_io_block *ios, int32_t unit, uint32_t flags);

#endif
