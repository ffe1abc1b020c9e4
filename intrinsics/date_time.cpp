// DATE, TIME, IDATE, SECNDS, the CPU-time routines and DATE_AND_TIME.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "diagnostics/condition_code.h"
#include "diagnostics/report.h"
#include "host/clock.h"
#include "intrinsics/single_toward_zero.h"
#include "qelvmdd/date_time.h"

namespace zandor {
namespace {

// Turns the host clock into the texts, integers and second counts that the date and time entries
// return. The calendar entries each take one snapshot through read_local_clock, so all fields of a
// result belong to one instant; the CPU-time entries bypass the calendar. Texts are built without
// a terminator in a local array, and place_text then cuts or blank-pads them to the caller's
// buffer. DATE_AND_TIME checks its argument lengths before it reads the clock. No state is kept
// between calls.
constexpr const char* kMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

constexpr std::int32_t kSecondsPerDay = 86400;
constexpr std::int32_t kNanosecondsPerMillisecond = 1000000;

// Local calendar fields of an instant; UTC when the local calendar cannot be
// had, zeros when neither can.
struct LocalReading {
  host::CalendarTime local;
  host::CalendarTime utc;
  std::int32_t milliseconds = 0;
  bool zone_known = false;
};

// Reads the wall clock once and derives both calendars from the same second, because zone_minutes
// takes their difference as the zone offset. Two separate readings could differ by a minute and
// falsify it.
LocalReading read_local_clock() {
  host::WallTime now = host::wall_clock();
  LocalReading reading;
  // Truncates rather than rounds: 999999999 ns gives 999, which still fits the three digits of the
  // time text.
  reading.milliseconds = now.nanoseconds / kNanosecondsPerMillisecond;
  bool have_utc = host::utc_calendar(now.seconds, &reading.utc);
  bool have_local = host::local_calendar(now.seconds, &reading.local);
  if (!have_local && have_utc) reading.local = reading.utc;
  // After the fallback above, local equals UTC and would pass for a real offset of 0, so the zone
  // counts as known only when both conversions succeeded.
  reading.zone_known = have_local && have_utc;
  return reading;
}

// The low `width` decimal digits of a non-negative value, with leading zeros.
char* put_digits(char* out, std::int64_t value, int width) {
  // Fills from the right because value % 10 yields the last digit first; 7 in width 2 becomes
  // "07", and 2024 in width 2 becomes "24".
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  // Points just past the digits so that calls can be chained; no NUL is written.
  return out + width;
}

// Character assignment: the text cut to the buffer, or the text and blanks.
void place_text(char* buffer, qelvmdd_charlen length, const char* text, std::size_t size) {
  // Must come before the cast below, which would turn a negative length into a huge size. It also
  // makes a null buffer an omitted argument.
  if (buffer == nullptr || length <= 0) return;
  auto room = static_cast<std::size_t>(length);
  std::size_t copied = size < room ? size : room;
  std::memcpy(buffer, text, copied);
  // Fills whatever the text left over; a size of 0 blanks the whole buffer.
  std::memset(buffer + copied, ' ', room - copied);
}

constexpr qelvmdd_charlen kDateSize = 9;  // dd-MMM-yy
constexpr qelvmdd_charlen kTimeSize = 8;  // hh:mm:ss

void date_text(char* buffer, qelvmdd_charlen length) {
  host::CalendarTime local = read_local_clock().local;
  char text[kDateSize];
  char* out = put_digits(text, local.day, 2);
  *out++ = '-';
  // Month 12 gives 23 % 12 = 11, DEC. The + 11 also keeps a month of 0 inside the table, at index
  // 11, where month - 1 would index before it.
  std::memcpy(out, kMonthNames[(local.month + 11) % 12], 3);  // month 1 is JAN
  out += 3;
  *out++ = '-';
  put_digits(out, local.year % 100, 2);
  place_text(buffer, length, text, kDateSize);
}

void time_text(char* buffer, qelvmdd_charlen length) {
  host::CalendarTime local = read_local_clock().local;
  char text[kTimeSize];
  char* out = put_digits(text, local.hour, 2);
  *out++ = ':';
  out = put_digits(out, local.minute, 2);
  *out++ = ':';
  put_digits(out, local.second, 2);
  place_text(buffer, length, text, kTimeSize);
}

template <class Int>
void store_date(Int* month, Int* day, Int* year) {
  // One reading serves all three results, so the date cannot straddle midnight.
  host::CalendarTime local = read_local_clock().local;
  *month = static_cast<Int>(local.month);
  *day = static_cast<Int>(local.day);
  *year = static_cast<Int>(local.year % 100);
}

// Local time of day with milliseconds: 01:02:03.500 gives 3600 + 120 + 3 + 0.5 = 3723.5.
double seconds_since_midnight() {
  LocalReading reading = read_local_clock();
  return reading.local.hour * 3600.0 + reading.local.minute * 60.0 + reading.local.second +
         reading.milliseconds * 0.001;
}

template <class Real>
Real since_base(Real now, Real base) {
  Real difference = now - base;
  // A negative difference means that midnight passed since base: now 100 and base 86000 give
  // -85900 + 86400 = 500. Only one day is added, so longer intervals are not recovered.
  if (difference < 0) difference += static_cast<Real>(kSecondsPerDay);
  return difference;
}

// The host's count is scaled by 1e-9, so 2500000000 becomes 2.5 seconds.
double cpu_seconds() { return static_cast<double>(host::process_cpu_time()) * 1e-9; }

// Minutes from UTC to local time, from the two calendars of one instant.
std::int64_t zone_minutes(const host::CalendarTime& local, const host::CalendarTime& utc) {
  std::int64_t days = 0;
  // Within a year the year days can be subtracted. Across New Year that would give about 364 days,
  // so only the direction counts there: one day ahead or behind.
  if (local.year == utc.year)
    days = local.year_day - utc.year_day;
  else
    days = utc.year < local.year ? 1 : -1;
  // Local 1 January 01:00 against UTC 31 December 23:30 has days = 1, so (24 - 23 + 1) * 60 - 30 +
  // 0 = 90 minutes.
  return ((days * 24) - utc.hour + local.hour) * 60 - utc.minute + local.minute;
}

// A difference of exactly -1 minute stands for "no zone".
constexpr std::int64_t kZoneUnknown = -1;

constexpr std::size_t kValueCount = 8;
// Index of the zone offset; it must match the position of minutes in the fields array of
// date_and_time.
constexpr std::size_t kZoneValue = 3;

template <class Int>
void store_values(void* values, const std::int64_t (&fields)[kValueCount]) {
  auto* out = static_cast<unsigned char*>(values);
  for (std::size_t i = 0; i < kValueCount; ++i) {
    Int value = static_cast<Int>(fields[i]);
    // The unknown zone is stored as minus the largest value of the caller's integer kind, for
    // example -32767 for 16 bits, so the marker depends on the element size.
    if (i == kZoneValue && fields[i] == kZoneUnknown) value = -std::numeric_limits<Int>::max();
    // Copies bytes because values is untyped and its alignment is not known here; the elements lie
    // back to back.
    std::memcpy(out + i * sizeof(Int), &value, sizeof(Int));
  }
}

constexpr qelvmdd_charlen kDateLength = 8;   // CCYYMMDD
constexpr qelvmdd_charlen kTimeLength = 10;  // hhmmss.sss
constexpr qelvmdd_charlen kZoneLength = 5;   // +hhmm

// The first argument too short for its text, reported; false when all fit.
bool argument_too_short(const char* date, qelvmdd_charlen date_length, const char* time,
                        qelvmdd_charlen time_length, const char* zone, qelvmdd_charlen zone_length) {
  struct Check {
    const char* buffer;
    qelvmdd_charlen length, needed;
    ConditionCode condition;
  };
  const Check checks[] = {{date, date_length, kDateLength, cond::kDateArgumentTooShort},
                          {time, time_length, kTimeLength, cond::kTimeArgumentTooShort},
                          {zone, zone_length, kZoneLength, cond::kZoneArgumentTooShort}};
  for (const Check& check : checks) {
    // A null buffer is an omitted argument and passes whatever its length. The checks run in the
    // order date, time, zone, and only the first failure is reported.
    if (check.buffer != nullptr && check.length < check.needed) {
      signal_condition(check.condition, 1, static_cast<int>(check.length));
      return true;
    }
  }
  return false;
}

void date_and_time(char* date, qelvmdd_charlen date_length, char* time, qelvmdd_charlen time_length, char* zone,
                   qelvmdd_charlen zone_length, void* values, std::int32_t value_size) {
  // Comes before any store, so a call with one short argument leaves all of them, values included,
  // untouched.
  if (argument_too_short(date, date_length, time, time_length, zone, zone_length)) return;
  LocalReading reading = read_local_clock();
  const host::CalendarTime& local = reading.local;
  std::int64_t minutes = reading.zone_known ? zone_minutes(local, reading.utc) : kZoneUnknown;

  // Shared by the three texts in turn; the time text is the longest, at 10 characters against 8
  // and 5.
  char text[kTimeLength];
  char* out = put_digits(text, local.year, 4);
  out = put_digits(out, local.month, 2);
  put_digits(out, local.day, 2);
  place_text(date, date_length, text, kDateLength);

  out = put_digits(text, local.hour, 2);
  out = put_digits(out, local.minute, 2);
  out = put_digits(out, local.second, 2);
  *out++ = '.';
  put_digits(out, reading.milliseconds, 3);
  place_text(time, time_length, text, kTimeLength);

  if (minutes == kZoneUnknown) {
    place_text(zone, zone_length, "", 0);
  } else {
    text[0] = minutes >= 1 ? '+' : '-';
    // The sign is already written, so the digits come from the magnitude: -210 gives 210 / 60 = 3
    // and 210 % 60 = 30, hence "-0330".
    std::int64_t magnitude = minutes < 0 ? -minutes : minutes;
    out = put_digits(text + 1, magnitude / 60, 2);
    put_digits(out, magnitude % 60, 2);
    place_text(zone, zone_length, text, kZoneLength);
  }

  if (values == nullptr) return;
  const std::int64_t fields[kValueCount] = {local.year,   local.month,  local.day,    minutes,
                                            local.hour,   local.minute, local.second, reading.milliseconds};
  // value_size is the element size in bytes; with any other size nothing is stored.
  switch (value_size) {
    case 2: store_values<std::int16_t>(values, fields); break;
    case 4: store_values<std::int32_t>(values, fields); break;
    case 8: store_values<std::int64_t>(values, fields); break;
    default: break;
  }
}

}  // namespace
}  // namespace zandor

