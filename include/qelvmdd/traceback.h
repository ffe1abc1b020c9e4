/* TRACEBACKQQ: a message and a traceback on demand. */
#ifndef QELVMDD_TRACEBACK_H
#define QELVMDD_TRACEBACK_H

#include "qelvmdd/export.h"

/* Shows the message (length bytes; string may be null), a new line and a
   traceback of the caller (none with FOR_DISABLE_STACK_TRACE on), or of the
   exception when eptr is given and holds the address of an exception
   record and context pair, as GETEXCEPTIONPTRSQQ returns it.  With
   *user_exit_code -1 it returns and stores 0 in *status, or 41 when the
   message length is negative or the text buffer cannot be had; otherwise
   the program ends, all units closed, with exit status *user_exit_code (0
   when user_exit_code is absent).  Every argument after the length is
   optional (null). */
QELVMDD_API void TRACEBACKQQ(const char *string, qelvmdd_charlen length, const int32_t *user_exit_code,
                             int32_t *status, const intptr_t *eptr);

#endif
