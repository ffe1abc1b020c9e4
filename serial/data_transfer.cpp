// Data and lines through a connected port: writes go straight to the port,
// reads and peeks take from the ring that the reader thread fills.
#include <cstring>

#include "host/errors.h"
#include "qelvmdd/serial_ports.h"
#include "serial/connection.h"
#include "serial/reader.h"

namespace zandor::serial {
namespace {

// Looks up the connection and starts its reader when none runs.
std::uint32_t begin_transfer(const std::int32_t* port, Connection** connection) {
  if (std::uint32_t found = connection_find(port, connection); found != 0) return found;
  return (*connection)->reader == nullptr ? reader_start(*connection) : 0;
}

// The bytes a write sends: the count when given and not 0, else the text
// less its trailing blanks.  A count below 0 or beyond the text is refused.
std::uint32_t bytes_to_write(const char* text, std::int32_t length, const std::int32_t* count, std::size_t* size) {
  if (length < 0) return status::kInvalidArgument;
  if (count != nullptr && *count != 0) {
    if (*count < 0 || *count > length) return status::kInvalidArgument;
    *size = static_cast<std::size_t>(*count);
    return 0;
  }
  std::size_t end = static_cast<std::size_t>(length);
  while (end > 0 && text[end - 1] == ' ') --end;
  *size = end;
  return 0;
}

std::uint32_t write_bytes(Connection* connection, const void* bytes, std::size_t size, std::size_t* written) {
  *written = 0;
  if (size == 0) return 0;
  if (!host::serial_write(connection->device, bytes, size, written)) return host::last_error();
  return *written < size ? status::kShortWrite : 0;
}

// WRITE_DATA, and WRITE_LINE with its line end after the text.
std::uint32_t write_text(const std::int32_t* port, const char* text, std::int32_t length, std::int32_t* count,
                         bool line) {
  std::size_t size;
  if (std::uint32_t checked = bytes_to_write(text, length, count, &size); checked != 0) return checked;
  Connection* connection;
  if (std::uint32_t begun = begin_transfer(port, &connection); begun != 0) return begun;
  std::size_t written = 0;
  std::uint32_t result = write_bytes(connection, text, size, &written);
  if (line && result == 0) {
    std::uint8_t line_end[2];
    std::size_t end_size = 0;
    if (connection->options & kWriteCarriageReturn) line_end[end_size++] = kCarriageReturn;
    if (connection->options & kWriteLineFeed) line_end[end_size++] = kLineFeed;
    std::size_t end_written = 0;
    result = write_bytes(connection, line_end, end_size, &end_written);
    written += end_written;
  }
  if (count != nullptr) *count = static_cast<std::int32_t>(written);
  return result;
}

// A read's end: the count of the bytes kept, blanks after them.
void finish_read(char* buffer, std::int32_t length, std::int32_t kept, std::int32_t* count) {
  if (count != nullptr) *count = kept;
  std::memset(buffer + kept, ' ', static_cast<std::size_t>(length - kept));
}

// The checks every read and peek makes first: the connection with a reader
// whose status is 0.
std::uint32_t begin_input(const std::int32_t* port, Connection** connection) {
  if (std::uint32_t begun = begin_transfer(port, connection); begun != 0) return begun;
  return (*connection)->reader_status.load();
}

std::uint32_t read_data(const std::int32_t* port, char* buffer, std::int32_t length, std::int32_t* count) {
  if (length < 0) return status::kInvalidArgument;
  Connection* connection;
  if (std::uint32_t begun = begin_input(port, &connection); begun != 0) return begun;
  if (std::uint32_t waited = wait_for_data(connection); waited != 0) return waited;
  std::int32_t taken = 0, kept = 0;
  std::uint8_t byte;
  while (taken < length && connection->ring.take(&byte)) {
    ++taken;
    if (keeps(byte, connection->options)) buffer[kept++] = static_cast<char>(byte);
  }
  reader_has_room(connection);
  finish_read(buffer, length, kept, count);
  return 0;
}

// Bytes taken before a failure of the line are stored and counted, and the
// failure is returned.
std::uint32_t read_line(const std::int32_t* port, char* buffer, std::int32_t length, std::int32_t* count) {
  if (length < 0) return status::kInvalidArgument;
  Connection* connection;
  if (std::uint32_t begun = begin_input(port, &connection); begun != 0) return begun;
  std::uint32_t result = wait_for_data(connection);
  if (result != 0) return result;
  std::int32_t taken = 0, kept = 0;
  while (taken < length) {
    std::uint8_t byte;
    if (!connection->ring.take(&byte)) {
      result = wait_for_data(connection);
      if (result != 0) break;
      continue;
    }
    ++taken;
    if (keeps(byte, connection->options)) buffer[kept++] = static_cast<char>(byte);
    bool line_ended = ends_line(byte, connection->previous_byte, connection->options);
    connection->previous_byte = byte;
    if (line_ended) break;
  }
  reader_has_room(connection);
  finish_read(buffer, length, kept, count);
  return result;
}

std::uint32_t peek(const std::int32_t* port, std::int32_t* present, std::int32_t* count, bool line) {
  Connection* connection;
  if (std::uint32_t begun = begin_input(port, &connection); begun != 0) return begun;
  const std::uint32_t options = connection->options;
  std::int32_t kept = 0;
  bool found = false;  // a byte, or for a line its end
  std::uint8_t previous = 0;
  connection->ring.scan([&](std::uint8_t byte) {
    if (keeps(byte, options)) ++kept;
    found = !line || ends_line(byte, previous, options);
    previous = byte;
    return !(line && found);
  });
  if (line && !found) kept = 0;
  if (present != nullptr) *present = found ? 1 : 0;
  if (count != nullptr) *count = kept;
  return 0;
}

std::uint32_t cancel_io(const std::int32_t* port) {
  Connection* connection;
  if (std::uint32_t found = connection_find(port, &connection); found != 0) return found;
  std::uint32_t result = connection->reader != nullptr ? reader_stop(connection) : 0;
  if (!host::serial_purge(connection->device, host::kPurgeAll) && result == 0) result = host::last_error();
  return result;
}

}  // namespace
}  // namespace zandor::serial

using namespace zandor::serial;

int32_t SPORT_WRITE_DATA(const int32_t* port, const char* buffer, qelvmdd_charlen length, int32_t* count) {
  return static_cast<int32_t>(write_text(port, buffer, length, count, false));
}

int32_t SPORT_WRITE_LINE(const int32_t* port, const char* buffer, qelvmdd_charlen length, int32_t* count) {
  return static_cast<int32_t>(write_text(port, buffer, length, count, true));
}

int32_t SPORT_READ_DATA(const int32_t* port, char* buffer, qelvmdd_charlen length, int32_t* count) {
  return static_cast<int32_t>(read_data(port, buffer, length, count));
}

int32_t SPORT_READ_LINE(const int32_t* port, char* buffer, qelvmdd_charlen length, int32_t* count) {
  return static_cast<int32_t>(read_line(port, buffer, length, count));
}

int32_t SPORT_PEEK_DATA(const int32_t* port, int32_t* present, int32_t* count) {
  return static_cast<int32_t>(peek(port, present, count, false));
}

int32_t SPORT_PEEK_LINE(const int32_t* port, int32_t* present, int32_t* count) {
  return static_cast<int32_t>(peek(port, present, count, true));
}

int32_t SPORT_CANCEL_IO(const int32_t* port) { return static_cast<int32_t>(cancel_io(port)); }
