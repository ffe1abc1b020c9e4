// Environment, command line, signals, last error and the error mode.
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/posix/last_error.h"

namespace zandor::host {

const char* env_get(const char* name) { return name == nullptr ? nullptr : std::getenv(name); }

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

std::uint32_t win32_error_from_errno(int error_number) {
  switch (error_number) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EISDIR: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EROFS: return 19;
    case EAGAIN: return 32;
    case ENOSPC: return 112;
    case EEXIST: return 80;
    case EINVAL: return 87;
    case ENAMETOOLONG: return 206;
    case EINPROGRESS: return 997;
    case ENXIO: case ENODEV: return 21;
    case EIO: return 1117;
    case EPIPE: return 109;
    default: return 31;  // a device attached to the system is not functioning
  }
}

void set_error_mode(std::uint32_t mode) { process_error_mode.store(mode); }
std::uint32_t error_mode() { return process_error_mode.load(); }

}  // namespace zandor::host

namespace zandor::host {

void process_exit(std::uint32_t status) { _exit(static_cast<int>(status)); }

}  // namespace zandor::host
