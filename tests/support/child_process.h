// Runs a piece of a test in a child process: for the paths that end the
// program, and for tests that change the environment.
#pragma once

#include <functional>
#include <string>

namespace zandor::testing {

struct ChildResult {
  bool exited = false;  // ended by exit; else killed by `signal`
  int exit_status = -1;
  int signal = 0;
  std::string standard_error;
  std::string standard_output;
};

// Forks; the child runs `body` with its standard output and error captured,
// then exits with status 0 if `body` returns.
ChildResult run_in_child(const std::function<void()>& body);

}  // namespace zandor::testing
