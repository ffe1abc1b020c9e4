/*
 * Checks the date, time, zone, system-clock and CPU-time routines in two ways. Tests on
 * FakeClockTest call at() to install a chosen instant and UTC offset, then compare the routines'
 * output with fixed expectations. Tests outside the fixture read the machine's own clocks before
 * and after the calls and require the results to lie between the two readings, give or take a
 * small tolerance. The case of a too-short argument runs in a child process, because its report is
 * expected to end the program.
 */
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#endif
#include <time.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/clock.h"
#include "qelvmdd/date_time.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

// Runs each test on a fixed instant and zone; the system clock comes back
// afterwards.
class FakeClockTest : public ::testing::Test {
 protected:
  // Can be called several times in one test; each call overwrites the same fake_ object and passes
  // its address again. That object belongs to the fixture, so TearDown passes null before the
  // fixture is destroyed.
  void at(std::int64_t seconds, std::int32_t nanoseconds, std::int32_t utc_offset_seconds) {
    fake_.now = {seconds, nanoseconds};
    fake_.utc_offset_seconds = utc_offset_seconds;
    host::set_fake_clock(&fake_);
  }
  void TearDown() override { host::set_fake_clock(nullptr); }

  host::FakeClock fake_;
};

// One row of the calendar table: the clock setting to install, then what the routines must produce
// from it. The texts are compared at their exact field widths.
struct Instant {
  std::int64_t seconds;
  std::int32_t nanoseconds;
  // Seconds to add to UTC for local time. The same offset appears in values[3] in minutes, so
  // -34200 here goes with -570 there.
  std::int32_t utc_offset;
  const char* date;        // DATE
  const char* time;        // TIME
  const char* full_date;   // DATE_AND_TIME's DATE
  const char* full_time;   // DATE_AND_TIME's TIME
  // Sign, two digits of hours and two of minutes: 19800 seconds are 330 minutes, hence "+0530". A
  // zero offset is expected with a minus sign, "-0000".
  const char* zone;
  // In order: year, month, day, offset from UTC in minutes, hour, minute, second, millisecond. All
  // but the offset are local: 2208990600 with -3600 is 23:30 on 31 December 2039, although UTC is
  // already in 2040.
  std::int64_t values[8];
};

// Local calendars worked out independently of the library.
constexpr Instant kInstants[] = {
    {1798151125, 123456789, 0, "24-DEC-26", "22:25:25", "20261224", "222525.123", "-0000",
     {2026, 12, 24, 0, 22, 25, 25, 123}},
    // 2^31 seconds: past the end of a signed 32-bit count.
    {2147483648, 0, -18000, "18-JAN-38", "22:14:08", "20380118", "221408.000", "-0500",
     {2038, 1, 18, -300, 22, 14, 8, 0}},
    // Into a leap day, and out of one into March.
    {2214084600, 0, 3600, "29-FEB-40", "00:30:00", "20400229", "003000.000", "+0100",
     {2040, 2, 29, 60, 0, 30, 0, 0}},
    {2214172799, 999000000, 3600, "01-MAR-40", "00:59:59", "20400301", "005959.999", "+0100",
     {2040, 3, 1, 60, 0, 59, 59, 999}},
    // Local and UTC calendars in different years, both ways.
    {2208987000, 0, 3600, "01-JAN-40", "00:30:00", "20400101", "003000.000", "+0100",
     {2040, 1, 1, 60, 0, 30, 0, 0}},
    {2208990600, 0, -3600, "31-DEC-39", "23:30:00", "20391231", "233000.000", "-0100",
     {2039, 12, 31, -60, 23, 30, 0, 0}},
    // Zones with minutes.
    {1015331696, 500000000, 19800, "05-MAR-02", "18:04:56", "20020305", "180456.500", "+0530",
     {2002, 3, 5, 330, 18, 4, 56, 500}},
    {930808800, 7000000, -34200, "30-JUN-99", "20:30:00", "19990630", "203000.007", "-0930",
     {1999, 6, 30, -570, 20, 30, 0, 7}},
};

// Takes the length explicitly because the buffers hold blank-padded text without a terminating
// NUL.
std::string text(const char* buffer, std::size_t length) { return std::string(buffer, length); }

