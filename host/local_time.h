// The instant that a local calendar date and time stand for (mktime), the
// inverse of local_calendar (host/clock.h).  The zone is the process's; the
// system decides whether daylight-saving time applies, and fields beyond
// their range carry into the next (month 13 is January of the next year).
// The fake clock of host/clock.h does not apply here.
#pragma once

#include <cstdint>

#include "host/clock.h"

namespace zandor::host {

// Reads year, month, day, hour, minute and second of `fields`; false when
// the system cannot represent the instant.
bool seconds_of_local_calendar(const CalendarTime& fields, std::int64_t* seconds);

}  // namespace zandor::host
