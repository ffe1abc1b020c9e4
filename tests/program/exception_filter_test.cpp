// The exception filter as programs meet it: each test runs in a child
// process, raises the real fault and checks the report, the results and the
// exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "qelvmdd/fp_exceptions.h"
#include "qelvmdd/jol_arithmetic.h"
#include "qelvmdd/runtime.h"
#include "diagnostics/report.h"
#include "tests/support/child_process.h"
#include "tests/support/raw_signals.h"

namespace zandor {
namespace {

using testing::ChildResult;
using testing::run_in_child;


volatile double sink;

// The volatile operands and result keep the product from being computed at compile time or
// dropped, in which case no trap would be raised.
double multiply(double x, double y) {
  volatile double a = x, b = y;
  sink = a * b;
  return sink;
}

void set_fpe(int32_t settings) { for_set_fpe_(&settings); }

const std::string kUnderflowLine = "zandor: error (74): floating underflow\r\n";

TEST(ExceptionFilter, AbruptUnderflowGivesZerosTwoReportsAndTheCount) {
  SKIP_WHEN_SANITIZER_TAKES_FAULTS();
  ChildResult child = run_in_child([] {
    for_enable_underflow();
    set_fpe(0x10201);
    int zeros = 0;
    // Even rounds compute 1e-320, which a double can hold as a subnormal, so only the mending
    // makes them zero; odd rounds compute 1e-460, which would round to zero anyway.
    for (int i = 0; i < 10; ++i) zeros += multiply(i % 2 ? 1e-300 : 1e-160, 1e-160) == 0.0;
    int32_t counts[5] = {};
    for_get_fpe_counts_(5, counts);
    std::printf("%d %d %g|", zeros, counts[0], multiply(1e-10, 1e-10));
    std::fflush(stdout);
    std::printf("%d", for_rtl_finish_());
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_EQ(child.standard_output, "10 10 1e-20|0");
  // Ten traps print the underflow line just twice, while the info line carries the full count.
  EXPECT_EQ(child.standard_error, kUnderflowLine + kUnderflowLine + "zandor: info (300): 10 floating underflow traps\r\n");
}

// x87 arithmetic reports its underflow at the next x87 instruction; the
// saved registers are mended as the two instruction forms need.
TEST(ExceptionFilter, AbruptUnderflowMendsX87StoreAndScale) {
  SKIP_WHEN_SANITIZER_TAKES_FAULTS();
  ChildResult child = run_in_child([] {
    set_fpe(0x10201);
    long double tiny = 1e-4000L;
    // Starting from 1.0 shows that the zero was really stored. 1e-4000 fits the x87 format but not
    // a double, so the store underflows, and fwait makes the pending exception arrive here.
    double stored = 1.0;
    __asm__ volatile("fldt %1\n\tfstpl %0\n\tfwait" : "=m"(stored) : "m"(tiny));
    long double scaled;
    // Scaling 1.0 by 2^-20000 falls below the smallest long double, about 2^-16445. This form
    // leaves its result in the top register, not in memory, so the register has to be mended.
    __asm__ volatile("fscale\n\tfwait" : "=t"(scaled) : "0"(1.0L), "u"(-20000.0L));
    long double after = tiny * 1e4000L;  // the register stack still works
    std::printf("%g %Lg %.3Lf", stored, scaled, after);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.standard_output, "0 0 1.000");
  EXPECT_EQ(child.standard_error, kUnderflowLine + kUnderflowLine);
}

TEST(ExceptionFilter, TrappedUnderflowEndsTheProgram) {
  SKIP_WHEN_SANITIZER_TAKES_FAULTS();
  ChildResult child = run_in_child([] {
    // With 0x1 alone the trap is fatal, unlike 0x10201 above. The exit status 0x4A is 74, the
    // number in the report.
    set_fpe(0x1);
    multiply(1e-300, 1e-300);
    std::printf("went on");
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.exit_status, 0x4A);
  EXPECT_EQ(child.standard_output, "");
  EXPECT_EQ(child.standard_error, kUnderflowLine);
}

TEST(ExceptionFilter, TrappedDivisionByZeroIsReportedAndEndsWithItsStatus) {
  SKIP_WHEN_SANITIZER_TAKES_FAULTS();
  ChildResult child = run_in_child([] {
    set_fpe(0x4);
    volatile double zero = 0.0;
    sink = 1.0 / zero;
    std::printf("went on");
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.exit_status, 73);
  EXPECT_EQ(child.standard_output, "");
  EXPECT_EQ(child.standard_error, "zandor: error (73): floating divide by zero\r\n");
}

// Uses just write and _exit, which POSIX allows in a signal handler. Leaving with _exit matters: a
// return would run the faulting instruction again.
void own_handler(int) {
  if (write(STDOUT_FILENO, "own", 3) < 0) _exit(5);
  _exit(0);
}

// The handler is installed before the trap is enabled. The report's absence from standard error
// shows that the filter gave way to it.
TEST(ExceptionFilter, TheProgramsOwnSigfpeHandlerIsCalledInstead) {
  SKIP_WHEN_SANITIZER_TAKES_FAULTS();
  ChildResult child = run_in_child([] {
    signal(SIGFPE, own_handler);
    set_fpe(0x4);
    volatile double zero = 0.0;
    sink = 1.0 / zero;
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.standard_output, "own");
  EXPECT_EQ(child.standard_error, "");
}

// The filter as compiled code calls it, with a record of its own.
TEST(ExceptionFilter, CalledDirectly) {
  SKIP_WHEN_SANITIZER_TAKES_FAULTS();
  ChildResult child = run_in_child([] {
    qelvmdd_exception_record record{};
    qelvmdd_exception_pointers pointers{&record, nullptr};
    record.code = 0xC000008E;
    // The first call reports the division by zero and returns 1. for_rtl_finish_ then gives
    // 0x80000049: the low part 0x49 is 73, the number reported, with the top bit set.
    std::printf("%d ", for__nt_signal_handler(nullptr, &pointers));
    std::printf("%x ", static_cast<unsigned>(for_rtl_finish_()));
    // With a handler of the program's own in place, the same record gives 0 and no second report.
    signal(SIGFPE, own_handler);
    std::printf("%d ", for__nt_signal_handler(nullptr, &pointers));
    signal(SIGFPE, SIG_DFL);
    std::fflush(stdout);
    record.code = 0xE0000005;  // only the low 16 bits count
    for__nt_signal_handler(nullptr, &pointers);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.standard_output, "1 80000049 0 ");
  EXPECT_EQ(child.standard_error,
            "zandor: error (73): floating divide by zero\r\n"
            "zandor: severe (157): Program Exception - access violation\r\n");
  EXPECT_EQ(child.exit_status, 157);
}

// With a debugger present each exception is reported and passed on to it;
// a floating-point exception after the first is not reported again.
TEST(ExceptionFilter, DebuggerPresentPassesExceptionsOn) {
  SKIP_WHEN_SANITIZER_TAKES_FAULTS();
  ChildResult child = run_in_child([] {
    setenv("FOR__IS_DEBUGGER_PRESENT", "yes", 1);
    qelvmdd_exception_record record{};
    qelvmdd_exception_pointers pointers{&record, nullptr};
    // The overflow is reported; the division by zero after it returns 0 in silence; the integer
    // division is not a floating-point exception, so it is reported too. The last code returns 1
    // without a report.
    for (std::uint32_t code : {0xC0000091U, 0xC000008EU, 0xC0000094U, 0x80000003U}) {
      record.code = code;
      std::printf("%d ", for__nt_signal_handler(nullptr, &pointers));
    }
    // 0x49 is 73, so the unreported division by zero still replaced the overflow's 72 as the final
    // status.
    std::printf("%x", static_cast<unsigned>(for_rtl_finish_()));
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.standard_output, "0 0 0 1 80000049");
  EXPECT_EQ(child.standard_error,
            "zandor: error (72): floating overflow\r\n"
            "zandor: severe (164): Program Exception - integer divide by zero\r\n");
}

TEST(ExceptionFilter, UnknownCodesAndIgnoredExceptions) {
  ChildResult unknown = run_in_child([] {
    qelvmdd_exception_record record{};
    // Only the low 16 bits appear in the report: 0x1234, which is 4660 in decimal.
    record.code = 0xC0001234;
    qelvmdd_exception_pointers pointers{&record, nullptr};
    for__nt_signal_handler(nullptr, &pointers);
  });
  EXPECT_EQ(unknown.exit_status, 172);
  EXPECT_EQ(unknown.standard_error, "zandor: severe (172): Program Exception - exception code = 0x1234 (4660)\r\n");
  ChildResult ignored = run_in_child([] {
    setenv("FOR_IGNORE_EXCEPTIONS", "yes", 1);
    qelvmdd_exception_record record{};
    // This is the access violation code, which otherwise ends the program with 157; ignoring turns
    // it into a plain return of 0.
    record.code = 0xC0000005;
    qelvmdd_exception_pointers pointers{&record, nullptr};
    std::printf("%d", for__nt_signal_handler(nullptr, &pointers));
  });
  EXPECT_EQ(ignored.standard_output, "0");
  EXPECT_EQ(ignored.standard_error, "");
}

// Recurses until the stack runs out (the limit is never reached).
int deeper(int n, int limit) {
  // The volatile array gives each call at least 512 bytes of stack, so 2^30 levels would need 512
  // GiB.
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  // Adding frame[0] after the inner call keeps this from becoming a tail call, which would reuse
  // one frame and never fill the stack.
  return n >= limit ? 0 : deeper(n + 1, limit) + frame[0];
}

TEST(ExceptionFilter, AccessViolationAndStackOverflow) {
  SKIP_WHEN_SANITIZER_TAKES_FAULTS();
  ChildResult access = run_in_child([] {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile char*>(page) = 1;
  });
  ASSERT_TRUE(access.exited) << "signal " << access.signal;
  EXPECT_EQ(access.exit_status, 157);
  EXPECT_EQ(access.standard_error, "zandor: severe (157): Program Exception - access violation\r\n");

  ChildResult overflow = run_in_child([] {
    sink = deeper(0, 1 << 30);
  });
  ASSERT_TRUE(overflow.exited) << "signal " << overflow.signal;
  EXPECT_EQ(overflow.exit_status, 170);
  EXPECT_EQ(overflow.standard_error, "zandor: severe (170): Program Exception - stack overflow\r\n");
}

// The traceback of a fault's report gets the exception pointers the
// filter holds, which GETEXCEPTIONPTRSQQ also returns while it runs.
std::size_t show_exception(void* exception_pointers, char* buffer, std::size_t used, std::size_t capacity) {
  auto* pointers = static_cast<qelvmdd_exception_pointers*>(exception_pointers);
  // Prints the code in hex, then 1 if there is a processor context and 1 if GETEXCEPTIONPTRSQQ
  // returns the same pointers. A fault therefore shows as [c0000005 1 1], and null pointers give
  // code 0.
  int length = std::snprintf(buffer + used, capacity - used, "[%x %d %d]\n",
                             pointers != nullptr ? pointers->record->code : 0,
                             pointers != nullptr && pointers->context != nullptr,
                             pointers == GETEXCEPTIONPTRSQQ());
  return used + static_cast<std::size_t>(length);
}

TEST(ExceptionFilter, TracebackStartsFromTheExceptionPointers) {
  SKIP_WHEN_SANITIZER_TAKES_FAULTS();
  ChildResult child = run_in_child([] {
    unsetenv("FOR_DISABLE_STACK_TRACE");  // the test programs start with it set
    set_traceback_writer(show_exception);
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile char*>(page) = 1;
  });
  EXPECT_EQ(child.exit_status, 157);
  EXPECT_EQ(child.standard_error, "zandor: severe (157): Program Exception - access violation\r\n[c0000005 1 1]\n");
  ChildResult disabled = run_in_child([] {
    setenv("FOR_DISABLE_STACK_TRACE", "1", 1);
    // The writer is installed here too, so its missing line shows that the variable alone turns
    // the traceback off.
    set_traceback_writer(show_exception);
    for_raise_gentrap(-21);
  });
  EXPECT_EQ(disabled.standard_error, "zandor: severe (155): array index out of bounds for index 3\r\n");
}

TEST(ExceptionFilter, SoftwareTraps) {
  struct Case {
    int32_t code;
    const char* line;
    int status;
  };
  // Known codes map to their own message, and 5, unlike -5, ends in the generic GENTRAP line. The
  // exit status equals the message number in each row.
  const Case cases[] = {
      {-21, "zandor: severe (155): array index out of bounds for index 3\r\n", 155},
      {5, "zandor: severe (156): GENTRAP code = 0x5 (5)\r\n", 156},
      {-5, "zandor: error (74): floating underflow\r\n", 74},
      {-12, "zandor: severe (145): assertion error\r\n", 145},
      // A floating-point trap is a warning-class report, but the run still
      // does not end with status 0.
      {-4, "zandor: error (73): floating divide by zero\r\n", 73},
  };
  for (const Case& c : cases) {
    // The floating-point traps defer to a SIGFPE handler installed before.
    if (testing::kSanitizerTakesFaults && c.status < 100) continue;
    ChildResult child = run_in_child([&] {
      for_raise_gentrap(c.code);
      std::printf("went on");
    });
    ASSERT_TRUE(child.exited) << c.code;
    EXPECT_EQ(child.exit_status, c.status) << c.code;
    EXPECT_EQ(child.standard_output, "") << c.code;
    EXPECT_EQ(child.standard_error, c.line);
  }
  // As a 32-bit unsigned value -99 is 0xffffff9d; a code without a message of its own gets the
  // GENTRAP line in hex and decimal.
  ChildResult negative = run_in_child([] { for_raise_gentrap(-99); });
  EXPECT_EQ(negative.standard_error, "zandor: severe (156): GENTRAP code = 0xffffff9d (-99)\r\n");
}

TEST(ExceptionFilter, IntegerDivisionInSoftwareRaisesTheProcessorException) {
  ChildResult child = run_in_child([] {
    int64_t dividend = 7, divisor = 0;
    // The outcome matches the report the filter gives for code 0xC0000094, with its number 164 as
    // the exit status.
    sink = static_cast<double>(_JolDivide64(dividend, divisor));
  });
  EXPECT_EQ(child.exit_status, 164);
  EXPECT_EQ(child.standard_error, "zandor: severe (164): Program Exception - integer divide by zero\r\n");
}

TEST(ExceptionFilter, SoundProcessorPassesTheDivisionCheck) {
  ChildResult child = run_in_child([] {
    // The check must return without a word, so that the line after it runs.
    for_check_flawed_pentium();
    std::printf("ok");
  });
  EXPECT_EQ(child.standard_output, "ok");
  EXPECT_EQ(child.standard_error, "");
}

}  // namespace
}  // namespace zandor
