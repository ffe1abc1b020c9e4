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

#endif
