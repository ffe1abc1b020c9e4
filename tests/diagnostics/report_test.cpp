#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/report.h"
#include "diagnostics/unit_message.h"
#include "host/host.h"
#include "qelvmdd/diagnostics.h"
#include "runtime/process_end.h"
#include "tests/support/child_process.h"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using testing::ChildResult;
using testing::run_in_child;

using Environment = std::vector<std::pair<const char*, std::string>>;

// Runs `body` in a child with the environment variables set.
ChildResult child_with(const Environment& environment, const std::function<void()>& body) {
  // The variables are set inside the child before the body runs, so the parent's environment stays
  // as it was. The last argument lets a value replace one that was inherited.
  return run_in_child([&] {
    for (const auto& [name, value] : environment) setenv(name, value.c_str(), 1);
    body();
  });
}

// The level sits above the low 26 bits: level(1) is 0x04000000, the number that the overflow
// report below shows in hex.
constexpr std::int32_t level(std::uint32_t n) { return static_cast<std::int32_t>(n << 26); }

TEST(Report, LabelAndNumberFollowTheClass) {
  ChildResult child = run_in_child([] {
    signal_condition(warning(63), 2, 10, "out.dat");
    // The 2 counts the inserts that follow it. The text's %.*s uses both, the 3 as the length, so
    // only "(I5" of the string is shown.
    signal_condition(informational(58), 2, 3, "(I5,Q)");
    // Level 4 is left out because it is severe and would end the child before the later levels
    // were reported.
    for (std::uint32_t n : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 8u}) for_emit_diagnostic(level(n), "level %u", n);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_EQ(child.standard_error,
            "zandor: error (63): output conversion error, unit 10, file out.dat\r\n"
            "zandor: info (58): format syntax error at or near (I5\r\n"
            "zandor (400): level 0\r\n"
            "zandor: info (401): level 1\r\n"
            "zandor: warning (402): level 2\r\n"
            "zandor: error (403): level 3\r\n"
            "zandor (404): level 5\r\n"
            "zandor: info (405): level 6\r\n"
            "zandor: warning (406): level 7\r\n"
            "zandor: error (407): level 8\r\n");
}

TEST(Report, SevereConditionEndsTheProgramWithItsCode) {
  struct Case {
    std::function<void()> body;
    const char* text;
    int status;
  };
  // The exit status keeps only the low 8 bits of the code: 408 is 0x198, so the status is 0x98. A
  // number without a catalog entry still ends the process with its own status.
  const Case cases[] = {
      {[] { signal_unit_condition(0xC000001D, 10, "/data/in.dat"); },
       "zandor: severe (29): file not found, unit 10, file /data/in.dat\r\n", 0x1D},
      {[] { for_emit_diagnostic(level(4), "bad value %d", 7); }, "zandor: severe (408): bad value 7\r\n", 0x98},
      {[] { signal_condition(0xC0000029, 0); }, "zandor: severe (41): insufficient virtual memory\r\n", 0x29},
      {[] { signal_condition(severe(7), 0); }, "zandor: severe (7): Message not found\n", 7},
  };
  for (const Case& c : cases) {
    ChildResult child = run_in_child(c.body);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, c.status);
    EXPECT_EQ(child.standard_error, c.text);
  }
}

TEST(Report, UnitInsertsTakeArgumentsByType) {
  struct Case {
    const char* format;
    const char* filled;
  };
  // Integer conversions take the unit and string conversions take the file name, whatever their
  // order in the text. The star in %.*s uses up no argument, so the whole name appears.
  // Conversions of other kinds are copied as they stand, while %% becomes one percent sign.
  const Case cases[] = {
      {"error during write, unit %d, file %s\r\n", "error during write, unit 12, file a.dat\r\n"},
      {"internal consistency check failure, file %s, line %d\r\n",
       "internal consistency check failure, file a.dat, line 12\r\n"},
      {"format syntax error at or near %.*s", "format syntax error at or near a.dat"},
      {"[%5d|%-6s|%x|%05i]", "[   12|a.dat |c|00012]"},
      {"%f %n %% %c", "%f %n % %c"},
      {"ends in %", "ends in %"},
  };
  for (const Case& c : cases) {
    char out[128];
    std::size_t length = fill_unit_message(c.format, 12, "a.dat", out, sizeof out);
    EXPECT_EQ(std::string(out, length), c.filled);
  }
  char small[8];
  // Eight bytes hold seven characters and the terminator, so "unit 12345" is cut within the number
  // and the length returned is that of the cut text.
  EXPECT_EQ(fill_unit_message("unit %d, file %s", 12345, "name", small, sizeof small), 7u);
  EXPECT_STREQ(small, "unit 12");
}

// Writes straight to the error handle, so its line lands after the report in the captured output.
// The terminator is left out of the count.
void fake_exit_handler(std::uint32_t) {
  const char text[] = "exit handler\n";
  host::file_write(host::standard_handle(host::StandardHandle::kError), text, sizeof text - 1);
}

