// Once a unit is open and its first statements have run, a data-transfer
// statement allocates no memory and makes no system call besides the
// file's own write or read.
//
// A program of its own, linked against the shared library: it replaces the
// C heap's entry points with counting ones, and runs the statements in a
// child process traced with ptrace, which sees every system call the child
// makes between two marker calls.
#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/transfer.h"
#include "qelvmdd/units.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long> heap_calls{0};

void count_heap_call() {
  if (counting.load(std::memory_order_relaxed)) heap_calls.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Every allocation of the process, the library's included, comes here.
extern "C" void* malloc(std::size_t size) {
  count_heap_call();
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  count_heap_call();
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
  count_heap_call();
  return __libc_realloc(block, size);
}
extern "C" void free(void* block) {
  if (block != nullptr) count_heap_call();
  __libc_free(block);
}

namespace {

namespace type = qelvmdd::type;
namespace pass = qelvmdd::pass;

constexpr std::uint32_t kTextFormat = QELVMDD_FLAG_FORMAT_TEXT | QELVMDD_FLAG_STANDARD;
constexpr std::int32_t kUnit = 31;

qelvmdd_format_text format_text(const char* text) {
  return {std::strlen(text), 0, reinterpret_cast<qelvmdd_word>(text)};
}

template <class T>
qelvmdd_word word_of(T* pointer) {
  return reinterpret_cast<qelvmdd_word>(pointer);
}

// The statements under test, laid out as compiled code lays them out (the
// statement builder would allocate its own vectors).  Each returns its
// IOSTAT value; the results they leave are checked after the window.
struct Workload {
  char line[40] = {};
  char real_line[32] = {};
  char list_line[60] = {};
  char input[16] = "  42    3.25";
  char list_input[24] = "7 2.5 'word'";
  std::int32_t number = 0;
  double value = 0;
  char word[8] = {};
  qelvmdd_format_text pair = format_text("(I5,F8.2)");
  qelvmdd_format_text real = format_text("(ES24.16E3)");
  qelvmdd_format_text read_pair = format_text("(I4,F8.2)");
  qelvmdd_format_text counter = format_text("(I4)");

  std::int32_t internal_write(std::int32_t n, double x) {
    const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4, pass::kValue,
                                type::kReal8,     pass::kValue,     type::kEndOfList, 0};
    qelvmdd_word args[2 + 1 + 8 / sizeof(qelvmdd_word)] = {sizeof line, word_of(line),
                                                           static_cast<qelvmdd_word>(n)};
    std::memcpy(&args[3], &x, sizeof x);
    qelvmdd_io_block block{};
    return for_write_int_fmt(&block, kTextFormat, desc, args, &pair);
  }
  std::int32_t internal_write_real(double x) {
    const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kReal8, pass::kAddress, type::kEndOfList, 0};
    qelvmdd_word args[] = {sizeof real_line, word_of(real_line), word_of(&x)};
    qelvmdd_io_block block{};
    return for_write_int_fmt(&block, kTextFormat, desc, args, &real);
  }
  std::int32_t internal_write_list(std::int32_t n, double x) {
    char text[] = "list";
    const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4,  pass::kAddress, type::kReal8,
                                pass::kAddress,   type::kCharacter, pass::kCharacter, type::kEndOfList, 0};
    qelvmdd_word args[] = {sizeof list_line, word_of(list_line), word_of(&n), word_of(&x), 4, word_of(text)};
    qelvmdd_io_block block{};
    return for_write_int_lis(&block, QELVMDD_FLAG_STANDARD, desc, args);
  }
  std::int32_t internal_read() {
    const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4, pass::kAddress,
                                type::kReal8,     pass::kAddress,   type::kEndOfList, 0};
    qelvmdd_word args[] = {12, word_of(input), word_of(&number), word_of(&value)};
    qelvmdd_io_block block{};
    return for_read_int_fmt(&block, kTextFormat, desc, args, &read_pair);
  }
  std::int32_t internal_read_list() {
    const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4,  pass::kAddress, type::kReal8,
                                pass::kAddress,   type::kCharacter, pass::kCharacter, type::kEndOfList, 0};
    qelvmdd_word args[] = {static_cast<qelvmdd_word>(std::strlen(list_input)), word_of(list_input), word_of(&number),
                           word_of(&value), sizeof word, word_of(word)};
    qelvmdd_io_block block{};
    return for_read_int_lis(&block, QELVMDD_FLAG_STANDARD, desc, args);
  }
  std::int32_t external_write(std::int32_t n) {
    const std::int8_t desc[] = {type::kInteger4, pass::kValue, type::kEndOfList, 0};
    qelvmdd_word args[] = {static_cast<qelvmdd_word>(n)};
    qelvmdd_io_block block{};
    return for_write_seq_fmt(&block, kUnit, kTextFormat, desc, args, &counter);
  }

  // One round of every statement; the sum of their IOSTAT values.
  std::int32_t round(std::int32_t i) {
    return internal_write(i, 3.25) + internal_write_real(1.0 / 3) + internal_write_list(i, 2.5) + internal_read() +
           internal_read_list() + external_write(i % 1000);
  }
};

