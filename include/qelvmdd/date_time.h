/* Date and time: DATE_AND_TIME, SYSTEM_CLOCK, and the older DATE, TIME,
   IDATE, SECNDS and CPU-time routines.  All read the local clock; none keeps
   state between calls. */
#ifndef QELVMDD_DATE_TIME_H
#define QELVMDD_DATE_TIME_H

#include "qelvmdd/export.h"

/* DATE: "dd-MMM-yy" (05-MAR-02).  A buffer of 9 or fewer characters gets
   the first `length` of them, a longer one the nine and blanks. */
QELVMDD_API void for_date(char *buffer, qelvmdd_charlen length);
/* As for_date into a buffer of 9 characters; length is ignored. */
QELVMDD_API void for_date_numeric(char *buffer, qelvmdd_charlen length);
/* TIME: "hh:mm:ss", eight characters, placed as for_date places its nine. */
QELVMDD_API void for_time(char *buffer, qelvmdd_charlen length);
/* As for_time into a buffer of 8 characters; length is ignored. */
QELVMDD_API void for_time_numeric(char *buffer, qelvmdd_charlen length);

/* IDATE: month 1-12, day 1-31 and the year modulo 100, as 2-, 4- and 8-byte
   integers. */
QELVMDD_API void for_idate(int16_t *month, int16_t *day, int16_t *year);
QELVMDD_API void for_jdate(int32_t *month, int32_t *day, int32_t *year);
QELVMDD_API void for_kdate(int64_t *month, int64_t *day, int64_t *year);

/* SECNDS: seconds since local midnight (to the millisecond) minus *base,
   plus 86400 when that is negative.  The single-precision sum is rounded
   toward zero. */
QELVMDD_API float for_secnds(const float *base);
QELVMDD_API double for_secnds_t(const double *base);

/* CPU seconds used by the process, user plus system. */
QELVMDD_API void for_cpusec(float *seconds);
QELVMDD_API void for_cpusec_t(double *seconds);

/* DATE_AND_TIME.  Any buffer may be null.  DATE gets "CCYYMMDD" (length at
   least 8), TIME "hhmmss.sss" (at least 10), ZONE "+hhmm" or "-hhmm" (at
   least 5; five blanks when the zone is not known); longer buffers are padded
   with blanks.  VALUES gets eight integers of value_size bytes (2, 4 or 8):
   year, month, day, minutes from UTC, hour, minute, second, millisecond.  A
   buffer too short is a severe error (175, 176, 177) and nothing is
   written. */
QELVMDD_API void for_date_and_time(char *date, qelvmdd_charlen date_length, char *time,
                                   qelvmdd_charlen time_length, char *zone, qelvmdd_charlen zone_length,
                                   void *values, int32_t value_size);

/* SYSTEM_CLOCK for an integer kind of 2, 4 or 8 bytes (0 for any other):
   the count, the counts per second, and the largest count the clock
   reaches, after which it starts again from 0. */
QELVMDD_API int64_t for_system_clock_count(int32_t kind);
QELVMDD_API int64_t for_system_clock_rate(int32_t kind);
QELVMDD_API int64_t for_system_clock_max(int32_t kind);

#endif
