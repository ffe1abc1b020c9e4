// The reader thread of a connection: it reads the port into the connection's
// ring, and the data routines wait on it for input.
#pragma once

#include <cstdint>

#include "serial/connection.h"

namespace zandor::serial {

// Starts the reader: 0, 5 when one exists, 8 without memory for the buffers,
// or the system's error when no thread can be made.  The reader status
// starts at 0.
std::uint32_t reader_start(Connection* connection);

// Stops the reader and drops the unread bytes of the ring: 0, or 12 when it
// did not end within 10 seconds (it is then waited for, since a thread
// cannot be ended safely from outside).  The connection has no reader
// afterwards in every case.
std::uint32_t reader_stop(Connection* connection);

// Waits until the ring holds data: 0, or the status of a reader that has
// ended with the ring empty (6, invalid handle, for one that ended without
// an error).
std::uint32_t wait_for_data(Connection* connection);

// The caller has taken bytes: a reader waiting for room goes on.
void reader_has_room(Connection* connection);

// Frees the reader's buffers and events (the connection has no reader).
void reader_release(Connection* connection);

}  // namespace zandor::serial
