/*
 * Forks the test process and collects what the child prints and how it ends. The parent drains
 * both pipes together with poll until each reaches its end, and waits for the child only
 * afterwards, so a child that fills one pipe is not left blocked on it. A failed pipe or fork
 * returns the default ChildResult.
 */
#include "tests/support/child_process.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace zandor::testing {

ChildResult run_in_child(const std::function<void()>& body) {
  ChildResult result;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return result;
  // Text still pending in the stdio buffers would be inherited by the child and written a second
  // time.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return result;
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  // While the parent held these write ends open, read would never report end of file.
  close(out[1]);
  close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&result.standard_output, &result.standard_error};
  int open_count = 2;
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        texts[i]->append(chunk, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  result.exited = WIFEXITED(status);
  if (result.exited) result.exit_status = WEXITSTATUS(status);
  result.status = static_cast<std::uint32_t>(result.exit_status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace zandor::testing
