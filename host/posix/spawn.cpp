// Child processes.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/child_process.h"
#include "host/environment.h"
#include "host/files.h"
#include "host/posix/last_error.h"

extern char** environ;

namespace zandor::host {

namespace {

// Starts the child and, with `wait`, waits for its raw wait status.
bool start_child(const char* const* argv, bool wait, int* status) {
  pid_t child = 0;
  int failure = 0;
  {
    EnvironmentLock lock;  // the child gets a whole environment
    // The result is the error number itself, not errno. A program name without a slash, such as
    // "cp", is looked up in PATH.
    failure = posix_spawnp(&child, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ);
  }
  if (failure != 0) {
    fail_with_errno(failure);
    return false;
  }
  if (!wait) {
    set_last_error(0);
    return true;
  }
  while (waitpid(child, status, 0) < 0) {
    if (errno != EINTR) {
      fail_with_errno(errno);
      return false;
    }
  }
  set_last_error(0);
  return true;
}

}  // namespace

// A child ended by a signal is reported the way a shell does it, as 128 plus the signal: SIGKILL
// (9) gives 137. Without `wait`, `*exit_status` is left alone.
bool spawn_process(const char* const* argv, bool wait, int* exit_status) {
  int status = 0;
  if (!start_child(argv, wait, &status)) return false;
  if (wait && exit_status != nullptr) *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// Keeps the two endings apart: an exit gives its code and signal 0, a signal gives code -1 and its
// number.
bool run_program(const char* const* argv, int* exit_code, int* signal_number) {
  int status = 0;
  if (!start_child(argv, true, &status)) return false;
  *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  *signal_number = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return true;
}

// The shell puts the file in the background and exits, so the wait is short and the result tells
// nothing of how the file fared. The path travels as $0, so spaces or quotes in it are not parsed.
// Deletion follows only an exit status of 0.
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
  // The "--" keeps a path that starts with a dash from being read as an option.
  const char* argv[] = {"cp", "--", path, device, nullptr};
  return spawn_process(argv, true, exit_status);
}

int run_user_command(const char* command) {
  const char* argv[] = {"/bin/sh", "-c", command, nullptr};
  // Stays -1 if the shell cannot be started or waited for.
  int status = -1;
  spawn_process(argv, true, &status);
  return status;
}

}  // namespace zandor::host
