// Environment, sorting and searching, running programs and the clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "host/clock_setting.h"
#include "host/process.h"
#include "qelvmdd.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::run_in_child;

// The size of the value string is the fixed length of the result buffer: the routine fills it in
// place, padded with blanks or cut, and never resizes it.
std::int32_t getenv_qq(const std::string& name, std::string* value) {
  return GETENVQQ(name.data(), static_cast<qelvmdd_charlen>(name.size()), value->data(),
                  static_cast<qelvmdd_charlen>(value->size()));
}

std::int32_t setenv_qq(const std::string& text) {
  return SETENVQQ(text.data(), static_cast<qelvmdd_charlen>(text.size()));
}

TEST(EnvironmentRoutines, NamesOfMixedCase) {
  // Runs in a child, so the changes to the environment do not reach the other tests. The results
  // come back as one printed line.
  auto child = run_in_child([] {
    // Shorter than the 10-character value stored below, to show that the text is cut to "some val"
    // while the returned length is still 10.
    std::string value(8, '#');
    std::printf("%d ", setenv_qq("Zandor_Mixed=some value  "));
    std::printf("%d ", getenv_qq("Zandor_Mixed", &value));  // trailing blanks of the text dropped
    std::printf("[%s] ", value.c_str());
    std::printf("%d ", getenv_qq("zandor_mixed", &value));  // neither exact nor upper case
    std::printf("%d ", errno);
    std::printf("%d ", setenv_qq("ZANDOR_UPPER=x"));
    std::printf("%d ", getenv_qq("zandor_upper   ", &value));  // found by its upper-case form
    std::printf("[%s] ", value.c_str());
    std::printf("%d ", setenv_qq("ZANDOR_UPPER="));  // removed
    std::printf("%d ", getenv_qq("ZANDOR_UPPER", &value));
    std::printf("%d ", std::getenv("ZANDOR_UPPER") == nullptr);
    errno = 0;
    // Kept in a variable, because the order in which the arguments of one printf are evaluated is
    // not specified and errno must be read after the call.
    int refused = setenv_qq("=x");
    std::printf("%d %d ", refused, errno);
    std::printf("%d", setenv_qq("NOEQUALS"));
  });
  ASSERT_TRUE(child.exited);
  // The lookup in the wrong case gives 0 with errno 2. The one-letter value fills its buffer with
  // seven blanks, and the text without a name gives errno 22.
  EXPECT_EQ(child.standard_output, "1 10 [some val] 0 2 1 1 [x       ] 1 0 1 0 22 0");
}

// Sorts a copy and returns it. The routine takes the address of a word that itself holds the
// array's address. The count is both input and output: it comes back unchanged on success and as 0
// when the call is refused.
template <typename T>
std::vector<T> sorted_qq(std::vector<T> values, std::int32_t code) {
  qelvmdd_word address = reinterpret_cast<qelvmdd_word>(values.data());
  std::int32_t count = static_cast<std::int32_t>(values.size());
  SORTQQ(&address, &count, &code);
  EXPECT_EQ(count, static_cast<std::int32_t>(values.size()));
  return values;
}

// Checks one element kind: the sort against std::sort, then the search against std::lower_bound on
// the same data. The code must name the kind that matches T, since the routines see only an
// address.
template <typename T>
void check_numeric_kind(std::int32_t code) {
  std::vector<T> values;
  // 37 and 41 have no common factor, so each value from -20 to 20 appears once, in mixed order:
  // -20, then -3, then 14.
  for (int i = 0; i < 41; ++i) values.push_back(static_cast<T>((i * 37) % 41 - 20));
  std::vector<T> expected = values;
  std::sort(expected.begin(), expected.end());
  std::vector<T> got = sorted_qq(values, code);
  EXPECT_EQ(got, expected) << code;
  qelvmdd_word address = reinterpret_cast<qelvmdd_word>(got.data());
  std::int32_t count = static_cast<std::int32_t>(got.size());
  // The last two values lie just outside the range and must not be found.
  for (T wanted : {T(-20), T(0), T(7), T(20), T(21), T(-21)}) {
    qelvmdd_word target = reinterpret_cast<qelvmdd_word>(&wanted);
    auto at = std::lower_bound(expected.begin(), expected.end(), wanted);
    // Positions count from 1 and 0 means not found: -20 is at 1, 0 at 21 and 20 at 41.
    std::int32_t position = at != expected.end() && *at == wanted ? static_cast<std::int32_t>(at - expected.begin()) + 1 : 0;
    // The unary plus promotes an 8-bit value to int, so that it prints as a number and not as a
    // character.
    EXPECT_EQ(BSEARCHQQ(&target, &address, &count, &code), position) << code << " " << +wanted;
  }
}

