// Setting the system clock (SetLocalTime, which needs the privilege to set
// the time), or the movable fake clock of the tests.
#include "host/clock_setting.h"

#include "host/movable_fake_clock.h"
#include "host/win32/last_error.h"

namespace zandor::host {

bool set_local_clock(const CalendarTime& fields, std::int32_t milliseconds) {
  if (movable_fake::move(fields, milliseconds)) return succeed();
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

void set_movable_fake_clock(FakeClock* fake) { movable_fake::install(fake); }

}  // namespace zandor::host
