/* Floating-point control and the handling of processor exceptions: the
   exception settings word, the trap counters, the exception filter, software
   traps, and the portability routines on the control and status words. */
#ifndef QELVMDD_FP_EXCEPTIONS_H
#define QELVMDD_FP_EXCEPTIONS_H

#include "qelvmdd/export.h"

/* Bits of the floating-point exception settings word. */
#define QELVMDD_FPE_TRAP_UNDERFLOW 0x1
#define QELVMDD_FPE_TRAP_OVERFLOW 0x2
#define QELVMDD_FPE_TRAP_DIVIDE_BY_ZERO 0x4
#define QELVMDD_FPE_TRAP_INVALID 0x8
#define QELVMDD_FPE_TRAP_INEXACT 0x10
#define QELVMDD_FPE_REPORT_OVERFLOW 0x100
#define QELVMDD_FPE_REPORT_UNDERFLOW 0x200
#define QELVMDD_FPE_REPORT_DIVIDE_BY_ZERO 0x400
#define QELVMDD_FPE_REPORT_INVALID 0x800
#define QELVMDD_FPE_REPORT_INEXACT 0x1000
#define QELVMDD_FPE_ABRUPT_UNDERFLOW 0x10000

/* An exception as the filter sees it, in the layout of the Win32 exception
   record; on this host `context` of the pair is the ucontext_t of the
   interrupted code. */
#define QELVMDD_EXCEPTION_NONCONTINUABLE 0x1
#define QELVMDD_EXCEPTION_MAXIMUM_PARAMETERS 15
typedef struct qelvmdd_exception_record {
  uint32_t code;
  uint32_t flags;
  struct qelvmdd_exception_record *next;
  void *address;
  uint32_t parameter_count;
  uintptr_t parameters[QELVMDD_EXCEPTION_MAXIMUM_PARAMETERS];
} qelvmdd_exception_record;
typedef struct qelvmdd_exception_pointers {
  qelvmdd_exception_record *record;
  void *context;
} qelvmdd_exception_pointers;

/* Filter results. */
#define QELVMDD_EXCEPTION_CONTINUE_EXECUTION (-1)
#define QELVMDD_EXCEPTION_CONTINUE_SEARCH 0
#define QELVMDD_EXCEPTION_EXECUTE_HANDLER 1

/* The settings word. */
QELVMDD_API int32_t for_get_fpe_(void);
/* Replaces the settings with *settings, loads the control word they select
   and returns the previous settings. */
QELVMDD_API int32_t for_set_fpe_(const int32_t *settings);
/* Adds trap, count and abrupt underflow (0x10201) and returns the previous
   settings; the control word follows at the next for_set_fpe_. */
QELVMDD_API int32_t for_enable_underflow(void);
/* Copies the first n (at most 5) trap counters: underflow, overflow, divide
   by zero, invalid, inexact. */
QELVMDD_API void for_get_fpe_counts_(int32_t n, int32_t *counts);

/* The exception filter: reports the exception and returns one of the filter
   results.  fp_record is the IEEE exception record of the C run-time's
   filter, or null. */
QELVMDD_API int32_t for__nt_signal_handler(void *fp_record, qelvmdd_exception_pointers *pointers);
/* Raises the non-continuable software trap 0xC00000AA with `code`. */
QELVMDD_API void for_raise_gentrap(int32_t code);
/* Ends the program (201) on a processor with the Pentium division flaw,
   unless FOR_RUN_FLAWED_PENTIUM is on. */
QELVMDD_API void for_check_flawed_pentium(void);

/* The 16-bit x87 control word (0x3F exception masks, 0x300 precision, 0xC00
   rounding); loading it sets the SSE masks and rounding to match. */
QELVMDD_API void SCWRQQ(uint16_t *control);
QELVMDD_API void LCWRQQ(const uint16_t *control);
/* The 16-bit status word, the SSE exception flags merged into its low six
   bits. */
QELVMDD_API void SSWRQQ(uint16_t *status);
QELVMDD_API void CLEARSTATUSFPQQ(void);
/* The exception pointers of the exception being handled on this thread, or
   null. */
QELVMDD_API qelvmdd_exception_pointers *GETEXCEPTIONPTRSQQ(void);

#endif
