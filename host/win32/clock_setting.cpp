// Setting the system clock (SetLocalTime, which needs the privilege to set
// the time), or the movable fake clock of the tests.
#include "host/clock_setting.h"

#include <atomic>

#include "host/win32/last_error.h"

namespace zandor::host {

namespace {

std::atomic<FakeClock*> movable_fake{nullptr};

// Days from 1970-01-01 to the proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t year, std::int32_t month, std::int32_t day) {
  year -= month <= 2;
  std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  std::int64_t year_of_era = year - era * 400;
  std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

}  // namespace

bool set_local_clock(const CalendarTime& fields, std::int32_t milliseconds) {
  if (FakeClock* fake = movable_fake.load(std::memory_order_acquire)) {
    std::int64_t local = days_from_civil(fields.year, fields.month, fields.day) * 86400 + fields.hour * 3600 +
                         fields.minute * 60 + fields.second;
    fake->now.seconds = local - fake->utc_offset_seconds;
    fake->now.nanoseconds = milliseconds * 1000000;
    return succeed();
  }
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(fields.year);
  time.wMonth = static_cast<WORD>(fields.month);
  time.wDay = static_cast<WORD>(fields.day);
  time.wHour = static_cast<WORD>(fields.hour);
  time.wMinute = static_cast<WORD>(fields.minute);
  time.wSecond = static_cast<WORD>(fields.second);
  time.wMilliseconds = static_cast<WORD>(milliseconds);
  if (!SetLocalTime(&time)) return fail();
  return succeed();
}

void set_movable_fake_clock(FakeClock* fake) {
  movable_fake.store(fake, std::memory_order_release);
  set_fake_clock(fake);
}

}  // namespace zandor::host
