// Local calendar fields to an instant, with 64-bit seconds on every target.
#define _TIME_BITS 64

#include <time.h>

#include <cerrno>
#include <limits>

#include "host/local_time.h"
#include "host/posix/last_error.h"

namespace zandor::host {

bool seconds_of_local_calendar(const CalendarTime& fields, std::int64_t* seconds) {
  static_assert(sizeof(time_t) == 8, "the calendar needs 64-bit seconds");
  constexpr std::int64_t kLowestYear = std::numeric_limits<int>::min() + 1900;
  constexpr std::int64_t kHighestYear = std::numeric_limits<int>::max();
  if (fields.year < kLowestYear || fields.year > kHighestYear) {
    fail_with_errno(EOVERFLOW);
    return false;
  }
  tm parts{};
  parts.tm_year = static_cast<int>(fields.year - 1900);
  parts.tm_mon = fields.month - 1;
  parts.tm_mday = fields.day;
  parts.tm_hour = fields.hour;
  parts.tm_min = fields.minute;
  parts.tm_sec = fields.second;
  parts.tm_isdst = -1;
  // -1 is both an instant and the failure: a failure leaves tm_wday alone.
  parts.tm_wday = -1;
  time_t instant = mktime(&parts);
  if (instant == static_cast<time_t>(-1) && parts.tm_wday == -1) {
    fail_with_errno(EOVERFLOW);
    return false;
  }
  *seconds = static_cast<std::int64_t>(instant);
  set_last_error(0);
  return true;
}

}  // namespace zandor::host
