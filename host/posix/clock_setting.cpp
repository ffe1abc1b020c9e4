// Setting the system clock, or the movable fake clock of the tests.
#include "host/clock_setting.h"

#include <time.h>

#include "host/local_time.h"
#include "host/movable_fake_clock.h"
#include "host/posix/last_error.h"

namespace zandor::host {

// Moves the fake clock if one is installed and returns before the system is touched; otherwise
// converts the local fields to an instant and sets the real-time clock.
bool set_local_clock(const CalendarTime& fields, std::int32_t milliseconds) {
  if (movable_fake::move(fields, milliseconds)) return succeed();
  std::int64_t seconds = 0;
  if (!seconds_of_local_calendar(fields, &seconds)) return false;
  timespec instant{};
  instant.tv_sec = static_cast<time_t>(seconds);
  instant.tv_nsec = static_cast<long>(milliseconds) * 1000000L;
  if (clock_settime(CLOCK_REALTIME, &instant) != 0) return fail();
  return succeed();
}

// Readers get the same object, so later moves show in wall_clock.
void set_movable_fake_clock(FakeClock* fake) { movable_fake::install(fake); }

}  // namespace zandor::host
