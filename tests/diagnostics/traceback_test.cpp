// Tracebacks of this test program, whose ".trace" section the tests fill
// with routine blocks for the routines below.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/bounded_text.h"
#include "diagnostics/fatal_report.h"
#include "diagnostics/traceback.h"
#include "qelvmdd/diagnostics.h"
#include "runtime/exception_state.h"
#include "tests/diagnostics/trace_table.h"
#include "tests/support/child_process.h"

// The program's correlation table: zero filler until a test writes into it.
__attribute__((section(".trace"), used)) unsigned char test_trace_section[8192];

namespace zandor {
namespace {

using testing::ChildResult;
using testing::run_in_child;
using testing::TraceTable;

using Callback = void (*)();

void* outer_return = nullptr;  // the counter of traced_outer's frame
void* inner_return = nullptr;  // the counter of traced_inner's frame

__attribute__((noinline)) void traced_inner(Callback callback) {
  outer_return = __builtin_return_address(0);
  callback();
  asm volatile("");
}
__attribute__((noinline)) void traced_outer(Callback callback) {
  traced_inner(callback);
  asm volatile("");
}
__attribute__((noinline)) void recurse(int depth, Callback callback) {
  if (depth > 1) recurse(depth - 1, callback);
  else callback();
  asm volatile("");
}
__attribute__((noinline)) void traced_fault(volatile int* address) {
  *address = 1;
  asm volatile("");
}

void record_inner_return() { inner_return = __builtin_return_address(0); }

std::uintptr_t image_base() {
  Dl_info info;
  dladdr(reinterpret_cast<void*>(&traced_outer), &info);
  return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

struct Routine {
  const void* start;
  std::uintptr_t length;
  std::string name, file;
  std::uint32_t line;
};

// Writes routine blocks into the section: each covers [start, start +
// length) and gives one line for all of it.  Blocks go in descending order
// of start, so that a generous length never takes in a later routine.
void write_trace_section(std::vector<Routine> routines) {
  std::sort(routines.begin(), routines.end(), [](const Routine& a, const Routine& b) { return a.start > b.start; });
  TraceTable table;
  std::uintptr_t base = image_base();
  std::uint8_t type = 1;
  for (const Routine& routine : routines) {
    auto start = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(routine.start) - base);
    TraceTable program;
    program.select_file(0).set_address(start, routine.name).op(6).u32(routine.line).op(9).u32(0xFFFFFF);
    table.routine_block(type, start, static_cast<std::uint32_t>(routine.length), {routine.file}, program);
    type = type == 1 ? 11 : 1;
  }
  ASSERT_LE(table.bytes().size(), sizeof test_trace_section);
  std::memcpy(test_trace_section, table.bytes().data(), table.bytes().size());
}

// The counters of the frames of traced_outer and traced_inner, found in the
// test process so that its children know them too.
void learn_return_addresses() { traced_outer(record_inner_return); }

// Fills the section for traced_outer and traced_inner, each block ending
// right after the call the frame is in.
void trace_outer_and_inner() {
  auto length_to = [](const void* start, const void* pc) {
    return reinterpret_cast<std::uintptr_t>(pc) - reinterpret_cast<std::uintptr_t>(start) + 1;
  };
  const void* outer = reinterpret_cast<const void*>(&traced_outer);
  const void* inner = reinterpret_cast<const void*>(&traced_inner);
  write_trace_section({{outer, length_to(outer, outer_return), "TRACED_OUTER", "/src/app/outer.f90", 12},
                       {inner, length_to(inner, inner_return), "TRACED_INNER", "/src/lib/inner.f90", 41}});
}

char traceback_text[kTracebackBufferSize];

void print_traceback() {
  std::size_t used = write_traceback(nullptr, traceback_text, 0, sizeof traceback_text);
  std::fwrite(traceback_text, 1, used, stdout);
}

// Runs `body` in a child with tracebacks on and the given switches set.
ChildResult child_with(std::vector<const char*> switches, Callback body) {
  return run_in_child([&] {
    unsetenv("FOR_DISABLE_STACK_TRACE");
    for (const char* name : switches) setenv(name, "true", 1);
    body();
  });
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::string brief_line(const char* image, const void* pc, const char* routine, const char* line, const char* source) {
  char text[512];
  std::snprintf(text, sizeof text, "%-17.17s  %8.8lX  %-17.17s  %10.10s  %s", image,
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(pc)), routine, line, source);
  return text;
}

// A brief line's columns after the program counter.
std::string after_pc(const std::string& line) {
  std::size_t gap = line.find("  ", 19);
  return gap == std::string::npos ? "" : line.substr(gap + 2);
}
std::string columns(const char* routine, const char* line, const char* source) {
  char text[512];
  std::snprintf(text, sizeof text, "%-17.17s  %10.10s  %s", routine, line, source);
  return text;
}

std::string program_name() {
  char path[1024];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  path[length > 0 ? length : 0] = '\0';
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

const std::string kBriefHeader =
    "Image              PC        Routine            Line        Source             ";

TEST(Traceback, BriefLinesCorrelateFramesWithTheTraceSection) {
  learn_return_addresses();
  ChildResult child = child_with({}, [] {
    trace_outer_and_inner();
    traced_outer(print_traceback);
  });
  ASSERT_TRUE(child.exited);
  std::vector<std::string> lines = lines_of(child.standard_output);
  ASSERT_GE(lines.size(), 4u) << child.standard_output;
  EXPECT_EQ(lines[0], kBriefHeader);
  std::string image = program_name();
  // Frame 0 is print_traceback, outside every block.
  EXPECT_EQ(lines[1].substr(0, 19), brief_line(image.c_str(), nullptr, "", "", "").substr(0, 19));
  EXPECT_EQ(after_pc(lines[1]), columns("Unknown", "Unknown", "Unknown"));
  EXPECT_EQ(lines[2], brief_line(image.c_str(), inner_return, "TRACED_INNER", "41", "inner.f90"));
  EXPECT_EQ(lines[3], brief_line(image.c_str(), outer_return, "TRACED_OUTER", "12", "outer.f90"));

  ChildResult full = child_with({"FOR_FULL_SRC_FILE_SPEC"}, [] {
    trace_outer_and_inner();
    traced_outer(print_traceback);
  });
  EXPECT_NE(full.standard_output.find(columns("TRACED_INNER", "41", "/src/lib/inner.f90") + "\n"), std::string::npos)
      << full.standard_output;
}

int compare_and_trace(const void* a, const void* b) {
  static bool traced = false;
  if (!traced) print_traceback();
  traced = true;
  return *static_cast<const int*>(a) - *static_cast<const int*>(b);
}

// Frames of the C library (qsort calling back, the program's start).
TEST(Traceback, FrameOfAnImageWithoutTraceSectionIsUnknown) {
  ChildResult child = child_with({}, [] {
    int values[] = {3, 1, 2};
    qsort(values, 3, sizeof values[0], compare_and_trace);
  });
  ASSERT_TRUE(child.exited);
  bool library_frame = false;
  std::vector<std::string> lines = lines_of(child.standard_output);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind(program_name() + " ", 0) == 0) continue;
    library_frame = true;
    EXPECT_EQ(after_pc(line), columns("Unknown", "Unknown", "Unknown")) << child.standard_output;
    EXPECT_EQ(line.find_first_not_of("0123456789ABCDEF", 19), line.find("  ", 19)) << line;
  }
  EXPECT_TRUE(library_frame) << child.standard_output;
}

TEST(Traceback, BriefModeListsAtMostTwentyFrames) {
  ChildResult child = child_with({}, [] { recurse(30, print_traceback); });
  ASSERT_TRUE(child.exited);
  std::vector<std::string> lines = lines_of(child.standard_output);
  ASSERT_EQ(lines.size(), 21u) << child.standard_output;
  EXPECT_EQ(lines[0], kBriefHeader);
}

// Verbose frames with the longest names fill the buffer: the frames that do
// not fit whole are left out, and nothing is written past the buffer.
TEST(Traceback, VerboseModeStaysInsideTheBuffer) {
  ChildResult child = child_with({"FOR_ENABLE_VERBOSE_STACK_TRACE"}, [] {
    std::string name(300, 'R'), file = "/" + std::string(300, 's');
    const void* start = reinterpret_cast<const void*>(&recurse);
    write_trace_section({{start, 0x100, name, file, 7}});
    recurse(40, [] {
      constexpr std::size_t kGuard = 64;
      static unsigned char block[kTracebackBufferSize + kGuard];
      std::memset(block, 0xA5, sizeof block);
      char* buffer = reinterpret_cast<char*>(block);
      std::size_t used = write_traceback(nullptr, buffer, 0, kTracebackBufferSize);
      for (std::size_t i = kTracebackBufferSize; i < sizeof block; ++i)
        if (block[i] != 0xA5) std::_Exit(20);
      if (used >= kTracebackBufferSize || buffer[used] != '\0' || std::strlen(buffer) != used) std::_Exit(21);
      std::fwrite(buffer, 1, used, stdout);
    });
  });
  ASSERT_TRUE(child.exited);
  ASSERT_EQ(child.exit_status, 0);
  const std::string& text = child.standard_output;
  EXPECT_EQ(text.rfind("\n\nTraceback symbolic or hex stack dump follows:\n\n\n\n--------- Frame # 0 ---", 0), 0u)
      << text.substr(0, 200);
  EXPECT_NE(text.find("Routine name:  " + std::string(259, 'R') + "\nSource file:   /" + std::string(258, 's') +
                      "\nLine number:   7\n\nInfo from StackFrame is:\n\nPC.Offset:      "),
            std::string::npos);
  EXPECT_GT(text.size(), kTracebackBufferSize - 1200);
  // The last frame is whole.
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  std::size_t last_block = text.rfind("--------- Frame # ");
  EXPECT_NE(text.find("Params[2]:      ", last_block), std::string::npos);
}

// With any room left at the end of the buffer, a verbose frame appears
// whole or not at all.
TEST(Traceback, VerboseFrameIsWholeOrLeftOut) {
  ChildResult child = child_with({"FOR_ENABLE_VERBOSE_STACK_TRACE"}, [] {
    static char buffer[kTracebackBufferSize];
    int whole = 0, left_out = 0;
    for (std::size_t room = 450; room < 800; ++room) {
      std::size_t used = sizeof buffer - 1 - room;
      std::memset(buffer, 'x', used);
      std::size_t end = write_traceback(nullptr, buffer, used, sizeof buffer);
      std::string added(buffer + used, end - used);
      std::size_t frame = added.find("--------- Frame # 0 ");
      if (frame == std::string::npos) {
        ++left_out;
        continue;
      }
      std::string block = added.substr(frame);
      bool complete = block.find("Params[2]:      ") != std::string::npos && block.substr(block.size() - 2) == "\n\n";
      if (!complete || block.find("--------- Frame # 1 ") != std::string::npos) std::_Exit(50);
      ++whole;
    }
    std::printf("%d %d", whole > 0, left_out > 0);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_EQ(child.standard_output, "1 1");
}

void* inaccessible_page() {
  return mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

// Two routines with frame pointers; the inner one points its caller's saved
// frame pointer at a page that faults, so that the walk faults when it
// steps out of the caller.
__attribute__((noinline, optimize("no-omit-frame-pointer"))) void smash_and_trace() {
  auto saved = static_cast<void* volatile*>(__builtin_frame_address(0));
  void* kept = *saved;
  *saved = inaccessible_page();
  print_traceback();
  *saved = kept;
  asm volatile("");
}
__attribute__((noinline, optimize("no-omit-frame-pointer"))) void call_smash_and_trace() {
  smash_and_trace();
  asm volatile("");
}

TEST(Traceback, FaultDuringTheWalkEndsIt) {
  ChildResult child = child_with({}, [] {
    call_smash_and_trace();
    std::printf("[went on]");
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  const std::string& text = child.standard_output;
  const std::string end = "\nStack trace terminated abnormally.\n[went on]";
  ASSERT_GE(text.size(), end.size()) << text;
  EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
  EXPECT_EQ(text.rfind(kBriefHeader + "\n", 0), 0u) << text;
}

// The closing message of a full buffer overwrites its end.
TEST(Traceback, ClosingMessageEndsAFullBuffer) {
  char buffer[24];
  BoundedText text(buffer, sizeof buffer);
  text.put("0123456789012345678");
  text.end_with("\nEnd.\n");
  EXPECT_STREQ(buffer, "01234567890123456\nEnd.\n");
  BoundedText roomy(buffer, sizeof buffer);
  roomy.put("01");
  roomy.end_with("\nEnd.\n");
  EXPECT_STREQ(buffer, "01\nEnd.\n");
}

volatile int* fault_address = nullptr;

void report_fault(int, siginfo_t*, void* context) {
  std::size_t used = write_context_traceback(context, traceback_text, 0, sizeof traceback_text);
  if (write(STDOUT_FILENO, traceback_text, used) < 0) _exit(31);
  _exit(30);
}

void fault_in_traced_routine() {
  write_trace_section({{reinterpret_cast<const void*>(&traced_fault), 0x80, "TRACED_FAULT", "fault.f90", 99}});
  struct sigaction action {};
  action.sa_sigaction = report_fault;
  action.sa_flags = SA_SIGINFO;
  sigaction(SIGSEGV, &action, nullptr);
  fault_address = static_cast<volatile int*>(inaccessible_page());
  traced_fault(fault_address);
}

// A traceback from a fault handler starts at the faulting routine: the
// handler's own frames and the signal frame are left out.
TEST(Traceback, FromAFaultStartsAtTheFaultingRoutine) {
  ChildResult child = child_with({}, fault_in_traced_routine);
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 30);
  std::vector<std::string> lines = lines_of(child.standard_output);
  ASSERT_GE(lines.size(), 3u) << child.standard_output;
  EXPECT_EQ(lines[1].substr(0, 17), brief_line(program_name().c_str(), nullptr, "", "", "").substr(0, 17));
  EXPECT_EQ(after_pc(lines[1]), columns("TRACED_FAULT", "99", "fault.f90"));

  ChildResult verbose = child_with({"FOR_ENABLE_VERBOSE_STACK_TRACE"}, fault_in_traced_routine);
  const std::string& text = verbose.standard_output;
  EXPECT_EQ(text.rfind("\nHex Dump Of Exception Record Context Information:\n\n"
                       "Exception Context:  Processor Control and Status Registers.\n\nEFlags:  ",
                       0),
            0u)
      << text.substr(0, 300);
  const char* pc_label = sizeof(void*) == 8 ? "  RIP:  " : "  EIP:  ";
  EXPECT_NE(text.find("Exception Context:  Processor Integer Registers.\n\n"), std::string::npos);
  EXPECT_NE(text.find("Exception Context:  Floating Point RegisterArea.\n\nRegisterArea[00]:  "), std::string::npos);
  // The faulting instruction is both the dumped counter and frame 0's.
  std::size_t at = text.find(pc_label);
  ASSERT_NE(at, std::string::npos);
  std::string pc = text.substr(at + 8, text.find("  SS:", at) - at - 8);
  EXPECT_NE(text.find("--------- Frame # 0 ---------------------------------------\n\nImage:         "),
            std::string::npos);
  EXPECT_NE(text.find("Routine name:  TRACED_FAULT\nSource file:   fault.f90\nLine number:   99\n"), std::string::npos);
  std::size_t frame_pc = text.find("PC.Offset:      ");
  ASSERT_NE(frame_pc, std::string::npos);
  std::string shown = text.substr(frame_pc + 16, text.find("  PC.Segment", frame_pc) - frame_pc - 16);
  EXPECT_EQ(std::stoull(shown, nullptr, 16), std::stoull(pc, nullptr, 16));
}

// A context whose frame is no longer on the stack (its handler returned)
// gives that frame alone.
TEST(Traceback, ContextOffTheStackGivesItsFrameAlone) {
  ChildResult child = child_with({}, [] {
    write_trace_section({{reinterpret_cast<const void*>(&traced_fault), 0x80, "TRACED_FAULT", "fault.f90", 99}});
    static ucontext_t saved;
    static void* page = inaccessible_page();
    struct sigaction action {};
    action.sa_sigaction = [](int, siginfo_t*, void* context) {
      saved = *static_cast<ucontext_t*>(context);
      mprotect(page, 4096, PROT_READ | PROT_WRITE);
    };
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &action, nullptr);
    traced_fault(static_cast<volatile int*>(page));
    std::size_t used = write_context_traceback(&saved, traceback_text, 0, sizeof traceback_text);
    std::fwrite(traceback_text, 1, used, stdout);
  });
  ASSERT_TRUE(child.exited);
  std::vector<std::string> lines = lines_of(child.standard_output);
  ASSERT_EQ(lines.size(), 2u) << child.standard_output;
  EXPECT_EQ(after_pc(lines[1]), columns("TRACED_FAULT", "99", "fault.f90"));
}

// A severe report shows its line and then the traceback of where it was
// made.
TEST(Traceback, SevereReportCarriesTheTraceback) {
  learn_return_addresses();
  ChildResult child = child_with({}, [] {
    trace_outer_and_inner();
    traced_outer([] { for_emit_diagnostic(4 << 26, "fatal"); });
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 408 & 0xFF);
  std::vector<std::string> lines = lines_of(child.standard_error);
  ASSERT_GE(lines.size(), 2u) << child.standard_error;
  EXPECT_EQ(lines[0], "zandor: severe (408): fatal\r");
  EXPECT_EQ(lines[1], kBriefHeader);
  std::string inner = columns("TRACED_INNER", "41", "inner.f90");
  std::size_t found = 0;
  for (const std::string& line : lines) found += after_pc(line) == inner;
  EXPECT_EQ(found, 1u) << child.standard_error;
}

// The report of a fault, made from its handler after the exception pointers
// were recorded, traces from the faulting routine.
TEST(Traceback, FaultReportTracesFromTheFault) {
  ChildResult child = child_with({}, [] {
    write_trace_section({{reinterpret_cast<const void*>(&traced_fault), 0x80, "TRACED_FAULT", "fault.f90", 99}});
    struct sigaction action {};
    action.sa_sigaction = [](int, siginfo_t* info, void* context) {
      static void* pointers[2];
      pointers[0] = info;
      pointers[1] = context;
      exception_state()->exception_pointers.store(pointers);
      report_fatal(cond::kAccessViolation);
    };
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &action, nullptr);
    traced_fault(static_cast<volatile int*>(inaccessible_page()));
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.exit_status, 157);
  std::vector<std::string> lines = lines_of(child.standard_error);
  ASSERT_GE(lines.size(), 3u) << child.standard_error;
  EXPECT_EQ(lines[0], "zandor: severe (157): Program Exception - access violation\r");
  EXPECT_EQ(lines[1], kBriefHeader);
  EXPECT_EQ(after_pc(lines[2]), columns("TRACED_FAULT", "99", "fault.f90"));
}

}  // namespace
}  // namespace zandor