// The report comes first, then the exit handler, then the ending: a plain exit with status 29, or
// an abort if either dump variable is set. The handler's line must appear in both cases.
TEST(Report, SevereEndRunsTheExitHandlerThenExitsOrAborts) {
  const char* line = "zandor: severe (29): file not found, unit 1, file x\r\n";
  auto body = [] {
    runtime::set_process_ender(fake_exit_handler);
    signal_unit_condition(0xC000001D, 1, "x");
  };
  ChildResult exited = run_in_child(body);
  EXPECT_EQ(exited.exit_status, 29);
  EXPECT_EQ(exited.standard_error, std::string(line) + "exit handler\n");

  for (const char* dump : {"f77_dump_flag", "kelsa_dump_flag"}) {
    ChildResult aborted = child_with({{dump, "yes"}}, body);
    EXPECT_FALSE(aborted.exited);
    EXPECT_EQ(aborted.signal, SIGABRT);
    EXPECT_EQ(aborted.standard_error, std::string(line) + "exit handler\n");
  }

  // The trap arrives after the line is written but before the exit handler runs, so the handler's
  // text is missing.
  ChildResult debugger = child_with({{"FOR__IS_DEBUGGER_PRESENT", "1"}}, body);
  EXPECT_EQ(debugger.signal, SIGTRAP);
  EXPECT_EQ(debugger.standard_error, line);

  // The debug exception replaces the report.
  ChildResult exception = child_with({{"FOR_GENERATE_DEBUG_EXCEPTION", "T"}}, body);
  EXPECT_EQ(exception.signal, SIGTRAP);
  EXPECT_EQ(exception.standard_error, "");
}

TEST(Report, LogFileAndDisplaySwitches) {
  std::string log = testing::temp_path("diagnostics.log");
  // Neither level is severe, so both calls return and the child writes two lines.
  auto body = [] {
    for_emit_diagnostic(level(1), "note %s", "one");
    for_emit_diagnostic(level(3), "note %s", "two");
  };
  const std::string lines = "zandor: info (401): note one\r\nzandor: error (403): note two\r\n";
  ChildResult both = child_with({{"FOR_DIAGNOSTIC_LOG_FILE", log}}, body);
  EXPECT_EQ(both.standard_error, lines);
  EXPECT_EQ(testing::file_contents(log), lines);

  // The log from the first child is used again, so finding the lines twice proves that the file is
  // appended to and that switching off the display does not stop the log.
  ChildResult only_log =
      child_with({{"FOR_DIAGNOSTIC_LOG_FILE", log}, {"FOR_DISABLE_DIAGNOSTIC_DISPLAY", "y"}}, body);
  EXPECT_EQ(only_log.standard_error, "");
  EXPECT_EQ(testing::file_contents(log), lines + lines) << "appended";

  ChildResult display_off = child_with({{"FOR_DISABLE_DIAGNOSTIC_DISPLAY", "0"}}, body);
  EXPECT_EQ(display_off.standard_error, lines) << "0 is not a true switch";
}

// Appends at `used` and returns the new length without the terminator, though the terminator must
// fit too. With 22 bytes used it needs a capacity of 35 and returns 34; if there is no room it
// returns `used` unchanged.
std::size_t fake_traceback(void*, char* buffer, std::size_t used, std::size_t capacity) {
  const char trace[] = "[traceback]\n";
  if (used + sizeof trace > capacity) return used;
  std::memcpy(buffer + used, trace, sizeof trace);
  return used + sizeof trace - 1;
}

TEST(Report, TracebackIsAppendedWhereWanted) {
  auto body = [] {
    set_traceback_writer(fake_traceback);
    // Level 0 gets no traceback, while levels 5 and 4 do. Level 4 must come last because it ends
    // the process.
    for_emit_diagnostic(level(0), "plain");
    for_emit_diagnostic(level(5), "traced");
    for_emit_diagnostic(level(4), "fatal");
  };
  ChildResult traced = run_in_child([&] {
    // An inherited setting would suppress the traceback and make the comparison fail.
    unsetenv("FOR_DISABLE_STACK_TRACE");
    body();
  });
  EXPECT_EQ(traced.standard_error,
            "zandor (400): plain\r\n"
            "zandor (404): traced\r\n[traceback]\n"
            "zandor: severe (408): fatal\r\n[traceback]\n");
  ChildResult disabled = child_with({{"FOR_DISABLE_STACK_TRACE", "true"}}, body);
  EXPECT_EQ(disabled.standard_error,
            "zandor (400): plain\r\nzandor (404): traced\r\nzandor: severe (408): fatal\r\n");
}

