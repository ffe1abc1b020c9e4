// PACKTIMEQQ and UNPACKTIMEQQ: local calendar fields to and from packed times.
#include "portability/packed_time.h"

#include <cerrno>

#include "host/clock.h"
#include "host/local_time.h"
#include "qelvmdd/file_routines.h"

using namespace zandor;

void PACKTIMEQQ(int32_t* timedate, const int16_t* year, const int16_t* month, const int16_t* day,
                const int16_t* hour, const int16_t* minute, const int16_t* second) {
  host::CalendarTime fields;
  fields.year = *year;
  fields.month = *month;
  fields.day = *day;
  fields.hour = *hour;
  fields.minute = *minute;
  fields.second = *second;
  std::int64_t seconds = 0;
  // pack_seconds writes timedate only on success, so both kinds of failure are marked below. One
  // second before 1970 also packs to -1; errno is set only on failure, so clear it beforehand to
  // tell the two apart.
  if (!host::seconds_of_local_calendar(fields, &seconds) || !pack_seconds(seconds, timedate)) {
    *timedate = -1;
    errno = EINVAL;
  }
}

void UNPACKTIMEQQ(const int32_t* timedate, int16_t* year, int16_t* month, int16_t* day, int16_t* hour,
                  int16_t* minute, int16_t* second) {
  host::CalendarTime fields;
  // On failure all six fields become -1 and this routine sets no errno itself, so callers test a
  // field.
  if (!host::local_calendar(*timedate, &fields)) {
    *year = *month = *day = *hour = *minute = *second = -1;
    return;
  }
  *year = static_cast<int16_t>(fields.year);
  *month = static_cast<int16_t>(fields.month);
  *day = static_cast<int16_t>(fields.day);
  *hour = static_cast<int16_t>(fields.hour);
  *minute = static_cast<int16_t>(fields.minute);
  *second = static_cast<int16_t>(fields.second);
}
