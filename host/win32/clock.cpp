// The real-time clock, the calendars and the CPU time from the system's
// FILETIME (100-nanosecond ticks since 1601) and SYSTEMTIME.
#include <windows.h>

#include <atomic>
#include <ctime>

#include "host/clock.h"

namespace zandor::host {

namespace {

// Null means the real clock. The release store in set_fake_clock pairs with the acquire loads of
// the readers, so whatever was written to the FakeClock before it was installed is seen by them.
// Only the pointer is kept, so the object must outlive its installation.
std::atomic<const FakeClock*> fake_clock{nullptr};

constexpr std::int64_t kTicksPerSecond = 10000000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochSeconds = 11644473600LL;

std::int64_t ticks_of(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

bool leap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Counts from 0, with month from 1 to 12 and day from 1. 1 March 2024 gives 59 + 1 - 1 + 1 = 60,
// the last 1 being the leap day, which counts only once February is over.
int day_of_year(std::int64_t year, int month, int day) {
  constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return kDaysBefore[month - 1] + day - 1 + (month > 2 && leap(year) ? 1 : 0);
}

bool break_down(std::int64_t seconds, bool local, CalendarTime* fields) {
  std::int64_t since_1601 = seconds + kEpochSeconds;
  // Refuses instants before 1601 and those whose tick count would not fit in a signed 64-bit
  // number, which also keeps the multiplication below from overflowing.
  if (since_1601 < 0 || since_1601 > 0x7FFFFFFFFFFFFFFFLL / kTicksPerSecond) return false;
  std::uint64_t ticks = static_cast<std::uint64_t>(since_1601) * kTicksPerSecond;
  FILETIME instant{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc, parts;
  if (!FileTimeToSystemTime(&instant, &utc)) return false;
  if (!local) {
    parts = utc;
  } else if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &parts)) {
    return false;
  }
  fields->year = parts.wYear;
  fields->month = parts.wMonth;
  fields->day = parts.wDay;
  fields->hour = parts.wHour;
  fields->minute = parts.wMinute;
  fields->second = parts.wSecond;
  fields->year_day = day_of_year(parts.wYear, parts.wMonth, parts.wDay);
  return true;
}

}  // namespace

WallTime wall_clock() {
  if (const FakeClock* fake = fake_clock.load(std::memory_order_acquire)) return fake->now;
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  std::int64_t ticks = ticks_of(now) - kEpochSeconds * kTicksPerSecond;
  // The remainder is a count of 100-nanosecond ticks, so times 100 it is nanoseconds; the largest,
  // 9999999, gives 999999900, which fits in 32 bits.
  return {ticks / kTicksPerSecond, static_cast<std::int32_t>(ticks % kTicksPerSecond * 100)};
}

bool local_calendar(std::int64_t seconds, CalendarTime* fields) {
  // The fake offset is added first and the sum broken down as UTC, so the result does not depend
  // on the time zone of the machine.
  if (const FakeClock* fake = fake_clock.load(std::memory_order_acquire))
    return break_down(seconds + fake->utc_offset_seconds, false, fields);
  return break_down(seconds, true, fields);
}

bool utc_calendar(std::int64_t seconds, CalendarTime* fields) { return break_down(seconds, false, fields); }

// Kernel and user time of all threads together, in nanoseconds; 0 when the system refuses. A fake
// clock has no effect here.
std::int64_t process_cpu_time() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  return (ticks_of(kernel) + ticks_of(user)) * 100;
}

std::int64_t processor_ticks() {
  if (const FakeClock* fake = fake_clock.load(std::memory_order_acquire)) return fake->ticks;
  return static_cast<std::int64_t>(std::clock());
}

void set_fake_clock(const FakeClock* fake) { fake_clock.store(fake, std::memory_order_release); }

}  // namespace zandor::host
