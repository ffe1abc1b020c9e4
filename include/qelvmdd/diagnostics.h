/* Diagnostics: programmer-callable messages, the last I/O error, and the
   error routines of the math library. */
#ifndef QELVMDD_DIAGNOSTICS_H
#define QELVMDD_DIAGNOSTICS_H

#include "qelvmdd/export.h"

/* Formats the arguments with the C rules and reports the text at the level
   in bits 26-31 of flags: 0 to 3 plain, informational, warning, error; 4
   severe (the program ends); 5 to 8 as 0 to 3 with a traceback; a level
   above 8 shows nothing.  Returns 0. */
QELVMDD_API int32_t for_emit_diagnostic(int32_t flags, const char *format, ...);

/* ERRSNS: stores the last I/O error of the calling thread (its number, the
   operating-system error, 0, the unit number, 0) through each address that
   is not null, then clears the record. */
QELVMDD_API void for_errsns(int32_t *number, int32_t *system_error, int32_t *word3, int32_t *unit,
                            int32_t *word5);
/* The same with 16-bit integers. */
QELVMDD_API void for_errsns_w(int16_t *number, int16_t *system_error, int16_t *word3, int16_t *unit,
                              int16_t *word5);

/* GERROR: fills the character variable (length bytes) with the message of
   the last I/O error, NUL bytes after it; all NUL bytes when there is none. */
QELVMDD_API void for__gerror(char *text, qelvmdd_charlen length);

/* Severe reports of the math library (the program ends): compatibility
   condition 540 + index with one insert argument, and a ready-made text
   under a legacy number (class 15: the "run-time error M" style). */
QELVMDD_API void __FF_error(int32_t index, int32_t style_class, ...);
QELVMDD_API void __FF_puterr(int32_t number, const char *text, int32_t style_class, ...);

#endif
