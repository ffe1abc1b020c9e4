// Connecting and releasing ports, their line settings, time-outs, control
// functions and purges.
#include <new>

#include "host/errors.h"
#include "qelvmdd/serial_ports.h"
#include "serial/connection.h"
#include "serial/reader.h"

namespace zandor::serial {
namespace {

constexpr std::uint32_t kReadInterval = 100;
constexpr std::uint32_t kWriteConstant = 1000;
// Below this speed a line runs with two stop bits.
constexpr std::int32_t kTwoStopBitsBelow = 300;

std::uint32_t failure() { return host::last_error(); }

// The reader's resources are reached through the connection, so they go before the object itself.
void free_connection(Connection* connection) {
  reader_release(connection);
  delete connection;
}

// Opens and purges the device, then enters the connection in the table, then sets the time-outs.
// Each failure undoes the steps already taken, so an error leaves neither an open device nor a
// table entry. A port connected by any thread is refused with 87. No reader starts here; the first
// transfer starts it.
std::uint32_t connect(const std::int32_t* port, const std::int32_t* options) {
  if (port == nullptr || *port < 0 || connection_exists(*port)) return status::kInvalidArgument;
  host::SerialPort* device = nullptr;
  if (!host::serial_open(static_cast<std::uint32_t>(*port), &device)) return failure();
  if (!host::serial_purge(device, host::kPurgeAll)) {
    // Read before the close, which could replace the system's last error with its own.
    std::uint32_t error = failure();
    host::serial_close(device);
    return error;
  }
  auto* connection = new (std::nothrow) Connection;
  if (connection == nullptr) {
    host::serial_close(device);
    return status::kNoMemory;
  }
  connection->port = *port;
  connection->device = device;
  // Set before connection_add, because lookups compare the owner as soon as the entry is in the
  // table.
  connection->owner = host::current_thread_id();
  // An options value of 0 means the defaults, the same as a missing argument, so a connection
  // cannot be made with all options off.
  if (options != nullptr && *options != 0) connection->options = static_cast<std::uint32_t>(*options);
  // The check at the top held no claim on the port: if two threads both pass it, the table admits
  // one and the other gets 8 here.
  if (std::uint32_t added = connection_add(connection); added != 0) {
    host::serial_close(device);
    delete connection;
    return added;
  }
  host::SerialTimeouts timeouts;
  host::serial_get_timeouts(device, &timeouts);
  // The read totals come from the connection's own fields, 0 and 200 for a new one; the write
  // totals are fixed at 0 and 1000.
  timeouts.read_interval = kReadInterval;
  timeouts.read_total_multiplier = connection->read_multiplier;
  timeouts.read_total_constant = connection->read_constant;
  timeouts.write_total_multiplier = 0;
  timeouts.write_total_constant = kWriteConstant;
  if (!host::serial_set_timeouts(device, timeouts)) {
    std::uint32_t error = failure();
    // Taken out of the table before it is freed, so that no lookup can reach a dead connection.
    connection_remove(connection);
    host::serial_close(device);
    free_connection(connection);
    return error;
  }
  return 0;
}

// Every step is taken whatever the one before gave, and the connection is
// gone in any case; a failure to stop the reader or to close the device is
// returned.  A purge that fails (on a line that hung up) changes nothing.
std::uint32_t release(const std::int32_t* port) {
  Connection* connection;
  if (std::uint32_t found = connection_find(port, &connection); found != 0) return found;
  // The reader is stopped while the device is still open. Its failure takes precedence: a later
  // close error is returned only when this result is 0.
  std::uint32_t result = connection->reader != nullptr ? reader_stop(connection) : 0;
  host::serial_purge(connection->device, host::kPurgeAll);
  if (!host::serial_close(connection->device) && result == 0) result = failure();
  // Needs the connection's port number to find the entry, so it comes before the free.
  connection_remove(connection);
  free_connection(connection);
  return result;
}

// Stores an optional result; a null `out` means the caller does not want it. Both parameters
// deduce T, so callers convert the value to the exact type of the output.
template <class T>
void put(T* out, T value) {
  if (out != nullptr) *out = value;
}

std::uint32_t get_state(const std::int32_t* port, std::int32_t* baud, std::int32_t* parity,
                        std::int32_t* data_bits, std::int32_t* stop_bits) {
  Connection* connection;
  if (std::uint32_t found = connection_find(port, &connection); found != 0) return found;
  host::SerialSettings settings;
  if (!host::serial_get_state(connection->device, &settings)) return failure();
  put(baud, static_cast<std::int32_t>(settings.baud_rate));
  // With parity checking off the result is 0, whatever parity value the settings still hold.
  put(parity, settings.parity_check ? std::int32_t{settings.parity} : 0);
  put(data_bits, std::int32_t{settings.byte_size});
  put(stop_bits, std::int32_t{settings.stop_bits});
  return 0;
}

// Reads the current settings, changes those whose arguments are given and writes the whole set
// back, so a null argument keeps its setting. Refused with 1 while a reader thread exists.
std::uint32_t set_state(const std::int32_t* port, const std::int32_t* baud, const std::int32_t* parity,
                        const std::uint8_t* data_bits, const std::uint8_t* stop_bits) {
  Connection* connection;
  if (std::uint32_t found = connection_find(port, &connection); found != 0) return found;
  if (connection->reader != nullptr) return status::kNotNow;
  host::SerialSettings settings;
  if (!host::serial_get_state(connection->device, &settings)) return failure();
  if (data_bits != nullptr) settings.byte_size = *data_bits;
  if (stop_bits != nullptr) settings.stop_bits = *stop_bits;
  if (baud != nullptr) {
    settings.baud_rate = static_cast<std::uint32_t>(*baud);
    // Comes after the stop_bits argument and overrides it: baud 110 gets two stop bits whatever
    // was asked, while 300 leaves the choice alone.
    if (*baud < kTwoStopBitsBelow) settings.stop_bits = host::kTwoStopBits;
  }
  if (parity != nullptr) {
    // Refused before anything is written, so the baud rate and bit counts given in the same call
    // do not take effect either.
    if (*parity < 0 || *parity > host::kSpaceParity) return status::kInvalidArgument;
    settings.parity = static_cast<std::uint8_t>(*parity);
    // Parity 0 also switches checking off, which get_state reports as 0 again.
    settings.parity_check = *parity != 0;
  }
  return host::serial_set_state(connection->device, settings) ? 0 : failure();
}

// Unlike set_timeouts, this works while a reader exists. The read totals are not reported.
std::uint32_t get_timeouts(const std::int32_t* port, std::int32_t* read_interval, std::int32_t* write_multiplier,
                           std::int32_t* write_constant) {
  Connection* connection;
  if (std::uint32_t found = connection_find(port, &connection); found != 0) return found;
  host::SerialTimeouts timeouts;
  if (!host::serial_get_timeouts(connection->device, &timeouts)) return failure();
  put(read_interval, static_cast<std::int32_t>(timeouts.read_interval));
  put(write_multiplier, static_cast<std::int32_t>(timeouts.write_total_multiplier));
  put(write_constant, static_cast<std::int32_t>(timeouts.write_total_constant));
  return 0;
}

// Changes only the given values and writes the rest back as read, so the read totals set by
// connect() are kept. Refused with 1 while a reader thread exists.
std::uint32_t set_timeouts(const std::int32_t* port, const std::int32_t* read_interval,
                           const std::int32_t* write_multiplier, const std::int32_t* write_constant) {
  Connection* connection;
  if (std::uint32_t found = connection_find(port, &connection); found != 0) return found;
  if (connection->reader != nullptr) return status::kNotNow;
  host::SerialTimeouts timeouts;
  if (!host::serial_get_timeouts(connection->device, &timeouts)) return failure();
  // The conversion keeps the bits: -1 is stored as 4294967295, and get_timeouts turns it back into
  // -1.
  if (read_interval != nullptr) timeouts.read_interval = static_cast<std::uint32_t>(*read_interval);
  if (write_multiplier != nullptr) timeouts.write_total_multiplier = static_cast<std::uint32_t>(*write_multiplier);
  if (write_constant != nullptr) timeouts.write_total_constant = static_cast<std::uint32_t>(*write_constant);
  return host::serial_set_timeouts(connection->device, timeouts) ? 0 : failure();
}

// SPECIAL_FUNC and PURGE: a host call with one required argument.
template <bool (*apply)(host::SerialPort*, std::uint32_t)>
std::uint32_t with_argument(const std::int32_t* port, const std::int32_t* argument) {
  Connection* connection;
  if (std::uint32_t found = connection_find(port, &connection); found != 0) return found;
  // Tested after the lookup, so a bad port gives 87 even when the argument is missing too. A
  // reader thread does not prevent the call.
  if (argument == nullptr) return status::kNotNow;
  return apply(connection->device, static_cast<std::uint32_t>(*argument)) ? 0 : failure();
}

}  // namespace
}  // namespace zandor::serial

