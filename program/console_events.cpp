#include "program/console_events.h"

#include "diagnostics/report.h"
#include "host/console_events.h"
#include "qelvmdd/runtime.h"

namespace zandor {

namespace {

struct EventName {
  std::uint32_t event;
  const char* name;
};
constexpr EventName kEventNames[] = {
    {host::console_event::kControlC, "control-C"},
    {host::console_event::kControlBreak, "control-BREAK"},
    {host::console_event::kClose, "window-CLOSE"},
};

// Runs on the library's event thread.  The program ends with 128 + the
// signal number: an interrupted run never reports success.
bool on_console_event(std::uint32_t event) {
  for (const EventName& entry : kEventNames) {
    if (entry.event != event) continue;
    // A handler of the program's own takes control-C and control-BREAK.
    if (event != host::console_event::kClose && host::program_handles_console_event(event)) return false;
    signal_condition(cond::kProgramAborting, 1, entry.name);
    int32_t status = static_cast<int32_t>(host::console_event_exit_status(event));
    for_exit(&status);
  }
  return false;
}

}  // namespace

// The sanitizers' runtimes refuse threads in a child forked from a process
// with more than one (ThreadSanitizer), or miss the parent's threads in its
// leak check (LeakSanitizer); the event thread would make every process
// such a one, so sanitizer builds go without it.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kEventThread = false;
#else
constexpr bool kEventThread = true;
#endif

void install_console_event_handler() {
  if (kEventThread) host::set_console_event_handler(on_console_event);
}

}  // namespace zandor
