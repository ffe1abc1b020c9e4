// Child processes: CreateProcessA with a command line quoted so that the
// child's C run-time splits it back into the same argument vector.
#include <windows.h>

#include <cstring>
#include <string>

#include "host/child_process.h"
#include "host/process.h"
#include "host/win32/last_error.h"

namespace zandor::host {

namespace {

// The quoting that CommandLineToArgvW and the C run-time undo: backslashes
// double only before a quote.
void append_argument(std::string& line, const char* argument) {
  if (!line.empty()) line += ' ';
  if (*argument != '\0' && std::strpbrk(argument, " \t\n\v\"") == nullptr) {
    line += argument;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (const char* at = argument;; ++at) {
    if (*at == '\\') {
      ++backslashes;
      continue;
    }
    if (*at == '\0') {
      line.append(backslashes * 2, '\\');
      break;
    }
    if (*at == '"') line.append(backslashes * 2 + 1, '\\');
    else line.append(backslashes, '\\');
    line += *at;
    backslashes = 0;
  }
  line += '"';
}

bool start(const char* application, std::string& line, bool wait, int* exit_status) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(application, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
    return fail();
  CloseHandle(child.hThread);
  if (wait) {
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    if (exit_status != nullptr) *exit_status = static_cast<int>(code);
  }
  CloseHandle(child.hProcess);
  return succeed();
}

}  // namespace

bool spawn_process(const char* const* argv, bool wait, int* exit_status) {
  std::string line;
  for (const char* const* word = argv; *word != nullptr; ++word) append_argument(line, *word);
  return start(nullptr, line, wait, exit_status);
}

// The command interpreter takes the typed text as it stands.
int run_user_command(const char* command) {
  const char* interpreter = env_get("COMSPEC");
  std::string line = "cmd.exe /c ";
  line += command;
  int status = -1;
  if (!start(interpreter != nullptr && interpreter[0] != '\0' ? interpreter : nullptr, line, true, &status)) return -1;
  return status;
}

}  // namespace zandor::host
