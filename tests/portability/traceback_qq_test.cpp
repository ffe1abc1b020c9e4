// TRACEBACKQQ: the message and traceback on standard error, then either a
// return to the caller or the end of the program.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/host.h"
#include "qelvmdd/traceback.h"
#include "runtime/process_end.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::ChildResult;
using testing::run_in_child;

// Compared byte for byte as a prefix of the output, so the column spacing matters.
const std::string kBriefHeader =
    "Image              PC        Routine            Line        Source             \n";
// As the exit code argument, -1 makes TRACEBACKQQ return to its caller instead of ending the
// program.
const int32_t kReturn = -1;

// Clears the variable inside the child, so a setting inherited from the tester's environment
// cannot suppress the traceback, and the parent's own environment stays as it is.
ChildResult traced_child(const std::function<void()>& body) {
  return run_in_child([&] {
    unsetenv("FOR_DISABLE_STACK_TRACE");
    body();
  });
}

// Leaves a mark on standard error, so its place in the output shows when it ran. The size less 1
// leaves out the terminating NUL.
void fake_exit_handler(std::uint32_t) {
  const char text[] = "[exit handler]";
  host::file_write(host::standard_handle(host::StandardHandle::kError), text, sizeof text - 1);
}

// Set in the child's memory only, so the child has to print it for the parent to compare.
void* caller_pc = nullptr;

// Has to keep a frame of its own: noinline stops it merging into the caller, and the empty asm
// after the call stops a tail call from replacing its frame. The length of 10 passes only
// "checkpoint" out of the longer text.
__attribute__((noinline)) void checkpoint(int32_t* status) {
  caller_pc = __builtin_return_address(0);
  TRACEBACKQQ("checkpoint reached", 10, &kReturn, status, nullptr);
  asm volatile("");
}

TEST(Tracebackqq, ReturnsWithStatusZeroWhenAsked) {
  ChildResult child = traced_child([] {
    int32_t status = 99;
    checkpoint(&status);
    std::printf("[back, status %d] %zx", status, reinterpret_cast<std::size_t>(caller_pc));
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 0);
  const std::string& out = child.standard_output;
  ASSERT_EQ(out.rfind("[back, status 0] ", 0), 0u) << out;
  const std::string& text = child.standard_error;
  EXPECT_EQ(text.rfind("checkpoint\n" + kBriefHeader, 0), 0u) << text;
  // Frame 0 is the caller of TRACEBACKQQ, frame 1 its caller.
  std::size_t second = text.find('\n', kBriefHeader.size() + 11) + 1;
  // The search for the newline starts just past the message line of 11 characters and the header,
  // so it finds the end of frame 0. Frame 1 follows, and the offset of 17 skips over the image
  // name to reach the PC column.
  std::size_t pc = text.find_first_not_of(' ', second + 17);
  ASSERT_NE(pc, std::string::npos) << text;
  // The prefix "[back, status 0] " has 17 characters, and the address follows it. Both sides are
  // parsed as numbers, so leading zeros make no difference.
  EXPECT_EQ(std::stoull(text.substr(pc, 16), nullptr, 16), std::stoull(out.substr(17), nullptr, 16)) << text;
}

TEST(Tracebackqq, EndsTheProgramWithTheUserExitCode) {
  struct Case {
    bool with_code;
    int32_t code;
    int status;
  };
  // Without an exit code argument the program ends with status 0, otherwise with the code given.
  for (const Case& c : {Case{false, 0, 0}, Case{true, 7, 7}}) {
    ChildResult child = traced_child([&] {
      runtime::set_process_ender(fake_exit_handler);
      TRACEBACKQQ(nullptr, 0, c.with_code ? &c.code : nullptr, nullptr, nullptr);
      std::printf("[not reached]");
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, c.status);
    EXPECT_EQ(child.standard_output, "");
    // A null message of length 0 still produces its line, an empty one, before the header.
    EXPECT_EQ(child.standard_error.rfind("\n" + kBriefHeader, 0), 0u) << child.standard_error;
    // The marker has 14 characters. Finding it last shows that the handler ran after the traceback
    // was written.
    EXPECT_EQ(child.standard_error.substr(child.standard_error.size() - 14), "[exit handler]");
  }
}

TEST(Tracebackqq, DisabledStackTraceShowsOnlyTheMessage) {
  ChildResult child = run_in_child([] {
    setenv("FOR_DISABLE_STACK_TRACE", "yes", 1);
    TRACEBACKQQ("only this", 9, &kReturn, nullptr, nullptr);
  });
  EXPECT_EQ(child.standard_error, "only this\n");
}

TEST(Tracebackqq, NegativeLengthIsRefused) {
  ChildResult returned = traced_child([] {
    int32_t status = 0;
    // With the returning exit code a refusal is reported only through the status, and nothing is
    // written. Without it, as in the second child, the program ends with the same number and a
    // message.
    TRACEBACKQQ("text", -1, &kReturn, &status, nullptr);
    std::printf("status %d", status);
  });
  EXPECT_EQ(returned.standard_output, "status 41");
  EXPECT_EQ(returned.standard_error, "");

  ChildResult ended = run_in_child([] { TRACEBACKQQ("text", -5, nullptr, nullptr, nullptr); });
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.exit_status, 41);
  EXPECT_EQ(ended.standard_error, "zandor: severe (41): insufficient virtual memory\r\n");
}

// Kept out of line so that the faulting store has a frame of its own.
__attribute__((noinline)) void fault_at(volatile int* address) {
  *address = 1;
  asm volatile("");
}

// From a fault handler with the exception pointers: the registers, then
// the frames from the faulting instruction on.
TEST(Tracebackqq, ExceptionPointersStartAtTheFault) {
  ChildResult child = traced_child([] {
    setenv("FOR_ENABLE_VERBOSE_STACK_TRACE", "1", 1);
    struct sigaction action {};
    action.sa_sigaction = [](int, siginfo_t* info, void* context) {
      // The exception pointers are a pair, signal information first and machine context second.
      // The routine receives the address of this pair as an integer.
      void* pointers[2] = {info, context};
      intptr_t eptr = reinterpret_cast<intptr_t>(pointers);
      int32_t status = 5;
      TRACEBACKQQ("fault seen", 10, &kReturn, &status, &eptr);
      // Returning from the handler would run the faulting store again, so the child leaves here,
      // with 40 standing for a status of 0.
      _exit(status == 0 ? 40 : 41);
    };
    // Needed for the handler to receive the signal information and the context.
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &action, nullptr);
    // A page mapped without access rights, so the store is certain to fault.
    fault_at(static_cast<volatile int*>(mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)));
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 40);
  const std::string& text = child.standard_error;
  EXPECT_EQ(text.rfind("fault seen\n\nHex Dump Of Exception Record Context Information:\n\n", 0), 0u) << text;
  // Both labels have 8 characters, which is why the offset below fits either word size.
  const char* pc_label = sizeof(void*) == 8 ? "  RIP:  " : "  EIP:  ";
  std::size_t at = text.find(pc_label);
  ASSERT_NE(at, std::string::npos) << text;
  unsigned long long pc = std::stoull(text.substr(at + 8, 16), nullptr, 16);
  std::size_t frame = text.find("--------- Frame # 0 ");
  std::size_t shown = text.find("PC.Offset:      ", frame);
  ASSERT_NE(shown, std::string::npos);
  // The address shown for frame 0 must equal the register's value, which proves that the walk
  // starts at the fault and not inside the handler.
  EXPECT_EQ(std::stoull(text.substr(shown + 16, 16), nullptr, 16), pc);
}

}  // namespace
}  // namespace zandor
