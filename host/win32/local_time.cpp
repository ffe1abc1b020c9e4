// The instant of a local calendar date and time: the C run-time's 64-bit
// mktime, which carries fields beyond their range as the header asks.
#include "host/local_time.h"

#include <ctime>

namespace zandor::host {

bool seconds_of_local_calendar(const CalendarTime& fields, std::int64_t* seconds) {
  std::tm parts{};
  parts.tm_year = static_cast<int>(fields.year - 1900);
  parts.tm_mon = fields.month - 1;
  parts.tm_mday = fields.day;
  parts.tm_hour = fields.hour;
  parts.tm_min = fields.minute;
  parts.tm_sec = fields.second;
  parts.tm_isdst = -1;
  __time64_t instant = _mktime64(&parts);
  if (instant == -1) return false;
  *seconds = instant;
  return true;
}

}  // namespace zandor::host
