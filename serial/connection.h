// A connected serial port and the table that finds it by port number.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/serial_port.h"
#include "host/threads.h"
#include "serial/input_ring.h"
#include "serial/line_filter.h"

namespace zandor::serial {

// Statuses the serial library returns itself; every other one is the
// system's error number.
namespace status {
constexpr std::uint32_t kNotNow = 1;  // a reader thread runs, or a required argument is missing
constexpr std::uint32_t kReaderExists = 5;
constexpr std::uint32_t kNoMemory = 8;
constexpr std::uint32_t kReaderTerminated = 12;
constexpr std::uint32_t kShortWrite = 29;
constexpr std::uint32_t kInvalidArgument = 87;  // also any other bad argument
}  // namespace status

struct Connection {
  std::int32_t port = 0;
  std::uint32_t options = kDefaultOptions;
  host::SerialPort* device = nullptr;
  host::ThreadId owner = host::kNoThread;  // the connecting thread, the only one that finds it

  // The reader thread and what it shares with the owner.
  host::Thread* reader = nullptr;
  host::ThreadId reader_id = host::kNoThread;
  host::Event* data_event = nullptr;   // automatic: the reader added bytes or ended
  host::Event* space_event = nullptr;  // automatic: the owner took bytes, or a stop is asked
  std::uint32_t read_multiplier = 0;   // the reader's read time-outs
  std::uint32_t read_constant = 200;
  std::uint32_t read_size = 2048;
  std::uint8_t* read_buffer = nullptr;
  InputRing ring;
  std::atomic<bool> stop_request{false};
  std::atomic<bool> reader_ended{false};     // published after reader_status
  std::atomic<std::uint32_t> reader_status{0};

  std::uint8_t previous_byte = 0;  // the last byte a line read took
};

// The connection of `port` made by the calling thread: 0, or 87 for a
// missing or negative port number and for a port without a connection of
// this thread.
std::uint32_t connection_find(const std::int32_t* port, Connection** connection);
// Whether any thread has connected `port`.
bool connection_exists(std::int32_t port);
// Enters a new connection: 0, or 8 when its port has gained a connection
// meanwhile or the table of ports from 256 up is full.
std::uint32_t connection_add(Connection* connection);
void connection_remove(const Connection* connection);

}  // namespace zandor::serial