TEST(Report, AlternativeStyleAndCompatibilityRoutines) {
  struct Case {
    std::function<void()> body;
    std::string text;
    int status;
  };
  // An index goes through the compatibility numbers: 156 + 540 is 696, or 0x2B8, which leaves 0xB8
  // as the exit status. The __FF_puterr rows end with status 3 instead.
  const Case cases[] = {
      {[] { __FF_puterr(6201, "COTAN: DOMAIN error", 15); },
       "\r\nrun-time error M6201: MATH\r\n- COTAN: DOMAIN error\r\n", 3},
      {[] { __FF_puterr(6100, "value %d", 2, 42); }, "zandor: severe (6100): value 42", 3},
      {[] { __FF_error(156, 16); }, "zandor: severe (696): Real zero raised to negative power\r\n", 0xB8},
      {[] {
         // One request is changed and reported three times; at this severity report() returns, so
         // the child ends with status 0. Style class 2 puts the operation and the extra text in
         // the heading as WRITE(6), while class 40 shows neither.
         ReportRequest request;
         request.text_mode = true;
         request.severity = 1;
         request.override_number = true;
         request.number = 99;
         request.style_class = 2;
         request.alternative = true;
         request.extra = "6";
         request.text = "message";
         report(request);
         request.text = "";
         report(request);
         request.style_class = 40;
         request.text = "other";
         report(request);
       },
       "\r\nrun-time error F99: WRITE(6)\r\n- message\r\n"
       "\r\nrun-time error F99: WRITE(6)\r\n\r\n"
       "\r\nrun-time error F99\r\n- other\r\n",
       0},
  };
  for (const Case& c : cases) {
    ChildResult child = run_in_child(c.body);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, c.status);
    EXPECT_EQ(child.standard_error, c.text);
  }
  // Both indexes lie outside 0 to 219 and so fall to condition 8, an internal failure.
  for (std::int32_t index : {220, -2}) {
    ChildResult child = run_in_child([index] { __FF_error(index, 16); });
    EXPECT_EQ(child.exit_status, 8);
    // Searching backwards from position 0 matches only at the start. The source line number that
    // follows is left unchecked.
    EXPECT_EQ(child.standard_error.rfind("zandor: severe (8): internal consistency check failure, file for_diags, line ",
                                         0),
              0u)
        << child.standard_error;
  }
}

// A message too long for the buffer turns even an informational level into severe condition 399,
// whose low 8 bits are 0x8F. A level above 8 writes nothing and returns 0.
TEST(Report, EmitDiagnosticOverflowAndLevelsAboveEight) {
  ChildResult overflow = run_in_child([] {
    std::string text(8200, 'x');
    for_emit_diagnostic(level(1), "%s", text.c_str());
  });
  EXPECT_EQ(overflow.exit_status, 0x8F);
  EXPECT_EQ(overflow.standard_error,
            "zandor: severe (399): Diagnostic message buffer overflow, hex message number was 04000000\r\n");

  ChildResult silent = run_in_child([] {
    int32_t result = for_emit_diagnostic(level(9), "hidden");
    std::printf("%d", result);
  });
  EXPECT_EQ(silent.standard_output, "0");
  EXPECT_EQ(silent.standard_error, "");
}

TEST(Report, SystemErrorText) {
  ChildResult child = run_in_child([] {
    // The number picks one of the platform's own error texts; 31 has none here, so the fallback
    // line names the number instead.
    report_system_error("zandor", 112);
    report_system_error("prefix", 6);
    report_system_error("zandor", 31);
  });
  EXPECT_EQ(child.standard_error,
            "zandor: No space left on device\r\n"
            "prefix: Bad file descriptor\r\n"
            "zandor: FormatMessage failed for sysmem message number 31\r\n");
}

// FORT0 is taken once per process: the child must be a fresh process.
TEST(ReportDeathTest, Fort0RedirectsStandardError) {
  // In this style the child starts the test program afresh and runs this test from its top, so
  // nothing has yet taken FORT0.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The restarted child inherits this variable and keeps its path, so that parent and child work
  // on the same file.
  if (getenv("ZANDOR_TEST_FORT0") == nullptr) setenv("ZANDOR_TEST_FORT0", testing::temp_path("fort0.txt").c_str(), 1);
  std::string path = getenv("ZANDOR_TEST_FORT0");
  // The child writes this line again before it reports anything. Finding it once at the start
  // shows that the redirected output is appended.
  testing::write_file(path, "kept\n");
  EXPECT_EXIT(
      {
        setenv("FORT0", path.c_str(), 1);
        for_emit_diagnostic(level(1), "first");
        report_system_error("zandor", 2);
        signal_unit_condition(0xC000001D, 10, "in.dat");
      },
      ::testing::ExitedWithCode(29), "");
  EXPECT_EQ(testing::file_contents(path),
            "kept\n"
            "zandor: info (401): first\r\n"
            "zandor: No such file or directory\r\n"
            "zandor: severe (29): file not found, unit 10, file in.dat\r\n");
  unsetenv("ZANDOR_TEST_FORT0");
}

}  // namespace
}  // namespace zandor
