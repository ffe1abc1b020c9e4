// Fuzzes the ".trace" reader: the first four bytes are the program counter's
// offset, the rest the section.  The reader must stay inside the section
// (AddressSanitizer sees the copy's exact end), end its names within their
// fields and give empty names whenever it fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "diagnostics/trace_section.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool ends_in_field(const char* field) {
  return std::memchr(field, '\0', zandor::kTraceNameLimit + 1) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t pc = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
  std::vector<std::uint8_t> section(data + 4, data + size);
  zandor::TraceLocation location;
  std::memset(&location, 0x5A, sizeof location);
  bool found = zandor::find_trace_location(section.data(), section.size(), pc, &location);
  check(ends_in_field(location.routine) && ends_in_field(location.source));
  if (!found) check(location.routine[0] == '\0' && location.source[0] == '\0' && location.line == 0);
  zandor::incrementally_linked(section.data(), section.size());
  return 0;
}
