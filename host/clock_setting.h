// Setting the system clock (SetLocalTime).
//
// Host choice recorded here: the local calendar fields are turned into an
// instant (mktime) and set with clock_settime(CLOCK_REALTIME), which needs
// the privilege to set the time (CAP_SYS_TIME); without it the call fails
// and the system's error is left.  While a fake clock is installed
// (host/clock.h) the fake's time is moved instead.
#pragma once

#include <cstdint>

#include "host/clock.h"

namespace zandor::host {

// Sets the clock to the local date and time of `fields` (year, month, day,
// hour, minute, second) and `milliseconds`.
bool set_local_clock(const CalendarTime& fields, std::int32_t milliseconds);

// A fake clock that set_local_clock may move: installs it as set_fake_clock
// does.
void set_movable_fake_clock(FakeClock* fake);

}  // namespace zandor::host
