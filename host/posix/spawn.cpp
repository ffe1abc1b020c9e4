// Child processes.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/child_process.h"
#include "host/files.h"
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

bool submit_file(const char* path, bool delete_after) {
  const char* run = "\"$0\" &";
  const char* run_then_delete = "(\"$0\" && rm -f -- \"$0\") &";
  const char* argv[] = {"/bin/sh", "-c", delete_after ? run_then_delete : run, path, nullptr};
  return spawn_process(argv, true, nullptr);
}

// The printer names map to their devices; anything else is a path.
bool print_file(const char* path, const char* destination, int* exit_status) {
  char device[512];
  if (!device_path(destination, device, sizeof device)) std::snprintf(device, sizeof device, "%s", destination);
  const char* argv[] = {"cp", "--", path, device, nullptr};
  return spawn_process(argv, true, exit_status);
}

int run_user_command(const char* command) {
  const char* argv[] = {"/bin/sh", "-c", command, nullptr};
  int status = -1;
  spawn_process(argv, true, &status);
  return status;
}

}  // namespace zandor::host
