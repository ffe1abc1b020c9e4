// The fake clock that the tests let the clock-setting routines move: the
// same on every host, so both hosts' set_local_clock share it.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/clock.h"

namespace zandor::host::movable_fake {

inline std::atomic<FakeClock*> installed{nullptr};

// Days from 1970-01-01 to the proleptic Gregorian date.
inline std::int64_t days_from_civil(std::int64_t year, std::int32_t month, std::int32_t day) {
  year -= month <= 2;
  std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  std::int64_t year_of_era = year - era * 400;
  std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// Moves the installed fake clock to the local calendar time; false when no
// fake clock is installed.
inline bool move(const CalendarTime& fields, std::int32_t milliseconds) {
  FakeClock* fake = installed.load(std::memory_order_acquire);
  if (fake == nullptr) return false;
  std::int64_t local = days_from_civil(fields.year, fields.month, fields.day) * 86400 + fields.hour * 3600 +
                       fields.minute * 60 + fields.second;
  fake->now.seconds = local - fake->utc_offset_seconds;
  fake->now.nanoseconds = milliseconds * 1000000;
  return true;
}

inline void install(FakeClock* fake) {
  installed.store(fake, std::memory_order_release);
  set_fake_clock(fake);
}

}  // namespace zandor::host::movable_fake
