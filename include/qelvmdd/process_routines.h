/* Process, console, time and utility routines of the portability library.

   Numeric and logical arguments are passed by reference; each CHARACTER
   argument is its address followed at once by its length in bytes, and a
   CHARACTER result's address and length come first.  Logical results are 1
   for true and 0 for false.  Failures leave the reason in errno (read by
   GETLASTERRORQQ): 2 not found, 4 a child ended by a signal, 12 not enough
   memory, 22 invalid argument, or the system's own number. */
#ifndef QELVMDD_PROCESS_ROUTINES_H
#define QELVMDD_PROCESS_ROUTINES_H

#include "qelvmdd/export.h"
#include "qelvmdd/transfer.h"

/* The next key typed, without echo and without waiting for the line end;
   extended keys give two characters, 0 or 0xE0 and then the key's scan
   code.  NUL at the end of input. */
QELVMDD_API void GETCHARQQ(char *result, qelvmdd_charlen result_length);
/* True when a key is waiting to be read. */
QELVMDD_API int32_t PEEKCHARQQ(void);
/* Reads a line of unit 5 into buffer (blank-padded; the line end is not
   kept), at most the buffer's length less 2 and never more than 125
   characters; their number. */
QELVMDD_API int32_t GETSTRQQ(char *buffer, qelvmdd_charlen buffer_length);

/* The value of an environment variable copied into value (cut or
   blank-padded); its full length, or 0 (errno 2) when it is not set.  The
   name as given is tried first, then its upper-case form. */
QELVMDD_API int32_t GETENVQQ(const char *varname, qelvmdd_charlen varname_length, char *value,
                             qelvmdd_charlen value_length);
/* "NAME=value" sets NAME (its case kept); "NAME=" removes it.  False with
   errno 22 for a text without a name and "=". */
QELVMDD_API int32_t SETENVQQ(const char *varname_value, qelvmdd_charlen length);

QELVMDD_API void SLEEPQQ(const int32_t *milliseconds);
/* Rings a terminal's bell (there is no programmable tone) and waits for
   the duration. */
QELVMDD_API void BEEPQQ(const int32_t *frequency, const int32_t *duration);
QELVMDD_API int32_t GETLASTERRORQQ(void);
/* prompt false: the system fails critical errors without asking; true:
   back to asking. */
QELVMDD_API void SETERRORMODEQQ(const int32_t *prompt);
QELVMDD_API int32_t GETCONFIGQQ(void);

/* Sorts *count elements at the address held in *address (a pointer-width
   word) in ascending order.  *size is 0x10000 REAL(4), 0x20000 REAL(8),
   0x30000 INTEGER(1), 0x40000 INTEGER(2), 0x50000 INTEGER(4), or 1 to
   0xFFFF for CHARACTER of that length (bytes compared unsigned).  A NaN
   sorts below every number.  A null address, a count below 1 or an unknown
   code sets errno 22 and *count to 0. */
QELVMDD_API void SORTQQ(const qelvmdd_word *address, int32_t *count, const int32_t *size);
/* The 1-based position in the sorted array of an element equal to the one
   at *target, or 0 (also, with errno 22, for the refusals of SORTQQ). */
QELVMDD_API int32_t BSEARCHQQ(const qelvmdd_word *target, const qelvmdd_word *address, const int32_t *count,
                              const int32_t *size);

/* RUNQQ runs the program filename (looked up along PATH) with the words of
   commandline as its arguments and waits for it: its exit code, or -1 when
   it cannot be started or is ended by a signal (errno 4).  SYSTEMQQ runs
   the first word of command with the other words as arguments: true unless
   it cannot be started.  Neither goes through a shell: the words are split
   at blanks with double quotes grouping, and pipes, redirections, variables
   and wildcards are passed on as ordinary characters. */
QELVMDD_API int32_t RUNQQ(const char *filename, qelvmdd_charlen filename_length, const char *commandline,
                          qelvmdd_charlen commandline_length);
QELVMDD_API int32_t SYSTEMQQ(const char *command, qelvmdd_charlen command_length);

/* The local clock as INTEGER(2) fields. */
QELVMDD_API void GETTIM(int16_t *hour, int16_t *minute, int16_t *second, int16_t *hundredths);
QELVMDD_API void GETDAT(int16_t *year, int16_t *month, int16_t *day);
/* Set the fields given (the others as the clock has them).  False, with
   errno 22, for a field out of range (years 1980 to 2099), or with the
   system's error where the process may not set the clock. */
QELVMDD_API int32_t SETTIM(const int16_t *hour, const int16_t *minute, const int16_t *second,
                           const int16_t *hundredths);
QELVMDD_API int32_t SETDAT(const int16_t *year, const int16_t *month, const int16_t *day);

#endif
