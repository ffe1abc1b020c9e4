#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "diagnostics/fatal_report.h"
#include "host/faults.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "runtime/process_end.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::run_in_child;

// A page that faults when touched.
char* inaccessible_page() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return page == MAP_FAILED ? nullptr : static_cast<char*>(page);
}

void touch(char* address) { *reinterpret_cast<volatile char*>(address) = 1; }

host::FaultAction report_access_violation(const host::FaultRecord&) { report_fatal(cond::kAccessViolation); }

TEST(FatalReport, FillsInsertsWithoutTheCLibrary) {
  struct Case {
    ConditionCode code;
    const char* text_insert;
    std::int64_t number_insert;
    const char* line;
  };
  const Case cases[] = {
      {cond::kAccessViolation, nullptr, 0, "zandor: severe (157): Program Exception - access violation\r\n"},
      {cond::kSegmentationFault, "address not mapped", 0, "zandor: severe (174): SIGSEGV, address not mapped\r\n"},
      {cond::kUnknownException, nullptr, 0xC0000099,
       "zandor: severe (172): Program Exception - exception code = 0xc0000099 (3221225625)\r\n"},
      {cond::kInsufficientMemory, "ignored", 5, "zandor: severe (41): insufficient virtual memory\r\n"},
      {severe(7), nullptr, 0, "zandor: severe (7): Message not found\n"},
  };
  for (const Case& c : cases) {
    char line[256];
    std::size_t length = format_fatal_line(c.code, c.text_insert, c.number_insert, line, sizeof line);
    EXPECT_EQ(std::string(line, length), c.line);
  }
  char small[12];
  EXPECT_EQ(format_fatal_line(cond::kAccessViolation, nullptr, 0, small, sizeof small), 11u);
  EXPECT_STREQ(small, "zandor: sev");
}

// The faulting program's other thread is inside a WRITE on unit 6 and holds
// the unit: the report neither waits for it nor for the exit handler's
// closing of that unit.
TEST(FatalReport, FaultWhileAnotherThreadHoldsAUnit) {
  auto child = run_in_child([] {
    std::atomic<bool> holding{false};
    std::thread writer([&] {
      LUB* lub = nullptr;
      if (begin_statement(6, op::kWrite, nullptr, &lub) != kSuccess) std::_Exit(3);
      holding.store(true);
      for (;;) pause();
    });
    writer.detach();
    while (!holding.load()) std::this_thread::yield();
    char* page = inaccessible_page();
    if (page == nullptr || !host::install_fault_handler(host::FaultKind::kAccess, report_access_violation))
      std::_Exit(4);
    touch(page);
    std::_Exit(5);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.exit_status, 157);  // 0xC000009D, its low 8 bits
  EXPECT_EQ(child.standard_error, "zandor: severe (157): Program Exception - access violation\r\n");
}

// A fault in the exit handler after the report ends the process at once, with
// the status of the report that was under way, and nothing more is shown.
TEST(FatalReport, FaultDuringTheExitHandlerEndsAtOnce) {
  auto child = run_in_child([] {
    static char* page = inaccessible_page();
    if (page == nullptr || !host::install_fault_handler(host::FaultKind::kAccess, report_access_violation))
      std::_Exit(4);
    runtime::set_process_ender([](std::uint32_t) { touch(page); });
    report_fatal(cond::kIllegalInstruction);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.exit_status, 168);
  EXPECT_EQ(child.standard_error, "zandor: severe (168): Program Exception - illegal instruction\r\n");
}

// The record of a memory fault carries the Win32 code and the address, and a
// handler that mends the cause resumes the program.
TEST(HostFaults, AccessFaultRecordsCodeAndAddressAndResumes) {
  auto child = run_in_child([] {
    static char* page = inaccessible_page();
    static host::FaultRecord seen{};
    if (page == nullptr) std::_Exit(4);
    host::install_fault_handler(host::FaultKind::kAccess, [](const host::FaultRecord& fault) {
      seen = fault;
      mprotect(page, 4096, PROT_READ | PROT_WRITE);
      return host::FaultAction::kResume;
    });
    touch(page + 16);
    host::remove_fault_handler(host::FaultKind::kAccess);
    std::printf("%x %d %d", seen.code, seen.address == page + 16, page[16]);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.standard_output, "c0000005 1 1");
}

// A trapped floating-point division gives its Win32 code and the status
// flags of the moment of the fault.
TEST(HostFaults, FloatingPointFaultCarriesTheStatus) {
  auto child = run_in_child([] {
    host::install_fault_handler(host::FaultKind::kFloatingPoint, [](const host::FaultRecord& fault) {
      char text[32];
      int length = std::snprintf(text, sizeof text, "%x %x", fault.code, fault.fp_status & 0x1F);
      if (write(STDOUT_FILENO, text, static_cast<std::size_t>(length)) < 0) std::_Exit(6);
      std::_Exit(0);
      return host::FaultAction::kPassOn;
    });
    feenableexcept(FE_DIVBYZERO);
    volatile double zero = 0.0;
    volatile double quotient = 1.0 / zero;
    (void)quotient;
    std::_Exit(5);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_EQ(child.standard_output, "c000008e 8");
}

// Without a handler of the library's the fault takes its usual course.
TEST(HostFaults, RemovedHandlerLeavesTheDefaultAction) {
  auto child = run_in_child([] {
    host::install_fault_handler(host::FaultKind::kBreakpoint, [](const host::FaultRecord&) {
      std::_Exit(9);
      return host::FaultAction::kResume;
    });
    host::remove_fault_handler(host::FaultKind::kBreakpoint);
    raise(SIGTRAP);
    std::_Exit(5);
  });
  EXPECT_FALSE(child.exited);
  EXPECT_EQ(child.signal, SIGTRAP);
}

}  // namespace
}  // namespace zandor
