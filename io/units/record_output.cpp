#include "io/units/record_output.h"

#include "host/host.h"
#include "io/units/lub.h"

namespace zandor {

// Formatted record output arrives with the record writer; until then no
// record can be written, and callers get "not implemented".
ConditionCode write_formatted_record(LUB&) { return severe(2); }

namespace {

void mark_buffer_empty(LUB& lub) {
  lub.held_end = nullptr;
  lub.record_limit = lub.buffer_start + lub.record_size;
  lub.attr1 &= ~attr1::kHoldingRecords;
}

}  // namespace

// The held records, then the data; BUFFERED keeping of records and the
// widening of a write into the held records come with the record writer.
std::int32_t write_bytes(LUB* lub, const char* data, std::uint32_t length) {
  if (lub == nullptr) {
    host::Handle output = host::standard_handle(host::StandardHandle::kOutput);
    return host::file_write(output, data, length) ? 1 : -1;
  }
  bool written = true;
  if (lub->attr1 & attr1::kHoldingRecords) {
    written = host::file_write(lub->handle, lub->buffer_start,
                               static_cast<std::size_t>(lub->held_end - lub->buffer_start));
    mark_buffer_empty(*lub);
  }
  if (written && length > 0) written = host::file_write(lub->handle, data, length);
  return written ? 1 : -1;
}

}  // namespace zandor