constexpr int kWarmUpRounds = 3;
constexpr int kCountedRounds = 200;

// The marker the child calls at the start and the end of the window: a call
// that nothing else in the statements makes.
void mark() { syscall(SYS_getppid); }

std::string scratch_file() {
  const char* directory = std::getenv("TMPDIR");
  std::string path = std::string(directory != nullptr ? directory : "/tmp") + "/statement_footprint_XXXXXX";
  int fd = mkstemp(path.data());
  if (fd >= 0) close(fd);
  return path;
}

bool open_buffered(const std::string& path) {
  return qelvmdd::Open(kUnit)
             .text(QELVMDD_OPEN_FILE, path.c_str())
             .text(QELVMDD_OPEN_STATUS, "REPLACE")
             .text(QELVMDD_OPEN_BUFFERED, "YES")
             .call() == 0;
}

void close_unit() {
  const std::int8_t desc[] = {type::kEndOfList, 0};
  qelvmdd_io_block block{};
  (void)for_close(&block, kUnit, QELVMDD_FLAG_IOSTAT, desc, nullptr);
}

TEST(StatementFootprint, NoAllocationOnceWarm) {
  std::string path = scratch_file();
  ASSERT_TRUE(open_buffered(path));
  Workload work;
  std::int32_t failures = 0;
  for (int i = 0; i < kWarmUpRounds; ++i) failures += work.round(i);
  counting = true;
  for (int i = 0; i < kCountedRounds; ++i) failures += work.round(i);
  counting = false;
  EXPECT_EQ(heap_calls.load(), 0) << "heap calls in " << kCountedRounds << " rounds of statements";
  EXPECT_EQ(failures, 0);
  // The statements did their work: the last round's results.
  EXPECT_EQ(std::string(work.line, 13), "  199    3.25");
  EXPECT_EQ(std::string(work.real_line, 24), " 3.3333333333333331E-001");
  EXPECT_EQ(work.number, 7);
  EXPECT_EQ(work.value, 2.5);
  EXPECT_EQ(std::string(work.word, 8), "word    ");
  close_unit();
  FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  int records = 0;
  char record[16];
  while (std::fgets(record, sizeof record, file) != nullptr) ++records;
  std::fclose(file);
  EXPECT_EQ(records, kWarmUpRounds + kCountedRounds);
  std::remove(path.c_str());
}

long syscall_number(pid_t child) {
  user_regs_struct registers{};
  if (ptrace(PTRACE_GETREGS, child, nullptr, &registers) != 0) return -1;
#if defined(__x86_64__)
  return static_cast<long>(registers.orig_rax);
#else
  return static_cast<long>(registers.orig_eax);
#endif
}

bool file_transfer(long number) {
  return number == SYS_write || number == SYS_writev || number == SYS_read || number == SYS_readv ||
         number == SYS_pwrite64 || number == SYS_pread64;
}

constexpr int kNotTraceable = 3;

// The child: warms the statements up, then runs the counted rounds between
// two markers.  Exit status 0 when every statement succeeded.
[[noreturn]] void run_traced_child(const std::string& path) {
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNotTraceable);
  raise(SIGSTOP);
  if (!open_buffered(path)) _exit(4);
  Workload work;
  std::int32_t failures = 0;
  for (int i = 0; i < kWarmUpRounds; ++i) failures += work.round(i);
  mark();
  for (int i = 0; i < kCountedRounds; ++i) failures += work.round(i);
  mark();
  close_unit();
  _exit(failures == 0 ? 0 : 5);
}

TEST(StatementFootprint, NoSystemCallButTheFilesOwn) {
  std::string path = scratch_file();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) run_traced_child(path);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNotTraceable)
    GTEST_SKIP() << "ptrace is not permitted here (a container without the capability?)";
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_EQ(ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL), 0);
  int markers = 0;
  bool entering = true;  // syscall stops alternate between entry and exit
  std::vector<long> others;
  long writes = 0;
  for (;;) {
    ASSERT_EQ(ptrace(PTRACE_SYSCALL, child, nullptr, nullptr), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!(WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80))) continue;
    if (entering) {
      long number = syscall_number(child);
      if (number == SYS_getppid) ++markers;
      else if (markers == 1 && file_transfer(number)) ++writes;
      else if (markers == 1) others.push_back(number);
    }
    entering = !entering;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(markers, 2);
  EXPECT_TRUE(others.empty()) << others.size() << " other system calls, the first number " << others.front();
  // A buffered unit writes its records in blocks, not one call each.
  EXPECT_LT(writes, kCountedRounds / 4);
  std::remove(path.c_str());
}

}  // namespace
