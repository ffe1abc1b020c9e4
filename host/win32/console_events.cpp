// Console events through SetConsoleCtrlHandler; the handler runs on a
// thread the system starts for the event.
#include "host/console_events.h"

#include <windows.h>

#include <atomic>

namespace zandor::host {

namespace {
std::atomic<ConsoleEventHandler> installed{nullptr};

BOOL WINAPI on_console_event(DWORD event) {
  ConsoleEventHandler handler = installed.load();
  if (handler == nullptr || event > console_event::kClose) return FALSE;
  return handler(event) ? TRUE : FALSE;
}
}  // namespace

bool set_console_event_handler(ConsoleEventHandler handler) {
  ConsoleEventHandler before = installed.exchange(handler);
  if (handler != nullptr && before == nullptr) return SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
  if (handler == nullptr && before != nullptr) SetConsoleCtrlHandler(on_console_event, FALSE);
  return true;
}

// The program's own console handlers are not visible to the library.
bool program_handles_console_event(std::uint32_t) { return false; }

// A console event ends a process with STATUS_CONTROL_C_EXIT.
std::uint32_t console_event_exit_status(std::uint32_t) { return 0xC000013A; }

}  // namespace zandor::host
