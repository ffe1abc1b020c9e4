// Environment, command line, arguments, the error mode and the end of the
// process.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/process.h"
#include "host/signals.h"

namespace zandor::host {

// The C run-time's environment, which its putenv and the process share.
const char* env_get(const char* name) { return name == nullptr ? nullptr : std::getenv(name); }

char* command_line_copy() {
  const char* line = GetCommandLineA();
  std::size_t length = line != nullptr ? std::strlen(line) : 0;
  char* text = static_cast<char*>(std::malloc(length + 1));
  if (text == nullptr) return nullptr;
  if (length > 0) std::memcpy(text, line, length);
  text[length] = '\0';
  return text;
}

// The C run-time has parsed the command line once already.
void process_arguments(int* count, char*** vector) {
  *count = __argc;
  *vector = __argv;
}

namespace {
std::atomic<std::uint32_t> process_error_mode{0};
}  // namespace

// Recorded, and handed to the system too, so that a fault shows no dialog.
void set_error_mode(std::uint32_t mode) {
  process_error_mode.store(mode);
  SetErrorMode(mode);
}
std::uint32_t error_mode() { return process_error_mode.load(); }

void process_exit(std::uint32_t status) { ExitProcess(status); }

// abort() of the C run-time would add its own message; the abort signal
// runs what the program installed for it, then the process ends with 3, as
// abort() ends it.
void process_abort() {
  std::raise(SIGABRT);
  TerminateProcess(GetCurrentProcess(), 3);
  for (;;) {
  }
}

void debug_break() { DebugBreak(); }

namespace {
int native_signal(Signal which) { return which == Signal::kInterrupt ? SIGINT : SIGABRT; }
}  // namespace

SignalHandler signal_ignore(Signal which) { return std::signal(native_signal(which), SIG_IGN); }

void signal_restore(Signal which, SignalHandler previous) {
  if (previous != SIG_ERR) std::signal(native_signal(which), previous);
}

// The C run-time has no per-thread signal mask: the section ignores both.
struct IgnoredHandlers {
  SignalHandler interrupt;
  SignalHandler abort;
};
static_assert(sizeof(IgnoredHandlers) <= sizeof(HeldSignals::saved));

void hold_signals(HeldSignals* held) {
  IgnoredHandlers handlers{signal_ignore(Signal::kInterrupt), signal_ignore(Signal::kAbort)};
  std::memcpy(held->saved, &handlers, sizeof handlers);
}

void release_signals(const HeldSignals& held) {
  IgnoredHandlers handlers;
  std::memcpy(&handlers, held.saved, sizeof handlers);
  signal_restore(Signal::kInterrupt, handlers.interrupt);
  signal_restore(Signal::kAbort, handlers.abort);
}

}  // namespace zandor::host
