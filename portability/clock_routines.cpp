// GETTIM, GETDAT, SETTIM and SETDAT: the local clock as INTEGER(2) fields.
#include <cerrno>

#include "host/clock.h"
#include "host/clock_setting.h"
#include "portability/string_arguments.h"
#include "qelvmdd/process_routines.h"

using namespace zandor;

namespace {

struct LocalNow {
  host::CalendarTime fields;
  std::int32_t milliseconds = 0;
};

// Milliseconds are cut, not rounded: 987,654,321 ns gives 987.
LocalNow local_now() {
  host::WallTime now = host::wall_clock();
  LocalNow result;
  host::local_calendar(now.seconds, &result.fields);
  result.milliseconds = now.nanoseconds / 1000000;
  return result;
}

// So 2000 and 2024 are leap years, 2100 is not.
bool leap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table unchecked, so the caller must have made sure that it is 1 to 12.
std::int32_t days_in_month(std::int64_t year, std::int32_t month) {
  static constexpr std::int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1] + (month == 2 && leap(year) ? 1 : 0);
}

// The fields given replace those of the clock; values out of range are
// refused (errno 22) before anything is set.
int32_t set_clock(const LocalNow& wanted) {
  const host::CalendarTime& f = wanted.fields;
  // The order matters: the month is tested before days_in_month uses it, and && stops at the first
  // failure.
  bool valid = f.year >= 1980 && f.year <= 2099 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
               f.day <= days_in_month(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 && f.second >= 0 &&
               f.second <= 59 && wanted.milliseconds >= 0 && wanted.milliseconds <= 999;
  if (!valid) {
    errno = 22;
    return kPortFalse;
  }
  if (!host::set_local_clock(f, wanted.milliseconds)) {
    set_errno_from_host();
    return kPortFalse;
  }
  return kPortTrue;
}

}  // namespace

// All four fields come from one clock reading, so they belong together; 987 ms gives 98
// hundredths.
void GETTIM(int16_t* hour, int16_t* minute, int16_t* second, int16_t* hundredths) {
  LocalNow now = local_now();
  *hour = static_cast<int16_t>(now.fields.hour);
  *minute = static_cast<int16_t>(now.fields.minute);
  *second = static_cast<int16_t>(now.fields.second);
  *hundredths = static_cast<int16_t>(now.milliseconds / 10);
}

void GETDAT(int16_t* year, int16_t* month, int16_t* day) {
  LocalNow now = local_now();
  *year = static_cast<int16_t>(now.fields.year);
  *month = static_cast<int16_t>(now.fields.month);
  *day = static_cast<int16_t>(now.fields.day);
}

// Starting from the current clock keeps today's date, as only the time fields are replaced.
int32_t SETTIM(const int16_t* hour, const int16_t* minute, const int16_t* second, const int16_t* hundredths) {
  LocalNow wanted = local_now();
  wanted.fields.hour = *hour;
  wanted.fields.minute = *minute;
  wanted.fields.second = *second;
  // The product is an int, so no INTEGER(2) value overflows; 99 gives 990 ms, while 100 gives
  // 1000, which set_clock refuses.
  wanted.milliseconds = *hundredths * 10;
  return set_clock(wanted);
}

// The time of day is the one read here. The three date fields are checked together, so 29 February
// 2023 is refused.
int32_t SETDAT(const int16_t* year, const int16_t* month, const int16_t* day) {
  LocalNow wanted = local_now();
  wanted.fields.year = *year;
  wanted.fields.month = *month;
  wanted.fields.day = *day;
  return set_clock(wanted);
}