TEST_F(FakeClockTest, CalendarTextsAndValuesOfFixedInstants) {
  for (const Instant& c : kInstants) {
    SCOPED_TRACE(c.seconds);
    at(c.seconds, c.nanoseconds, c.utc_offset);
    // Exactly the widths of DD-MMM-YY and HH:MM:SS, so there is no room for a terminator or
    // padding.
    char date[9], time[8];
    for_date(date, sizeof date);
    for_time(time, sizeof time);
    EXPECT_EQ(text(date, 9), c.date);
    EXPECT_EQ(text(time, 8), c.time);

    char full_date[8], full_time[10], zone[5];
    std::int32_t values[8] = {};
    // The last argument is the size in bytes of one element of values, here 4 for std::int32_t.
    for_date_and_time(full_date, 8, full_time, 10, zone, 5, values, 4);
    EXPECT_EQ(text(full_date, 8), c.full_date);
    EXPECT_EQ(text(full_time, 10), c.full_time);
    EXPECT_EQ(text(zone, 5), c.zone);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(values[i], c.values[i]) << "element " << i + 1;

    // One set of variables for each integer width, as for_idate, for_jdate and for_kdate store 2-,
    // 4- and 8-byte integers.
    std::int16_t month2, day2, year2;
    std::int32_t month4, day4, year4;
    std::int64_t month8, day8, year8;
    for_idate(&month2, &day2, &year2);
    for_jdate(&month4, &day4, &year4);
    for_kdate(&month8, &day8, &year8);
    // Widening all three results to 64 bits lets one loop compare them with the same expected
    // value.
    for (std::int64_t month : {std::int64_t{month2}, std::int64_t{month4}, month8}) EXPECT_EQ(month, c.values[1]);
    for (std::int64_t day : {std::int64_t{day2}, std::int64_t{day4}, day8}) EXPECT_EQ(day, c.values[2]);
    // These routines give the year without its century: 2026 is expected as 26 and 2002 as 2.
    for (std::int64_t year : {std::int64_t{year2}, std::int64_t{year4}, year8}) EXPECT_EQ(year, c.values[0] % 100);
  }
}

TEST_F(FakeClockTest, ValuesOfEveryKindAreSignExtended) {
  at(930808800, 7000000, -34200);
  std::int16_t two[8];
  std::int64_t eight[8];
  // A null text argument with length 0 is left out, so only the values are requested.
  for_date_and_time(nullptr, 0, nullptr, 0, nullptr, 0, two, 2);
  for_date_and_time(nullptr, 0, nullptr, 0, nullptr, 0, eight, 8);
  // The negative offset is the telling element: -570 widened from 32 to 64 bits without its sign
  // would read 4294966726.
  const std::int64_t expected[8] = {1999, 6, 30, -570, 20, 30, 0, 7};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(two[i], expected[i]);
    EXPECT_EQ(eight[i], expected[i]);
  }
  // An element size the routine does not know leaves the array alone.
  std::int32_t untouched[8] = {5, 5, 5, 5, 5, 5, 5, 5};
  for_date_and_time(nullptr, 0, nullptr, 0, nullptr, 0, untouched, 3);
  for (std::int32_t v : untouched) EXPECT_EQ(v, 5);
}

TEST_F(FakeClockTest, ZoneOfMinusOneMinuteReadsAsUnknown) {
  // An offset of -60 seconds is -1 minute. For it the routine is expected to give a blank zone and
  // a marker in values[3] instead of the number -1.
  at(1798151125, 0, -60);
  char zone[5];
  std::int16_t two[8];
  std::int32_t four[8];
  std::int64_t eight[8];
  for_date_and_time(nullptr, 0, nullptr, 0, zone, 5, two, 2);
  for_date_and_time(nullptr, 0, nullptr, 0, nullptr, 0, four, 4);
  for_date_and_time(nullptr, 0, nullptr, 0, nullptr, 0, eight, 8);
  EXPECT_EQ(text(zone, 5), "     ");
  // The marker is the negated largest value of each width, not the smallest one: -32767 here,
  // where a 16-bit integer reaches down to -32768.
  EXPECT_EQ(two[3], -32767);
  EXPECT_EQ(four[3], -2147483647);
  EXPECT_EQ(eight[3], -9223372036854775807LL);
  // The one-minute offset still shifts the local time: 22:25:25 UTC becomes 22:24:25, so the
  // minute is 24.
  EXPECT_EQ(four[5], 24);  // the other fields are still given
}

