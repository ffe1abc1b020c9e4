// Child processes.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/child_process.h"
#include "host/posix/last_error.h"

extern char** environ;

namespace zandor::host {

bool spawn_process(const char* const* argv, bool wait, int* exit_status) {
  pid_t child = 0;
  int failure = posix_spawnp(&child, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (failure != 0) {
    fail_with_errno(failure);
    return false;
  }
  if (!wait) {
    set_last_error(0);
    return true;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      fail_with_errno(errno);
      return false;
    }
  }
  if (exit_status != nullptr) *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  set_last_error(0);
  return true;
}

int run_user_command(const char* command) {
  const char* argv[] = {"/bin/sh", "-c", command, nullptr};
  int status = -1;
  spawn_process(argv, true, &status);
  return status;
}

}  // namespace zandor::host
