/* Data-transfer statements: READ, WRITE, PRINT, REWRITE, ENCODE, DECODE.

   A statement is one call of a start entry followed by any number of calls
   of its continuation (_xmit).  Each call passes the current positions of
   the item descriptor stream (two bytes per item: type code, passing class)
   and of the argument block (words of pointer width).  The I/O list ends at
   an item of type 1; an item of type 2 ends one call with more to follow.
   Every entry returns the IOSTAT value: 0, a positive condition number, -1
   for end of file, -2 for end of record. */
#ifndef QELVMDD_TRANSFER_H
#define QELVMDD_TRANSFER_H

#include "qelvmdd/export.h"

/* One argument word: 32 bits on x86, 64 bits on x64. */
typedef uintptr_t qelvmdd_word;

/* The caller-owned block that ties the calls of one statement together.
   Word 0 is the compiler's own; word 1 is set while the statement runs;
   word 2 addresses the table of variable format expressions. */
typedef struct qelvmdd_io_block {
  qelvmdd_word word[3];
} qelvmdd_io_block;

/* Control-flag word bits used by the data-transfer entries. */
#define QELVMDD_FLAG_IOSTAT (1u << 0)       /* ERR= or IOSTAT= present */
#define QELVMDD_FLAG_END (1u << 1)          /* END= present */
#define QELVMDD_FLAG_FORMAT_TEXT (1u << 3)  /* fmt is a character format to compile */
#define QELVMDD_FLAG_NAMES_AS_GIVEN (1u << 5) /* namelist: names case-sensitive, written as given */
#define QELVMDD_FLAG_NAMES_ONLY (1u << 6)   /* namelist WRITE: names without values */
#define QELVMDD_FLAG_UNIT_DEFAULT_7 (1u << 7)
#define QELVMDD_FLAG_CONVERSION_GIVEN (1u << 16)
#define QELVMDD_FLAG_STANDARD (1u << 18)    /* Fortran 90 ADVANCE=, SIZE=, DELIM= rules */
#define QELVMDD_FLAG_ADVANCE (1u << 19)     /* first item is the ADVANCE= value */
#define QELVMDD_FLAG_SIZE (1u << 20)        /* next item is the SIZE= variable */
#define QELVMDD_FLAG_EOR (1u << 21)         /* EOR= present */
#define QELVMDD_FLAG_REINTERPRET (1u << 24)
#define QELVMDD_FLAG_NO_CONVERSION_ERRORS (1u << 25)
#define QELVMDD_FLAG_COMPATIBILITY (1u << 27)
#define QELVMDD_FLAG_EXTENSION (1u << 31)   /* an extension word follows */

/* A character format given at run time: text length, an unused word, text
   address (flags QELVMDD_FLAG_FORMAT_TEXT). */
typedef struct qelvmdd_format_text {
  qelvmdd_word length;
  qelvmdd_word unused;
  qelvmdd_word text;
} qelvmdd_format_text;

typedef const int8_t *qelvmdd_desc;
typedef const qelvmdd_word *qelvmdd_args;

/* Sequential access.  "..." is the extension word, present when flags has
   QELVMDD_FLAG_EXTENSION. */
QELVMDD_API int32_t for_write_seq(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...);
QELVMDD_API int32_t for_read_seq(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...);
QELVMDD_API int32_t for_write_seq_fmt(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, const void *fmt, ...);
QELVMDD_API int32_t for_read_seq_fmt(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, const void *fmt, ...);
QELVMDD_API int32_t for_write_seq_lis(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...);
QELVMDD_API int32_t for_read_seq_lis(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...);
QELVMDD_API int32_t for_write_seq_nml(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...);
QELVMDD_API int32_t for_read_seq_nml(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...);

/* Direct access with a 64-bit record number in two words, and with a 32-bit
   record number. */
QELVMDD_API int32_t for_write_dir_i8(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, uint32_t rec_low, int32_t rec_high, ...);
QELVMDD_API int32_t for_read_dir_i8(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, uint32_t rec_low, int32_t rec_high, ...);
QELVMDD_API int32_t for_write_dir_fmt_i8(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, uint32_t rec_low, int32_t rec_high, const void *fmt, ...);
QELVMDD_API int32_t for_read_dir_fmt_i8(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, uint32_t rec_low, int32_t rec_high, const void *fmt, ...);
QELVMDD_API int32_t for_write_dir(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, int32_t rec, ...);
QELVMDD_API int32_t for_read_dir(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, int32_t rec, ...);
QELVMDD_API int32_t for_write_dir_fmt(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, int32_t rec, const void *fmt, ...);
QELVMDD_API int32_t for_read_dir_fmt(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, int32_t rec, const void *fmt, ...);

/* Internal files, ENCODE and DECODE: the first item is the internal file. */
QELVMDD_API int32_t for_write_int_fmt(qelvmdd_io_block *ios, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, const void *fmt, ...);
QELVMDD_API int32_t for_read_int_fmt(qelvmdd_io_block *ios, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, const void *fmt, ...);
QELVMDD_API int32_t for_write_int_lis(qelvmdd_io_block *ios, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...);
QELVMDD_API int32_t for_read_int_lis(qelvmdd_io_block *ios, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...);

/* REWRITE of the current record: the record a READ of a direct-access unit
   read last (no OPEN, WRITE, FIND, DELETE or positioning since); without
   one it fails with 53.  "..." of for_rewrite_fmt is the extension word. */
QELVMDD_API int32_t for_rewrite(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_rewrite_fmt(qelvmdd_io_block *ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, const void *fmt, ...);

/* Continuations: further items of the statement begun on ios. */
QELVMDD_API int32_t for_write_seq_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_read_seq_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_write_seq_fmt_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_read_seq_fmt_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_write_seq_lis_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_read_seq_lis_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_write_dir_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_read_dir_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_write_dir_fmt_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_read_dir_fmt_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_write_int_fmt_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_read_int_fmt_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_write_int_lis_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_read_int_lis_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_rewrite_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);
QELVMDD_API int32_t for_rewrite_fmt_xmit(qelvmdd_io_block *ios, qelvmdd_desc desc, qelvmdd_args args);

#endif
