// Where reports go: the log file, standard error, and the one-time
// redirection of standard error to the FORT0 file.
#include <algorithm>
#include <cstdio>

#include "diagnostics/report.h"
#include "host/host.h"
#include "runtime/command_line.h"
#include "runtime/spin_lock.h"

namespace zandor {

namespace {

OnceGate redirection_gate;

void redirect_to_fort0() {
  if (const char* path = host::env_get("FORT0")) host::reopen_standard_error(path);
}

void write_standard_error(const char* text, std::size_t length) {
  host::file_write(host::standard_handle(host::StandardHandle::kError), text, length);
}

}  // namespace

void redirect_standard_error() { run_once(redirection_gate, redirect_to_fort0); }

void show_message(const char* text, std::size_t length) {
  if (const char* log = host::env_get("FOR_DIAGNOSTIC_LOG_FILE")) host::file_append(log, text, length);
  if (!switch_on("FOR_DISABLE_DIAGNOSTIC_DISPLAY")) write_standard_error(text, length);
}

void report_system_error(const char* prefix, std::uint32_t error) {
  char text[1024];
  if (!host::system_error_text(error, text, sizeof text))
    std::snprintf(text, sizeof text, "FormatMessage failed for sysmem message number %i", static_cast<int>(error));
  redirect_standard_error();
  // The system's texts end their line, as the catalog's do.
  char line[sizeof text + 64];
  int length = std::snprintf(line, sizeof line, "%s: %s\r\n", prefix, text);
  if (length > 0)
    write_standard_error(line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
}

}  // namespace zandor
