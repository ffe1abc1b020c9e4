// The connection table: direct entries for ports 0 to 255 and a list of up
// to 128 higher ports, under one lock made on first use.
#include <cstddef>

#include "serial/connection.h"

namespace zandor::serial {

namespace {

constexpr std::int32_t kDirectPorts = 256;
constexpr std::size_t kListedPorts = 128;

struct Table {
  Connection* direct[kDirectPorts] = {};
  Connection* listed[kListedPorts] = {};
  std::size_t listed_count = 0;
};
Table table;

// Made once, by whichever thread asks first; a null result is kept and not retried.
host::Mutex* table_lock() {
  static host::Mutex* const lock = host::mutex_create();
  return lock;
}

// Holds the table lock for a scope. With a null lock it does nothing: connection_add then refuses
// every entry, so the table stays empty and lookups find nothing.
class TableGuard {
 public:
  TableGuard() : lock_(table_lock()) {
    if (lock_ != nullptr) host::mutex_lock(lock_);
  }
  ~TableGuard() {
    if (lock_ != nullptr) host::mutex_unlock(lock_);
  }
  TableGuard(const TableGuard&) = delete;
  TableGuard& operator=(const TableGuard&) = delete;

 private:
  host::Mutex* lock_;
};

// Under the lock: the slot that holds the port's connection, or null.
Connection** slot_of(std::int32_t port) {
  // The port must not be negative, as it indexes the array unchecked. Port 255 has a direct entry;
  // 256 is searched for in the list.
  if (port < kDirectPorts) return table.direct[port] ? &table.direct[port] : nullptr;
  for (std::size_t i = 0; i < table.listed_count; ++i)
    if (table.listed[i]->port == port) return &table.listed[i];
  return nullptr;
}

}  // namespace

std::uint32_t connection_find(const std::int32_t* port, Connection** connection) {
  *connection = nullptr;
  if (port == nullptr || *port < 0) return status::kInvalidArgument;
  TableGuard guard;
  Connection** slot = slot_of(*port);
  // Another thread's connection counts as missing. Release goes through this check too, so the
  // owner can use the pointer after the lock is dropped.
  if (slot == nullptr || (*slot)->owner != host::current_thread_id()) return status::kInvalidArgument;
  *connection = *slot;
  return 0;
}

bool connection_exists(std::int32_t port) {
  TableGuard guard;
  return slot_of(port) != nullptr;
}

std::uint32_t connection_add(Connection* connection) {
  TableGuard guard;
  // Tested again because connect() looked under an earlier hold of the lock, and another thread
  // may have entered the port since.
  if (table_lock() == nullptr || slot_of(connection->port) != nullptr) return status::kNoMemory;
  if (connection->port < kDirectPorts) {
    table.direct[connection->port] = connection;
    return 0;
  }
  if (table.listed_count == kListedPorts) return status::kNoMemory;
  table.listed[table.listed_count++] = connection;
  return 0;
}

void connection_remove(const Connection* connection) {
  TableGuard guard;
  Connection** slot = slot_of(connection->port);
  if (slot == nullptr || *slot != connection) return;
  if (connection->port < kDirectPorts) {
    *slot = nullptr;
    return;
  }
  *slot = table.listed[--table.listed_count];
  // The last entry fills the gap, so order is not kept: removing 300 from 300, 301, 302 leaves
  // 302, 301.
  table.listed[table.listed_count] = nullptr;
}

}  // namespace zandor::serial
