// The reader thread: it reads the port in chunks of up to the read size,
// adds them to the ring and signals the data event, until a stop is asked
// or the port fails.  When the ring is full it stops reading (the bytes wait
// in the device's queue, where flow control can act) until the owner takes
// some.
#include "serial/reader.h"

#include <cstdlib>

#include "host/errors.h"

namespace zandor::serial {

namespace {

// Waits between data events are cut into slices of this length.
constexpr std::uint32_t kDataWaitSlice = 10000;
constexpr std::uint32_t kStopWait = 10000;

std::uint32_t read_port(void* argument) {
  auto* connection = static_cast<Connection*>(argument);
  std::uint32_t reader_status = 0;
  host::SerialTimeouts timeouts;
  host::serial_get_timeouts(connection->device, &timeouts);
  timeouts.read_total_multiplier = connection->read_multiplier;
  timeouts.read_total_constant = connection->read_constant;
  host::serial_set_timeouts(connection->device, timeouts);
  auto stopping = [&] { return connection->stop_request.load(); };
  while (!stopping()) {
    std::uint32_t room = connection->ring.space();
    if (room == 0) {
      host::event_wait(connection->space_event, host::kWaitForever);
      continue;
    }
    std::size_t got = 0;
    if (!host::serial_read(connection->device, connection->read_buffer,
                           room < connection->read_size ? room : connection->read_size, &got)) {
      std::uint32_t error = host::last_error();
      // An abort (a purge, or the stop) is no failure of the line.
      if (error == host::win32_error::kOperationAborted) continue;
      if (error != host::win32_error::kInvalidHandle) reader_status = error;
      break;
    }
    if (stopping()) break;
    if (got == 0) continue;
    connection->ring.put(connection->read_buffer, static_cast<std::uint32_t>(got));
    if (stopping()) break;
    host::event_set(connection->data_event);
  }
  connection->reader_status.store(reader_status);
  connection->reader_ended.store(true);
  host::event_set(connection->data_event);
  return reader_status;
}

}  // namespace

void reader_release(Connection* connection) {
  std::free(connection->read_buffer);
  connection->read_buffer = nullptr;
  connection->ring.release();
  host::event_destroy(connection->data_event);
  host::event_destroy(connection->space_event);
  connection->data_event = nullptr;
  connection->space_event = nullptr;
}

std::uint32_t reader_start(Connection* connection) {
  if (connection->reader != nullptr) return status::kReaderExists;
  if (connection->read_buffer == nullptr)
    connection->read_buffer = static_cast<std::uint8_t*>(std::malloc(connection->read_size));
  if (connection->read_buffer == nullptr || (!connection->ring.allocated() && !connection->ring.allocate())) {
    reader_release(connection);
    return status::kNoMemory;
  }
  connection->ring.drop_unread();
  if (connection->data_event == nullptr)
    connection->data_event = host::event_create(host::EventReset::kAutomatic, false);
  if (connection->space_event == nullptr)
    connection->space_event = host::event_create(host::EventReset::kAutomatic, false);
  if (connection->data_event == nullptr || connection->space_event == nullptr) {
    std::uint32_t error = host::last_error();
    reader_release(connection);
    return error;
  }
  host::event_reset(connection->data_event);
  host::event_reset(connection->space_event);
  connection->stop_request.store(false);
  connection->reader_status.store(0);
  connection->reader_ended.store(false);
  connection->reader = host::thread_create(read_port, connection, host::ThreadPriority::kHighest,
                                           &connection->reader_id);
  if (connection->reader == nullptr) {
    std::uint32_t error = host::last_error();
    reader_release(connection);
    return error;
  }
  return 0;
}

std::uint32_t reader_stop(Connection* connection) {
  connection->stop_request.store(true);
  host::event_set(connection->space_event);
  // Breaks a read waiting on the port and drops what the device holds.
  host::serial_purge(connection->device, host::kPurgeRxAbort | host::kPurgeRxClear);
  std::uint32_t result = 0;
  if (!host::thread_wait(connection->reader, kStopWait, nullptr)) {
    result = status::kReaderTerminated;
    host::serial_purge(connection->device, host::kPurgeRxAbort);
  }
  host::thread_close(connection->reader);
  connection->reader = nullptr;
  connection->reader_id = host::kNoThread;
  connection->stop_request.store(false);
  connection->ring.drop_unread();
  return result;
}

std::uint32_t wait_for_data(Connection* connection) {
  if (!connection->ring.empty()) {
    host::event_reset(connection->data_event);
    return 0;
  }
  reader_has_room(connection);
  for (;;) {
    if (!connection->ring.empty()) return 0;
    if (connection->reader_ended.load()) {
      if (!connection->ring.empty()) return 0;
      std::uint32_t ended_with = connection->reader_status.load();
      return ended_with != 0 ? ended_with : host::win32_error::kInvalidHandle;
    }
    host::event_wait(connection->data_event, kDataWaitSlice);
  }
}

void reader_has_room(Connection* connection) { host::event_set(connection->space_event); }

}  // namespace zandor::serial
