// The far side of a serial line in tests: a pseudo-terminal pair whose
// subsidiary end is the device of a COM port (FOR_COM<n> names it), while the
// test plays the instrument on the main end.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zandor::testing {

class Instrument {
 public:
  // Opens a pair and points port `port` at it.
  explicit Instrument(int port);
  ~Instrument();
  Instrument(const Instrument&) = delete;
  Instrument& operator=(const Instrument&) = delete;

  bool ready() const { return main_ >= 0; }
  const std::string& device() const { return device_; }

  // Sends all the bytes to the port.
  void send(std::string_view bytes);
  // What the port wrote: `count` bytes, or fewer when none come for
  // `quiet` (the wait for the first byte is 5 seconds).
  std::string receive(std::size_t count, std::chrono::milliseconds quiet = std::chrono::milliseconds(200));
  // Nothing arrives within `wait`.
  bool silent(std::chrono::milliseconds wait);
  // Closes the main end: the port's line hangs up.
  void hang_up();

 private:
  int main_ = -1;
  std::string device_;
  std::string variable_;
};

// Polls `condition` every few milliseconds for up to five seconds.
bool eventually(const std::function<bool()>& condition);

}  // namespace zandor::testing
