// Environment, command line, signals, last error and the error mode.
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/environment.h"
#include "host/errors.h"
#include "host/process.h"
#include "host/signals.h"
#include "host/posix/last_error.h"

namespace zandor::host {

const char* env_get(const char* name) {
  if (name == nullptr) return nullptr;
  // The value strings outlive a change of the variable (setenv leaves them
  // in place), so only the lookup needs the lock.
  EnvironmentLock lock;
  return std::getenv(name);
}

char* command_line_copy() {
  // /proc/self/cmdline holds the words, each ended by a NUL.
  std::size_t size = 0, capacity = 256;
  char* text = static_cast<char*>(std::malloc(capacity));
  if (text == nullptr) return nullptr;
  int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    for (;;) {
      if (size + 1 >= capacity) {
        char* grown = static_cast<char*>(std::realloc(text, capacity * 2));
        if (grown == nullptr) {
          close(fd);
          std::free(text);
          return nullptr;
        }
        text = grown;
        capacity *= 2;
      }
      ssize_t got = read(fd, text + size, capacity - size - 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      size += static_cast<std::size_t>(got);
    }
    close(fd);
  }
  while (size > 0 && text[size - 1] == '\0') --size;
  for (std::size_t i = 0; i < size; ++i)
    if (text[i] == '\0') text[i] = ' ';
  text[size] = '\0';
  return text;
}

namespace {
int loader_count = 0;
char** loader_vector = nullptr;
std::atomic<std::uint32_t> process_error_mode{0};
}  // namespace

void record_process_arguments(int count, char** vector) {
  loader_count = count;
  loader_vector = vector;
}

void process_arguments(int* count, char*** vector) {
  *count = loader_count;
  *vector = loader_vector;
}

namespace {
int native_signal(Signal which) { return which == Signal::kInterrupt ? SIGINT : SIGABRT; }
}  // namespace

SignalHandler signal_ignore(Signal which) { return signal(native_signal(which), SIG_IGN); }

void signal_restore(Signal which, SignalHandler previous) {
  if (previous != SIG_ERR) signal(native_signal(which), previous);
}

static_assert(sizeof(sigset_t) <= sizeof(HeldSignals::saved));

void hold_signals(HeldSignals* held) {
  sigset_t interrupt_and_abort;
  sigemptyset(&interrupt_and_abort);
  sigaddset(&interrupt_and_abort, SIGINT);
  sigaddset(&interrupt_and_abort, SIGABRT);
  pthread_sigmask(SIG_BLOCK, &interrupt_and_abort, reinterpret_cast<sigset_t*>(held->saved));
}

void release_signals(const HeldSignals& held) {
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(held.saved), nullptr);
}

namespace {
thread_local std::uint32_t thread_last_error = 0;
thread_local int thread_last_errno = 0;
}  // namespace

std::uint32_t last_error() { return thread_last_error; }
int last_errno() { return thread_last_errno; }

void set_last_error(std::uint32_t error) {
  thread_last_error = error;
  thread_last_errno = 0;
}

void fail_with_errno(int error_number) {
  thread_last_errno = error_number;
  thread_last_error = win32_error_from_errno(error_number);
}

void fail_with_errno(int error_number, std::uint32_t error) {
  thread_last_errno = error_number;
  thread_last_error = error;
}

namespace {

// errno values and the Win32 error numbers that stand for them.  Where several
// errno values share a number, the first row gives that number's text.
struct ErrorPair {
  int error_number;
  std::uint32_t win32;
};
constexpr ErrorPair kErrorPairs[] = {
    {ENOENT, win32_error::kFileNotFound},      {ENOTDIR, win32_error::kPathNotFound},
    {EMFILE, win32_error::kTooManyOpenFiles},  {ENFILE, win32_error::kTooManyOpenFiles},
    {EACCES, win32_error::kAccessDenied},      {EPERM, win32_error::kAccessDenied},
    {EISDIR, win32_error::kAccessDenied},      {EBADF, win32_error::kInvalidHandle},
    {ENOMEM, win32_error::kNotEnoughMemory},   {EROFS, win32_error::kWriteProtect},
    {ENXIO, win32_error::kNotReady},           {ENODEV, win32_error::kNotReady},
    {EAGAIN, win32_error::kSharingViolation},  {EEXIST, win32_error::kFileExists},
    {EINVAL, win32_error::kInvalidParameter},  {EPIPE, win32_error::kBrokenPipe},
    {ENOSPC, win32_error::kDiskFull},          {ESPIPE, win32_error::kSeekOnDevice},
    {ENAMETOOLONG, win32_error::kFileNameTooLong}, {EINPROGRESS, win32_error::kIoPending},
    {EIO, win32_error::kIoDevice},             {ENOTTY, win32_error::kNotSupported},
};
// A device attached to the system is not functioning: any errno not listed.
constexpr std::uint32_t kOtherError = win32_error::kGeneralFailure;

}  // namespace

std::uint32_t win32_error_from_errno(int error_number) {
  if (error_number == 0) return 0;
  for (const ErrorPair& pair : kErrorPairs)
    if (pair.error_number == error_number) return pair.win32;
  return kOtherError;
}

bool system_error_text(std::uint32_t error, char* text, std::size_t size) {
  if (size == 0) return false;
  for (const ErrorPair& pair : kErrorPairs) {
    if (pair.win32 != error) continue;
    char work[256];
    // The GNU strerror_r may return a static text instead of filling work.
    const char* found = strerror_r(pair.error_number, work, sizeof work);
    std::snprintf(text, size, "%s", found);
    return true;
  }
  return false;
}

void set_error_mode(std::uint32_t mode) { process_error_mode.store(mode); }
std::uint32_t error_mode() { return process_error_mode.load(); }

}  // namespace zandor::host

namespace zandor::host {

void process_exit(std::uint32_t status) { _exit(static_cast<int>(status)); }

void process_abort() { std::abort(); }

// A breakpoint trap stops under a debugger and ends the process otherwise.
// The trap takes the default action, not the library's fault handler, so
// that it is never reported as a breakpoint of the program's own.
void debug_break() {
  signal(SIGTRAP, SIG_DFL);
  raise(SIGTRAP);
}

}  // namespace zandor::host
