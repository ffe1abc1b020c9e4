/* Start-up, reentrancy and the command line. */
#ifndef QELVMDD_RUNTIME_H
#define QELVMDD_RUNTIME_H

#include "qelvmdd/export.h"

/* Reentrancy modes for for_set_reentrancy. */
#define QELVMDD_REENTRANCY_NONE 0
#define QELVMDD_REENTRANCY_SIGNALS 1
#define QELVMDD_REENTRANCY_THREADED 2
#define QELVMDD_REENTRANCY_QUERY 3

/* First call of a compiled main program.  argc addresses the argument count
   or is null; argv is the argument vector.  Safe to call more than once: only
   the first call (made when the library is loaded) takes the arguments. */
QELVMDD_API void for_rtl_init_(const int32_t *argc, char **argv);

/* Last call of a compiled main program: runs the exit handler (closing every
   unit) and returns the exit status the program ends with. */
QELVMDD_API int32_t for_rtl_finish_(void);

/* EXIT: runs the exit handler and ends the process with *status (0 when
   status is null). */
QELVMDD_API void for_exit(const int32_t *status);

/* STOP with a character operand (possibly empty). */
QELVMDD_API void for_stop(const char *text, qelvmdd_charlen length);

/* STOP in full: flags is the statement control word (bit 0x1 returns
   failures, bit 0x8000000 writes the message form on unit 6); code is the
   integer STOP code when code_given is 1 (text then holds its digits). */
QELVMDD_API int32_t for_stop_core(const char *text, qelvmdd_charlen length, uint32_t flags, int32_t code,
                                  int32_t code_given, uint32_t open_flags);

/* PAUSE: prompts, runs each command typed, and returns at an empty line. */
QELVMDD_API void for_pause(const char *text, qelvmdd_charlen length);

/* Returns the previous reentrancy mode and stores *mode unless it is
   QELVMDD_REENTRANCY_QUERY. */
QELVMDD_API int32_t for_set_reentrancy(const int32_t *mode);

/* 1 when the environment variable is set and reads as on (begins with t, T,
   y or Y, or is a non-zero decimal number), else 0. */
QELVMDD_API int32_t for_check_env_name(const char *name);

/* Number of words on the command line, the command name included. */
QELVMDD_API int32_t NARGS(void);

/* Copies argument *n into buffer (length bytes, blank padded).  status, when
   not null, receives the whole length of the argument, or -1 when n is out
   of range. */
QELVMDD_API void GETARG(const int16_t *n, char *buffer, qelvmdd_charlen length, int16_t *status);

#endif
