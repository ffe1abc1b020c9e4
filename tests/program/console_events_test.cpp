// Console events reach the library's handler on its own thread: each test
// signals a child process and checks the report and the exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::ChildResult;
using testing::run_in_child;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define SKIP_WITHOUT_EVENT_THREAD() GTEST_SKIP() << "sanitizer builds have no event thread"
#else
#define SKIP_WITHOUT_EVENT_THREAD()
#endif

// Signals itself and waits for the event thread to end the program.
void signal_and_wait(int signal_number) {
  kill(getpid(), signal_number);
  for (int i = 0; i < 50; ++i) usleep(100 * 1000);
  _exit(99);
}

TEST(ConsoleEvents, EachEventIsReportedAndEndsWithItsSignalStatus) {
  SKIP_WITHOUT_EVENT_THREAD();
  struct Case {
    int signal_number;
    const char* name;
  };
  for (Case c : {Case{SIGINT, "control-C"}, Case{SIGQUIT, "control-BREAK"}, Case{SIGHUP, "window-CLOSE"}}) {
    ChildResult child = run_in_child([c] { signal_and_wait(c.signal_number); });
    ASSERT_TRUE(child.exited) << c.name << " signal " << child.signal;
    EXPECT_EQ(child.exit_status, 128 + c.signal_number) << c.name;
    EXPECT_EQ(child.standard_error, std::string("zandor: error (200): program aborting due to ") + c.name +
                                        " event\r\n");
  }
}

void own_handler(int) {
  if (write(STDOUT_FILENO, "own", 3) < 0) _exit(5);
  _exit(0);
}

TEST(ConsoleEvents, TheProgramsOwnInterruptHandlerTakesControlC) {
  ChildResult child = run_in_child([] {
    signal(SIGINT, own_handler);
    signal_and_wait(SIGINT);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_EQ(child.standard_output, "own");
  EXPECT_EQ(child.standard_error, "");
}

// A program that ignores the interrupt keeps ignoring it.
TEST(ConsoleEvents, AnIgnoredInterruptStaysIgnored) {
  ChildResult child = run_in_child([] {
    signal(SIGINT, SIG_IGN);
    kill(getpid(), SIGINT);
    usleep(100 * 1000);
    std::printf("went on");
  });
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_EQ(child.standard_output, "went on");
  EXPECT_EQ(child.standard_error, "");
}

}  // namespace
}  // namespace zandor