TEST_F(FakeClockTest, TextsAreCutOrPaddedToTheBuffer) {
  at(1015331696, 500000000, 19800);  // 05-MAR-02 18:04:56 +0530
  struct Case {
    void (*routine)(char*, qelvmdd_charlen);
    qelvmdd_charlen length;
    const char* expected;  // what the whole 14-byte buffer holds afterwards
  };
  // for_date and for_time respect the length: 12 gives nine characters and three blanks, 5 gives
  // "05-MA", and 0 writes nothing. The two _numeric routines ignore it: length 2 still yields all
  // nine characters of the date, and length 13 yields eight characters of time with no padding.
  const Case cases[] = {
      {for_date, 12, "05-MAR-02   ##"},
      {for_date, 9, "05-MAR-02#####"},
      {for_date, 5, "05-MA#########"},
      {for_date, 0, "##############"},
      {for_date_numeric, 2, "05-MAR-02#####"},
      {for_time, 10, "18:04:56  ####"},
      {for_time, 3, "18:###########"},
      {for_time_numeric, 13, "18:04:56######"},
  };
  for (const Case& c : cases) {
    char buffer[14];
    // The fill character occurs in none of the texts, so any byte written past the expected end
    // shows up in the comparison.
    std::memset(buffer, '#', sizeof buffer);
    c.routine(buffer, c.length);
    EXPECT_EQ(text(buffer, sizeof buffer), c.expected) << "length " << c.length;
  }

  // DATE_AND_TIME assigns its texts: longer buffers are padded with blanks.
  char wide[16];
  std::memset(wide, '#', sizeof wide);
  // Eight characters of date and four blanks fill the stated length of 12; the last four bytes of
  // the buffer must keep their fill.
  for_date_and_time(wide, 12, nullptr, 0, nullptr, 0, nullptr, 4);
  EXPECT_EQ(text(wide, 16), "20020305    ####");
  std::memset(wide, '#', sizeof wide);
  for_date_and_time(nullptr, 0, wide, 11, nullptr, 0, nullptr, 4);
  EXPECT_EQ(text(wide, 16), "180456.500 #####");
  std::memset(wide, '#', sizeof wide);
  for_date_and_time(nullptr, 0, nullptr, 0, wide, 6, nullptr, 4);
  EXPECT_EQ(text(wide, 16), "+0530 ##########");
}