using namespace zandor::serial;

// The calling thread becomes the owner: the other calls on this port must come from it, or they
// return 87.
int32_t SPORT_CONNECT(const int32_t* port, const int32_t* options) {
  return static_cast<int32_t>(connect(port, options));
}

int32_t SPORT_RELEASE(const int32_t* port) { return static_cast<int32_t>(release(port)); }

// The connection keeps the device: SPORT_RELEASE closes it, so the handle is of use only until
// then. A null `handle` still returns 0.
int32_t SPORT_GET_HANDLE(const int32_t* port, intptr_t* handle) {
  Connection* connection;
  if (std::uint32_t found = connection_find(port, &connection); found != 0) return static_cast<int32_t>(found);
  put(handle, static_cast<intptr_t>(zandor::host::serial_handle(connection->device)));
  return 0;
}

// All four results are 32-bit, although SPORT_SET_STATE takes data_bits and stop_bits as single
// bytes; variables cannot be shared between the two calls without conversion.
int32_t SPORT_GET_STATE(const int32_t* port, int32_t* baud, int32_t* parity, int32_t* data_bits,
                        int32_t* stop_bits) {
  return static_cast<int32_t>(get_state(port, baud, parity, data_bits, stop_bits));
}

int32_t SPORT_SET_STATE(const int32_t* port, const int32_t* baud, const int32_t* parity, const uint8_t* data_bits,
                        const uint8_t* stop_bits) {
  return static_cast<int32_t>(set_state(port, baud, parity, data_bits, stop_bits));
}

int32_t SPORT_GET_TIMEOUTS(const int32_t* port, int32_t* read_interval, int32_t* write_multiplier,
                           int32_t* write_constant) {
  return static_cast<int32_t>(get_timeouts(port, read_interval, write_multiplier, write_constant));
}

int32_t SPORT_SET_TIMEOUTS(const int32_t* port, const int32_t* read_interval, const int32_t* write_multiplier,
                           const int32_t* write_constant) {
  return static_cast<int32_t>(set_timeouts(port, read_interval, write_multiplier, write_constant));
}

int32_t SPORT_SPECIAL_FUNC(const int32_t* port, const int32_t* function) {
  return static_cast<int32_t>(with_argument<zandor::host::serial_escape>(port, function));
}

// Acts on the device alone: bytes the reader has already put in the input ring stay there for
// later reads.
int32_t SPORT_PURGE(const int32_t* port, const int32_t* flags) {
  return static_cast<int32_t>(with_argument<zandor::host::serial_purge>(port, flags));
}
