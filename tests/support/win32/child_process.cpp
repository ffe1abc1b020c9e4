// Windows has no fork: the child is this test program started anew on the
// same test alone, with ZANDOR_CHILD_CALL naming which run_in_child call of
// the test it is.  The child runs the test from its start; the earlier calls
// return at once, and the chosen one runs its body and ends the process.
// What the child wrote before the body (the test framework's own lines) is
// cut off at a marker.
#include "tests/support/child_process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace zandor::testing {

namespace {

constexpr char kCallVariable[] = "ZANDOR_CHILD_CALL";
constexpr char kMarker[] = "\x01zandor child body\x01";

std::string current_test() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// The number of this call among the run_in_child calls of the running test.
int call_number() {
  static std::string test;
  static int calls = 0;
  std::string now = current_test();
  if (now != test) {
    test = now;
    calls = 0;
  }
  return ++calls;
}

std::string after_marker(const std::string& text) {
  std::size_t at = text.find(kMarker);
  return at == std::string::npos ? text : text.substr(at + sizeof kMarker - 1);
}

void drain(HANDLE pipe, std::string* text) {
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) text->append(chunk, got);
  CloseHandle(pipe);
}

// A breakpoint that nothing handled ends the process with its exception
// code, which stands for SIGTRAP here.  Other exception codes cannot be told
// from exit statuses (a severe condition's status has the same form).
int signal_of(DWORD code) { return code == 0x80000003 ? SIGTRAP : 0; }

}  // namespace

ChildResult run_in_child(const std::function<void()>& body) {
  ChildResult result;
  int call = call_number();
  if (const char* chosen = std::getenv(kCallVariable)) {
    if (std::atoi(chosen) != call) return result;
    std::fflush(nullptr);
    std::fputs(kMarker, stdout);
    std::fputs(kMarker, stderr);
    std::fflush(nullptr);
    body();
    std::fflush(nullptr);
    _exit(0);
  }

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out_read, out_write, err_read, err_write;
  if (!CreatePipe(&out_read, &out_write, &inherit, 0)) return result;
  if (!CreatePipe(&err_read, &err_write, &inherit, 0)) return result;
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);

  char program[MAX_PATH];
  GetModuleFileNameA(nullptr, program, sizeof program);
  std::string line = std::string("\"") + program + "\" --gtest_filter=" + current_test();
  SetEnvironmentVariableA(kCallVariable, std::to_string(call).c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION child{};
  std::fflush(nullptr);
  bool started = CreateProcessA(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
  SetEnvironmentVariableA(kCallVariable, nullptr);
  CloseHandle(out_write);
  CloseHandle(err_write);
  if (!started) {
    CloseHandle(out_read);
    CloseHandle(err_read);
    return result;
  }
  std::string out, err;
  std::thread error_reader(drain, err_read, &err);
  drain(out_read, &out);
  error_reader.join();
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  result.standard_output = after_marker(out);
  result.standard_error = after_marker(err);
  result.signal = signal_of(code);
  result.exited = result.signal == 0;
  result.status = code;
  if (result.exited) result.exit_status = static_cast<int>(code & 0xFF);
  return result;
}

}  // namespace zandor::testing