void for_date(char* buffer, qelvmdd_charlen length) { zandor::date_text(buffer, length); }
// The passed length is ignored and nine characters are written, so the buffer must have room for
// them; for_date cuts or pads instead.
void for_date_numeric(char* buffer, qelvmdd_charlen) { zandor::date_text(buffer, zandor::kDateSize); }
void for_time(char* buffer, qelvmdd_charlen length) { zandor::time_text(buffer, length); }
// Writes eight characters whatever length is passed, so the buffer must hold at least that many.
void for_time_numeric(char* buffer, qelvmdd_charlen) { zandor::time_text(buffer, zandor::kTimeSize); }

void for_idate(int16_t* month, int16_t* day, int16_t* year) { zandor::store_date(month, day, year); }
void for_jdate(int32_t* month, int32_t* day, int32_t* year) { zandor::store_date(month, day, year); }
void for_kdate(int64_t* month, int64_t* day, int64_t* year) { zandor::store_date(month, day, year); }

float for_secnds(const float* base) {
  // The time is narrowed before the subtraction, so the difference is formed in single precision,
  // like base itself.
  return zandor::since_base(zandor::single_toward_zero(zandor::seconds_since_midnight()), *base);
}
double for_secnds_t(const double* base) { return zandor::since_base(zandor::seconds_since_midnight(), *base); }

void for_cpusec(float* seconds) { *seconds = static_cast<float>(zandor::cpu_seconds()); }
void for_cpusec_t(double* seconds) { *seconds = zandor::cpu_seconds(); }

void for_date_and_time(char* date, qelvmdd_charlen date_length, char* time, qelvmdd_charlen time_length,
                       char* zone, qelvmdd_charlen zone_length, void* values, int32_t value_size) {
  zandor::date_and_time(date, date_length, time, time_length, zone, zone_length, values, value_size);
}
