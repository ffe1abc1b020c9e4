// The platform's clocks: the real-time clock, the local and UTC calendars,
// the CPU time of the process, and a fake clock for tests.
//
// Host choices recorded here:
// - Seconds are 64-bit everywhere (the x86 build too), so instants after
//   2038 read and break down correctly.
// - The real-time clock is clock_gettime(CLOCK_REALTIME); the calendars are
//   localtime_r and gmtime_r; CPU time is getrusage, user plus system.
// - The processor clock is the C run-time's clock(): ticks of CPU time in
//   units of CLOCKS_PER_SEC.
#pragma once

#include <cstdint>

namespace zandor::host {

// An instant: seconds since 1970-01-01 00:00 UTC and nanoseconds within the
// second (0 to 999 999 999).
struct WallTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;
};

WallTime wall_clock();

// Calendar fields of an instant.
struct CalendarTime {
  std::int64_t year = 0;    // full year, 2026
  std::int32_t month = 0;   // 1 to 12
  std::int32_t day = 0;     // 1 to 31
  std::int32_t hour = 0;    // 0 to 23
  std::int32_t minute = 0;  // 0 to 59
  std::int32_t second = 0;  // 0 to 60
  std::int32_t year_day = 0;  // 0 to 365, 0 being January 1
};

// The instant in the local calendar (the zone of the process) and in UTC.
// False when the system cannot break it down.
bool local_calendar(std::int64_t seconds, CalendarTime* fields);
bool utc_calendar(std::int64_t seconds, CalendarTime* fields);

// CPU time of the process (user plus system) in nanoseconds.
std::int64_t process_cpu_time();

// Ticks of the processor clock (clock()).
std::int64_t processor_ticks();

// A fake clock for tests: while one is installed, wall_clock() returns `now`,
// the local calendar is UTC moved by `utc_offset_seconds`, and
// processor_ticks() returns `ticks`.  The object must outlive its
// installation; null restores the system clock.
struct FakeClock {
  WallTime now;
  std::int32_t utc_offset_seconds = 0;
  std::int64_t ticks = 0;
};
void set_fake_clock(const FakeClock* fake);

}  // namespace zandor::host