TEST(SortSearch, EachNumericKindAgainstTheStandardLibrary) {
  check_numeric_kind<float>(0x10000);
  check_numeric_kind<double>(0x20000);
  check_numeric_kind<std::int8_t>(0x30000);
  check_numeric_kind<std::int16_t>(0x40000);
  check_numeric_kind<std::int32_t>(0x50000);
  // As unsigned numbers, -1 would come last.
  EXPECT_EQ(sorted_qq<std::int16_t>({3, -1, 2}, 0x40000), (std::vector<std::int16_t>{-1, 2, 3}));
}

TEST(SortSearch, NanSortsFirst) {
  float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> got = sorted_qq<float>({2.5f, nan, -1.0f, nan, 0.0f}, 0x10000);
  // NaN is not equal even to itself, so the first two elements need isnan and only the rest can be
  // compared as a vector.
  EXPECT_TRUE(std::isnan(got[0]) && std::isnan(got[1]));
  EXPECT_EQ(std::vector<float>(got.begin() + 2, got.end()), (std::vector<float>{-1.0f, 0.0f, 2.5f}));
}

TEST(SortSearch, CharacterElementsCompareUnsignedBytes) {
  // The pieces make 17 characters; the resize below cuts the last one to "appl", which leaves four
  // whole elements.
  std::string array = "pear" "fig " "\xE9t\xE9 " "apple"  // 4-byte elements
                      ;
  array.resize(16);
  // For character data the code is the element length in bytes, not one of the numeric kind codes.
  std::int32_t code = 4, count = 4;
  qelvmdd_word address = reinterpret_cast<qelvmdd_word>(array.data());
  SORTQQ(&address, &count, &code);
  // Byte 0xE9 is 233 unsigned and sorts after "p". As a signed char it would be negative and come
  // first.
  EXPECT_EQ(array, std::string("applfig pear\xE9t\xE9 "));
  std::string wanted = "pear";
  qelvmdd_word target = reinterpret_cast<qelvmdd_word>(wanted.data());
  EXPECT_EQ(BSEARCHQQ(&target, &address, &count, &code), 3);
  // Differs from an element only in its last byte, so a comparison of fewer than 4 bytes would
  // wrongly find it.
  wanted = "pea ";
  EXPECT_EQ(BSEARCHQQ(&target, &address, &count, &code), 0);
}

TEST(SortSearch, RefusedArguments) {
  std::int32_t values[3] = {3, 1, 2};
  qelvmdd_word address = reinterpret_cast<qelvmdd_word>(values);
  // A word that holds a zero address; the pointer to this word is itself valid.
  qelvmdd_word null = 0;
  // Each row has one thing wrong: an unknown kind code, a zero code, a zero count, a negative
  // count or a null array address.
  struct Case {
    const qelvmdd_word* address;
    std::int32_t count, code;
  } cases[] = {{&address, 3, 0x60000}, {&address, 3, 0}, {&address, 0, 0x50000}, {&address, -2, 0x50000},
               {&null, 3, 0x50000}};
  for (const Case& c : cases) {
    std::int32_t count = c.count;
    errno = 0;
    SORTQQ(c.address, &count, &c.code);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(errno, 22);
    errno = 0;
    // SORTQQ has set the count to 0, so it is restored for the search to meet the same arguments.
    count = c.count;
    EXPECT_EQ(BSEARCHQQ(&address, c.address, &count, &c.code), 0);
    EXPECT_EQ(errno, 22);
  }
  EXPECT_EQ(values[0], 3);  // untouched
}

std::int32_t run_qq(const std::string& file, const std::string& line) {
  return RUNQQ(file.data(), static_cast<qelvmdd_charlen>(file.size()), line.data(),
               static_cast<qelvmdd_charlen>(line.size()));
}

std::int32_t system_qq(const std::string& command) {
  return SYSTEMQQ(command.data(), static_cast<qelvmdd_charlen>(command.size()));
}

