/*
 * Plays the instrument on the main end of a pseudo-terminal, while an environment variable leads
 * the port to the other end. The constructor opens the pair and publishes the device name; send,
 * receive and silent then work on the main end until hang_up closes it. If the setup fails, main_
 * is -1 and the variable is not set, so tests should check ready() first.
 */
#include "tests/support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace zandor::testing {

Instrument::Instrument(int port) {
  main_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[256];
  // The subsidiary end can be opened only after grantpt and unlockpt have succeeded.
  if (main_ < 0 || grantpt(main_) != 0 || unlockpt(main_) != 0 || ptsname_r(main_, name, sizeof name) != 0) {
    hang_up();
    return;
  }
  device_ = name;
  variable_ = "FOR_COM" + std::to_string(port);
  setenv(variable_.c_str(), device_.c_str(), 1);
}

Instrument::~Instrument() {
  hang_up();
  if (!variable_.empty()) unsetenv(variable_.c_str());
}

void Instrument::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = write(main_, bytes.data(), bytes.size());
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::string Instrument::receive(std::size_t count, std::chrono::milliseconds quiet) {
  std::string got;
  while (got.size() < count) {
    pollfd watched{main_, POLLIN, 0};
    // The port may need time to start writing, so the short `quiet` limit applies only once a byte
    // has come.
    int wait = got.empty() ? 5000 : static_cast<int>(quiet.count());
    if (poll(&watched, 1, wait) <= 0 || !(watched.revents & POLLIN)) break;
    char chunk[4096];
    // Never takes more than was asked for; further bytes wait for the next receive.
    ssize_t read_now = read(main_, chunk, std::min(sizeof chunk, count - got.size()));
    if (read_now <= 0) break;
    got.append(chunk, static_cast<std::size_t>(read_now));
  }
  return got;
}

bool Instrument::silent(std::chrono::milliseconds wait) {
  pollfd watched{main_, POLLIN, 0};
  // Only a timeout returns 0, so a hang-up counts as not silent.
  return poll(&watched, 1, static_cast<int>(wait.count())) == 0;
}

void Instrument::hang_up() {
  if (main_ >= 0) close(main_);
  main_ = -1;
}

bool eventually(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zandor::testing
