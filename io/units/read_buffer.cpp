/*
 * Serves a unit's input from one run of bytes that slides through the record buffer: refills
 * append at its tail, consumers advance its head, and compaction brings the head back so that the
 * tail gains room. Readers settle the run before their first refill. Refilling never compacts or
 * enlarges by itself; that is left to the caller.
 */
#include "io/units/read_buffer.h"

#include <cstring>

#include "io/units/lub.h"
#include "runtime/memory.h"

namespace zandor {

bool read_bytes(host::Handle handle, char* data, std::size_t length, std::size_t* count) {
  host::set_last_error(0);
  return host::file_read(handle, data, length, count);
}

void settle_read_ahead(LUB& lub) {
  // The flag stays set when the last byte is consumed, so it does not imply a count above 0.
  if (lub.attr1 & attr1::kReadAhead) return;
  lub.read_ahead_start = lub.buffer_start;
  lub.read_ahead_count = 0;
}

std::size_t read_ahead_room(const LUB& lub) {
  std::size_t used = static_cast<std::size_t>(lub.read_ahead_start - lub.buffer_start) + lub.read_ahead_count;
  return lub.buffer_allocation - used;
}

// The record pointers are not moved along, so a record lying before the run must be finished with:
// its bytes may be overwritten.
void compact_read_ahead(LUB& lub) {
  if (lub.read_ahead_start != lub.buffer_start && lub.read_ahead_count > 0)
    std::memmove(lub.buffer_start, lub.read_ahead_start, lub.read_ahead_count);
  lub.read_ahead_start = lub.buffer_start;
}

bool refill_read_ahead(LUB& lub, std::size_t ask, std::size_t* got) {
  std::size_t room = read_ahead_room(lub);
  if (ask > room) ask = room;
  if (!read_bytes(lub.handle, lub.read_ahead_start + lub.read_ahead_count, ask, got)) {
    lub.last_system_error = host::last_error();
    return false;
  }
  lub.read_ahead_count += static_cast<std::uint32_t>(*got);
  if (*got > 0) lub.attr1 |= attr1::kReadAhead;
  return true;
}

bool fill_read_ahead(LUB& lub, std::size_t needed) {
  while (lub.read_ahead_count < needed) {
    std::size_t room = read_ahead_room(lub);
    // A full buffer or the end of the file also gives true, so callers compare the count with
    // `needed` afterwards.
    if (room == 0) return true;
    std::size_t got = 0;
    if (!refill_read_ahead(lub, room, &got)) return false;
    if (got == 0) return true;
  }
  return true;
}

void consume_read_ahead(LUB& lub, std::size_t count) {
  // `count` may not exceed the unconsumed bytes, or the unsigned count wraps.
  lub.read_ahead_start += count;
  lub.read_ahead_count -= static_cast<std::uint32_t>(count);
}

ConditionCode resize_record_buffer(LUB& lub, std::uint32_t allocation) {
  if (allocation <= lub.buffer_allocation) return kSuccess;
  char* old_start = lub.buffer_start;
  std::uintptr_t old_begin = reinterpret_cast<std::uintptr_t>(old_start);
  std::uintptr_t old_end = old_begin + lub.buffer_allocation;
  char** pointers[] = {&lub.current,     &lub.held_end,   &lub.record_limit,
                       &lub.record_data, &lub.high_water, &lub.read_ahead_start};
  // Offsets are taken before the move: the old addresses mean nothing after it.
  std::ptrdiff_t offsets[sizeof pointers / sizeof pointers[0]];
  for (std::size_t i = 0; i < sizeof pointers / sizeof pointers[0]; ++i) {
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(*pointers[i]);
    // The end itself counts as inside, since a limit may stand just past the last byte. Null and
    // outside pointers get -1 and stay as they are.
    offsets[i] = *pointers[i] != nullptr && at >= old_begin && at <= old_end
                     ? static_cast<std::ptrdiff_t>(at - old_begin)
                     : -1;
  }
  char* block = old_start;
  if (ConditionCode failure = reallocate(allocation, &block)) return failure;
  lub.buffer_start = block;
  lub.buffer_allocation = allocation;
  for (std::size_t i = 0; i < sizeof pointers / sizeof pointers[0]; ++i)
    if (offsets[i] >= 0) *pointers[i] = block + offsets[i];
  return kSuccess;
}

}  // namespace zandor