TEST(Programs, WordsReachTheProgramUninterpreted) {
  auto child = run_in_child([] {
    char pattern[] = "/tmp/zandor-run-XXXXXX";
    // The files are made in a directory of their own. If that cannot be set up, the child stops
    // before it writes anything.
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::_Exit(90);
    std::FILE* f = std::fopen("a b", "w");
    std::fputs("data", f);
    std::fclose(f);
    // Blanks inside quotes, and characters a shell would act on.
    std::printf("%d ", run_qq("cp", "\"a b\" \"c;$HOME|*>d\"  "));
    // The copy exists under the literal name, so no shell expanded the variable or the star, or
    // acted on the bar.
    std::printf("%d ", std::filesystem::exists("c;$HOME|*>d"));
    // Words split at blanks only, with quotes keeping blanks together, so the unquoted signs form
    // one file name. The printed 1 means that the program was started, whereas RUNQQ gives the
    // exit code.
    std::printf("%d ", system_qq("cp \"a b\" `e`;&&<f"));
    std::printf("%d", std::filesystem::exists("`e`;&&<f"));
    std::filesystem::remove_all(pattern);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.standard_output, "0 1 1 1");
}

TEST(Programs, ExitCodesAndFailures) {
  auto child = run_in_child([] {
    std::printf("%d ", run_qq("sh", "-c \"exit 7\""));
    std::printf("%d ", run_qq("false", ""));
    errno = 0;
    // The shell kills itself, so there is no exit code to return: the result is -1 with errno 4. A
    // program that cannot be found also gives -1, but with errno 2.
    int killed = run_qq("sh", "-c \"kill -9 $$\"");
    std::printf("%d %d ", killed, errno);
    errno = 0;
    int missing = run_qq("zandor-no-such-program", "x");
    std::printf("%d %d ", missing, errno);
    std::printf("%d ", system_qq("false"));  // started: true whatever its exit code
    // Nothing could be started, so the result is false, as it is for the blank command below.
    std::printf("%d ", system_qq("zandor-no-such-program"));
    std::printf("%d", system_qq("   "));
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.standard_output, "7 1 -1 4 -1 2 1 0 0");
}

TEST(ClockRoutines, FieldsOfTheLocalClockAndSetting) {
  host::FakeClock fake;
  // The first number is midnight, to which the hours, minutes and seconds are added.
  fake.now.seconds = 1772323200 + 13 * 3600 + 5 * 60 + 9;  // 2026-03-01 13:05:09 UTC
  fake.now.nanoseconds = 678000000;
  // One hour ahead of UTC, so the local hour read below is 14, not 13.
  fake.utc_offset_seconds = 3600;
  // The fake is a local variable, so it has to be unhooked again before the test returns.
  host::set_movable_fake_clock(&fake);
  std::int16_t hour, minute, second, hundredths, year, month, day;
  GETTIM(&hour, &minute, &second, &hundredths);
  GETDAT(&year, &month, &day);
  EXPECT_EQ(std::vector<int>({hour, minute, second, hundredths, year, month, day}),
            std::vector<int>({14, 5, 9, 67, 2026, 3, 1}));

  std::int16_t new_hour = 23, new_minute = 59, new_second = 58, new_hundredths = 50;
  EXPECT_EQ(SETTIM(&new_hour, &new_minute, &new_second, &new_hundredths), 1);
  // 2028 is a leap year, so the 29th of February is valid. Setting the date must leave the time
  // set just before as it was.
  std::int16_t leap_year = 2028, february = 2, twenty_ninth = 29;
  EXPECT_EQ(SETDAT(&leap_year, &february, &twenty_ninth), 1);
  GETTIM(&hour, &minute, &second, &hundredths);
  GETDAT(&year, &month, &day);
  EXPECT_EQ(std::vector<int>({hour, minute, second, hundredths, year, month, day}),
            std::vector<int>({23, 59, 58, 50, 2028, 2, 29}));

  // Each refused call has one bad field. The 29th of March is a real day, so there only the year
  // 1979 can be the reason.
  std::int16_t bad_hour = 24, thirtieth = 30, bad_year = 1979, march = 3;
  errno = 0;
  EXPECT_EQ(SETTIM(&bad_hour, &new_minute, &new_second, &new_hundredths), 0);
  EXPECT_EQ(errno, 22);
  EXPECT_EQ(SETDAT(&leap_year, &february, &thirtieth), 0);
  EXPECT_EQ(SETDAT(&bad_year, &march, &twenty_ninth), 0);
  // The refused calls must leave the date as it was.
  GETDAT(&year, &month, &day);
  EXPECT_EQ(std::vector<int>({year, month, day}), std::vector<int>({2028, 2, 29}));
  host::set_movable_fake_clock(nullptr);
}

TEST(ProcessSettings, ErrorModeSleepAndConfiguration) {
  std::int32_t no = 0, yes = 1;
  // The lowest bit starts clear and another bit is set. A false argument sets the lowest bit,
  // giving 0x8003, and a true one clears it again; the other bits must survive both calls.
  host::set_error_mode(0x8002);
  SETERRORMODEQQ(&no);
  EXPECT_EQ(host::error_mode(), 0x8003u);
  SETERRORMODEQQ(&yes);
  EXPECT_EQ(host::error_mode(), 0x8002u);
  // The mode belongs to the whole process, so it is put back for later tests.
  host::set_error_mode(0);
  EXPECT_EQ(GETCONFIGQQ(), 0);
  errno = 13;
  EXPECT_EQ(GETLASTERRORQQ(), 13);
  std::int32_t wait = 20;
  // The steady clock cannot be set back or forward. Only a lower bound is checked, since a sleep
  // may last longer than asked.
  auto start = std::chrono::steady_clock::now();
  SLEEPQQ(&wait);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace zandor
