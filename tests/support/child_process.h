// Runs a piece of a test in a child process: for the paths that end the
// program, and for tests that change the environment.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace zandor::testing {

struct ChildResult {
  bool exited = false;  // ended by exit; else killed by `signal`
  // The low 8 bits of the status, as a POSIX parent sees them; `status` is
  // the whole of it (32 bits on a Windows host).
  int exit_status = -1;
  std::uint32_t status = 0;
  int signal = 0;
  std::string standard_error;
  std::string standard_output;
};

// Forks; the child runs `body` with its standard output and error captured,
// then exits with status 0 if `body` returns.
ChildResult run_in_child(const std::function<void()>& body);

// The death-test predicate for a program that exits with `code` in the low 8
// bits of its status (a Windows host keeps all 32 bits).
class ExitedWith {
 public:
  explicit ExitedWith(int code) : code_(code) {}
  bool operator()(int status) const {
#if defined(_WIN32)
    return (static_cast<unsigned>(status) & 0xFF) == static_cast<unsigned>(code_);
#else
    return ::testing::ExitedWithCode(code_)(status);
#endif
  }

 private:
  int code_;
};

}  // namespace zandor::testing
