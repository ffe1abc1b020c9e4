/* Unit statements: OPEN, CLOSE, BACKSPACE, REWIND, ENDFILE.

   The keyword list of OPEN and CLOSE is two streams walked in step, like an
   I/O list: each keyword is one value item (type code, passing class, and
   its argument words) followed by a two-byte keyword entry (keyword code,
   unused byte).  A value item of type 1 ends the list. */
#ifndef QELVMDD_UNITS_H
#define QELVMDD_UNITS_H

#include "qelvmdd/export.h"
#include "qelvmdd/transfer.h"

/* CLOSE (unit, STATUS= or DISPOSE=): keyword 12 takes "SAVE", "KEEP",
   "DELETE", "PRINT", "SUBMIT", "PRINT/DELETE" or "SUBMIT/DELETE". */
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

#endif