TEST(DateAndTime, ShortArgumentIsSevereAndNothingIsWritten) {
  struct Case {
    qelvmdd_charlen date, time, zone;
    int status;
    const char* message;
  };
  // Each row makes one argument a single character too short and leaves the other two at their
  // required lengths, so the status and message identify that argument.
  const Case cases[] = {
      {7, 10, 5, 175, "DATE argument to DATE_AND_TIME is too short (LEN=7), required LEN=8"},
      {8, 9, 5, 176, "TIME argument to DATE_AND_TIME is too short (LEN=9), required LEN=10"},
      {8, 10, 4, 177, "ZONE argument to DATE_AND_TIME is too short (LEN=4), required LEN=5"},
  };
  for (const Case& c : cases) {
    // The child keeps the test program alive when the report ends the process, and captures its
    // exit status and both output streams.
    testing::ChildResult child = testing::run_in_child([&] {
      char date[16], time[16], zone[16];
      std::int32_t values[8] = {};
      std::memset(date, '#', sizeof date);
      std::memset(time, '#', sizeof time);
      std::memset(zone, '#', sizeof zone);
      for_date_and_time(date, c.date, time, c.time, zone, c.zone, values, 4);
      // Reached only if the report did not end the program.
      std::printf("returned %.16s %.16s %.16s %d\n", date, time, zone, values[0]);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, c.status);
    EXPECT_NE(child.standard_error.find(c.message), std::string::npos) << child.standard_error;
    // Empty standard output shows that control never came back from the call to the printf after
    // it.
    EXPECT_EQ(child.standard_output, "");
  }
}

TEST_F(FakeClockTest, SecondsSinceMidnightWrapAndRoundTowardZero) {
  // The routines return the local seconds since midnight minus their argument, with a day of 86400
  // seconds added when that is negative. At midnight an argument of 100.5 gives 0 - 100.5 + 86400
  // = 86299.5.
  at(1798070400, 0, 0);  // local midnight
  float zero = 0.0f;
  EXPECT_EQ(for_secnds(&zero), 0.0f);
  double zero_d = 0.0;
  EXPECT_EQ(for_secnds_t(&zero_d), 0.0);
  float later = 100.5f;
  EXPECT_EQ(for_secnds(&later), 86299.5f);
  double later_d = 100.25;
  EXPECT_EQ(for_secnds_t(&later_d), 86299.75);

  // 23:59:59.999 local: the nearest REAL(4) would be 86400.0, a day.
  at(1798070400 + 86399, 999000000, 0);
  // Between 65536 and 131072 adjacent floats are 1/128 apart, so 86399.9921875 is the largest one
  // below 86400. Rounding toward zero keeps the result under a full day.
  EXPECT_EQ(for_secnds(&zero), 86399.9921875f);
  EXPECT_DOUBLE_EQ(for_secnds_t(&zero_d), 86399.999);
  // Milliseconds count; finer parts of the second do not.
  at(1798070400 + 45296, 789999999, 3600);  // 13:34:56.789 local
  // 45296 seconds of UTC plus the offset of 3600 make 48896, and 789999999 nanoseconds are cut to
  // 789 milliseconds, not rounded to 790.
  EXPECT_DOUBLE_EQ(for_secnds_t(&zero_d), 48896.789);
  double base = 48896.0;
  // Subtracting the large whole part leaves the rounding error of 48896.789 in a small result, so
  // an absolute tolerance is used here.
  EXPECT_NEAR(for_secnds_t(&base), 0.789, 1e-9);
}

TEST_F(FakeClockTest, SystemClockKindsWrapAtTheirLargestCount) {
  struct Case {
    std::int32_t kind;
    std::int64_t seconds;
    std::int32_t nanoseconds;
    std::int64_t count;
  };
  // Kind 2 counts milliseconds over a period of 32 seconds, kind 4 counts ten-thousandths over
  // 214748 seconds, and kind 8 counts microseconds since the epoch. Parts below one count are
  // dropped: 3.123456789 seconds into a period of kind 4 gives 31234. Kinds 1 and 16 give 0.
  const Case cases[] = {
      {2, 2208988800 + 31, 999999999, 31999},  // 2208988800 is a multiple of 32
      {2, 2208988800 + 32, 0, 0},
      {2, 2208988800 + 5, 4000000, 5004},
      {4, 214748LL * 10000 + 214747, 999999999, 2147479999},
      {4, 214748LL * 10000 + 214748, 0, 0},
      {4, 214748LL * 10000 + 3, 123456789, 31234},
      {8, 2147483648, 123456789, 2147483648123456LL},
      {8, 1, 999, 1000000},
      {1, 2147483648, 5, 0},
      {16, 2147483648, 5, 0},
  };
  for (const Case& c : cases) {
    at(c.seconds, c.nanoseconds, 0);
    EXPECT_EQ(for_system_clock_count(c.kind), c.count) << "kind " << c.kind << " at " << c.seconds;
  }
  EXPECT_EQ(for_system_clock_rate(2), 1000);
  EXPECT_EQ(for_system_clock_rate(4), 10000);
  EXPECT_EQ(for_system_clock_rate(8), 1000000);
  // The period is the longest run of whole seconds that fits the kind, so the maximum lies below
  // the integer's own limit: 32 * 1000 - 1 = 31999 and 214748 * 10000 - 1 = 2147479999.
  EXPECT_EQ(for_system_clock_max(2), 31999);
  EXPECT_EQ(for_system_clock_max(4), 2147479999);
  EXPECT_EQ(for_system_clock_max(8), INT64_MAX);
  for (std::int32_t kind : {0, 1, 3, 16, -4}) {
    EXPECT_EQ(for_system_clock_rate(kind), 0);
    EXPECT_EQ(for_system_clock_max(kind), 0);
  }
}

double realtime_now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

TEST(SystemClock, FollowsTheRealTimeClock) {
  double before = realtime_now();
  std::int64_t count8 = for_system_clock_count(8);
  std::int64_t count4 = for_system_clock_count(4);
  std::int64_t count2 = for_system_clock_count(2);
  double after = realtime_now();
  // The count drops everything below a microsecond, so it may read slightly less than the clock
  // reading taken before it.
  EXPECT_GE(count8 / 1e6, before - 1e-6);
  EXPECT_LE(count8 / 1e6, after + 1e-6);
  // The smaller kinds are the same seconds cut to their period (allowing for
  // a wrap between the readings).
  double in4 = std::fmod(before, 214748.0), in2 = std::fmod(before, 32.0);
  // Counts of 5000 for kind 4 and 500 for kind 2 are both half a second. A smaller count is
  // accepted without comparison, because the period may have restarted after the first reading.
  EXPECT_TRUE(std::fabs(count4 / 1e4 - in4) < 0.5 || count4 < 5000) << count4;
  EXPECT_TRUE(std::fabs(count2 / 1e3 - in2) < 0.5 || count2 < 500) << count2;
}

TEST(DateAndTime, FollowsTheLocalClock) {
  std::int32_t values[8];
  char zone[5];
  time_t before = time(nullptr);
  for_date_and_time(nullptr, 0, nullptr, 0, zone, 5, values, 4);
  time_t after = time(nullptr);
  tm local{};
#if defined(_WIN32)
  localtime_s(&local, &before);
#else
  localtime_r(&before, &local);
#endif
  // The instant the values name, back in UTC seconds.
  tm fields{};
  // tm counts years from 1900 and months from 0, whereas the values hold the full year and months
  // from 1.
  fields.tm_year = values[0] - 1900;
  fields.tm_mon = values[1] - 1;
  fields.tm_mday = values[2];
  fields.tm_hour = values[4];
  fields.tm_min = values[5];
  fields.tm_sec = values[6];
#if defined(_WIN32)
  // The fields are local time but are converted as if they were UTC, so the offset, in minutes, is
  // taken off afterwards: 00:30 at +60 becomes 23:30 of the day before.
  time_t named = _mkgmtime(&fields) - values[3] * 60;
  // The local calendar read as UTC, minus the true instant, is the offset of the zone in seconds.
  long offset_seconds = static_cast<long>(_mkgmtime(&local) - before);
#else
  time_t named = timegm(&fields) - values[3] * 60;
  long offset_seconds = local.tm_gmtoff;
#endif
  EXPECT_GE(named, before);
  EXPECT_LE(named, after);
  EXPECT_EQ(values[3], offset_seconds / 60);
  EXPECT_GE(values[7], 0);
  EXPECT_LE(values[7], 999);
}

#if defined(_WIN32)
// Windows host: the process times of the system.
double rusage_seconds() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  // A FILETIME is a 64-bit count of 100-nanosecond units split into two halves, hence the shift by
  // 32 and the factor 1e-7.
  auto seconds = [](const FILETIME& t) { return ((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7; };
  return seconds(kernel) + seconds(user);
}
#else
// User and system time together, in seconds, to be compared with what the CPU-time routines
// report.
double rusage_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}
#endif

TEST(CpuTime, FollowsTheProcessTimes) {
  // Burn a little CPU so that the clock moves.
  volatile double sink = 0;
  for (int i = 0; i < 3000000; ++i) sink = sink + std::sqrt(static_cast<double>(i));
  double before = rusage_seconds();
  // A process time cannot be negative, so a routine that stored nothing would leave -1 and fail
  // the checks below.
  double seconds = -1;
  float single = -1;
  for_cpusec_t(&seconds);
  for_cpusec(&single);
  double after = rusage_seconds();
  EXPECT_GT(seconds, 0.0);
  EXPECT_GE(seconds, before - 1e-6);
  EXPECT_LE(seconds, after + 1e-6);
  // The float is read a moment after the double and holds fewer digits, so the two need only agree
  // to a hundredth of a second.
  EXPECT_NEAR(single, seconds, 0.01);
}

}  // namespace
}  // namespace zandor
