// Child processes: CreateProcessA with a command line quoted so that the
// child's C run-time splits it back into the same argument vector.
#include <windows.h>

#include <cstring>
#include <string>

#include "host/child_process.h"
#include "host/files.h"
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

// Windows has no signals that end a child: its exit code is all there is.
bool run_program(const char* const* argv, int* exit_code, int* signal_number) {
  *signal_number = 0;
  return spawn_process(argv, true, exit_code);
}

bool spawn_process(const char* const* argv, bool wait, int* exit_status) {
  std::string line;
  for (const char* const* word = argv; *word != nullptr; ++word) append_argument(line, *word);
  return start(nullptr, line, wait, exit_status);
}

// A program runs as it is; with the deletion the command interpreter runs it
// and then deletes it.  The name is quoted, so it may hold blanks and
// separators, but not the quote or the percent sign the interpreter reads.
bool submit_file(const char* path, bool delete_after) {
  if (!delete_after) {
    const char* argv[] = {path, nullptr};
    return spawn_process(argv, false, nullptr);
  }
  if (std::strpbrk(path, "\"%") != nullptr) return fail_with(win32_error::kInvalidName);
  const char* interpreter = env_get("COMSPEC");
  std::string line = std::string("cmd.exe /c \"call \"") + path + "\" & del /f /q \"" + path + "\"\"";
  return start(interpreter != nullptr && interpreter[0] != '\0' ? interpreter : nullptr, line, false, nullptr);
}

// The copy is made here, byte for byte, to the device or the file.
bool print_file(const char* path, const char* destination, int* exit_status) {
  char device[512];
  bool is_device = device_path(destination, device, sizeof device);
  HANDLE from = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (from == INVALID_HANDLE_VALUE) return fail();
  HANDLE to = CreateFileA(is_device ? device : destination, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          is_device ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (to == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    CloseHandle(from);
    return fail_with(error);
  }
  bool copied = true;
  char block[16384];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, block, sizeof block, &got, nullptr)) {
      copied = false;
      break;
    }
    if (got == 0) break;
    if (!file_write(from_native(to), block, got)) {
      copied = false;
      break;
    }
  }
  CloseHandle(from);
  CloseHandle(to);
  *exit_status = copied ? 0 : 1;
  return succeed();
}

// The command interpreter takes the typed line as it stands, without its
// line end (which cmd.exe would take as part of the last word).
int run_user_command(const char* command) {
  const char* interpreter = env_get("COMSPEC");
  std::string line = "cmd.exe /c ";
  line += command;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  int status = -1;
  if (!start(interpreter != nullptr && interpreter[0] != '\0' ? interpreter : nullptr, line, true, &status)) return -1;
  return status;
}

}  // namespace zandor::host
