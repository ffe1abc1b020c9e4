// The real-time clock, the calendars and the CPU time, with 64-bit seconds
// on every target.
#define _TIME_BITS 64

#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <ctime>

#include "host/clock.h"

namespace zandor::host {

// Answers the time queries from a fake clock while one is set, and from the system otherwise. The
// wall time, the local calendar's offset and the tick count look at the shared pointer on each
// call; the UTC calendar and the CPU time do not. Both calendars end in break_down.
static_assert(sizeof(time_t) == 8, "the clock needs 64-bit seconds");

namespace {

// Holds the caller's object, not a copy, so it must stay alive until another pointer or null is
// set.
std::atomic<const FakeClock*> fake_clock{nullptr};

bool break_down(std::int64_t seconds, bool local, CalendarTime* fields) {
  time_t instant = static_cast<time_t>(seconds);
  tm parts{};
  if ((local ? localtime_r(&instant, &parts) : gmtime_r(&instant, &parts)) == nullptr) return false;
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1. The day of the year
  // stays zero-based.
  fields->year = static_cast<std::int64_t>(parts.tm_year) + 1900;
  fields->month = parts.tm_mon + 1;
  fields->day = parts.tm_mday;
  fields->hour = parts.tm_hour;
  fields->minute = parts.tm_min;
  fields->second = parts.tm_sec;
  fields->year_day = parts.tm_yday;
  return true;
}

}  // namespace

WallTime wall_clock() {
  if (const FakeClock* fake = fake_clock.load(std::memory_order_acquire)) return fake->now;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return {static_cast<std::int64_t>(now.tv_sec), static_cast<std::int32_t>(now.tv_nsec)};
}

bool local_calendar(std::int64_t seconds, CalendarTime* fields) {
  if (const FakeClock* fake = fake_clock.load(std::memory_order_acquire))
    return break_down(seconds + fake->utc_offset_seconds, false, fields);
  return break_down(seconds, true, fields);
}

bool utc_calendar(std::int64_t seconds, CalendarTime* fields) { return break_down(seconds, false, fields); }

std::int64_t process_cpu_time() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) {
    auto nanoseconds = [](const timeval& span) {
      return static_cast<std::int64_t>(span.tv_sec) * 1000000000 + static_cast<std::int64_t>(span.tv_usec) * 1000;
    };
    // User and system time together.
    return nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
  }
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<std::int64_t>(used.tv_sec) * 1000000000 + used.tv_nsec;
}

std::int64_t processor_ticks() {
  if (const FakeClock* fake = fake_clock.load(std::memory_order_acquire)) return fake->ticks;
  return static_cast<std::int64_t>(std::clock());
}

void set_fake_clock(const FakeClock* fake) { fake_clock.store(fake, std::memory_order_release); }

}  // namespace zandor::host
