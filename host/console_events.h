// Console control events (SetConsoleCtrlHandler).
//
// On this host the events are signals: SIGINT is control-C (event 0),
// SIGQUIT control-BREAK (event 1), SIGHUP the console window closing
// (event 2).  The signal handler only writes the event to a pipe and waits
// (a bounded time) for the answer; the handler runs on a thread of its own
// that reads it, so it may report and end the program as any other code
// does, while the interrupted thread does not run on.  A signal the program ignored or
// handled before the library was loaded is left to the program.  A forked
// child gets its own pipe and thread.
#pragma once

#include <cstdint>

namespace zandor::host {

namespace console_event {
constexpr std::uint32_t kControlC = 0;
constexpr std::uint32_t kControlBreak = 1;
constexpr std::uint32_t kClose = 2;
}  // namespace console_event

// Returns true when it dealt with the event (it need not return at all);
// false passes the event on: the signal is raised again and takes the
// course it would have taken without the library (the program's own
// handler, or the default action).
using ConsoleEventHandler = bool (*)(std::uint32_t event);

// Installs the handler of the three events; false when the system refuses.
bool set_console_event_handler(ConsoleEventHandler handler);

// True when the program has a handler of its own for the event's signal,
// found without changing it (sigaction with no new action).
bool program_handles_console_event(std::uint32_t event);

// The status a program ended by the event exits with: 128 + its signal
// number, as a shell reports a program killed by that signal.
std::uint32_t console_event_exit_status(std::uint32_t event);

}  // namespace zandor::host
