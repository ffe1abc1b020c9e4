// Any file contents read as records of each type: every record read lies
// inside the unit's buffer, the read-ahead never passes the allocation, and
// bad framing ends in a condition.
//
// Input: byte 0 the record type, byte 1 option bits, byte 2 the buffer
// allocation, byte 3 the record size; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host.h"
#include "tests/fuzz/scratch_file.h"
#include "io/units/lub.h"
#include "io/units/record_input.h"
#include "runtime/memory.h"

namespace {

using namespace zandor;

constexpr std::uint8_t kRecordTypes[] = {
    record_type::kFixed,  record_type::kVariable, record_type::kVariableAlias, record_type::kSegmented,
    record_type::kStream, record_type::kStreamLf, record_type::kStreamCr,
};

namespace option {
constexpr std::uint8_t kFormatted = 1;
constexpr std::uint8_t kBigEndian = 2;
constexpr std::uint8_t kCompatibility = 4;
constexpr std::uint8_t kDirect = 8;
constexpr std::uint8_t kRelativeMarkers = 16;
constexpr std::uint8_t kListCarriageControl = 32;
constexpr std::uint8_t kSkipRest = 64;
}  // namespace option

host::Handle scratch_file() { return fuzz::scratch_file("record_input_fuzz"); }

void check_inside(const LUB& lub) {
  const char* begin = lub.buffer_start;
  const char* end = begin + lub.buffer_allocation;
  if (lub.current < begin || lub.current > lub.record_limit || lub.record_limit > end) __builtin_trap();
  if (lub.read_ahead_start < begin || lub.read_ahead_start + lub.read_ahead_count > end) __builtin_trap();
  // Copy the record so that the sanitizer checks every byte of it.
  std::string record(lub.current, static_cast<std::size_t>(lub.record_limit - lub.current));
  if (record.size() > lub.buffer_allocation) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint8_t options = data[1];
  host::Handle file = scratch_file();
  if (!host::file_seek(file, 0, host::SeekFrom::kStart, nullptr) || !host::file_truncate(file) ||
      !host::file_write(file, data + 4, size - 4) || !host::file_seek(file, 0, host::SeekFrom::kStart, nullptr))
    __builtin_trap();

  LUB lub;
  lub.handle = file;
  lub.record_type = kRecordTypes[data[0] % sizeof kRecordTypes];
  lub.attr1 = attr1::kConnected | attr1::kOnDisk;
  lub.attr1 |= (options & option::kFormatted) ? attr1::kFormatted : attr1::kUnformatted;
  lub.attr1 |= (options & option::kDirect) ? attr1::kDirect : attr1::kSequential;
  if (options & option::kRelativeMarkers) {
    lub.attr1 |= attr1::kRecordMarkers;
    lub.organization = organization::kRelative;
  }
  if (options & option::kBigEndian) lub.attr2 |= attr2::kBigEndian;
  if (options & option::kCompatibility) lub.attr2 |= attr2::kCompatibility;
  lub.carriage_control = (options & option::kListCarriageControl) ? carriage_control::kList : carriage_control::kNone;
  lub.buffer_allocation = 4 + data[2];
  lub.record_size = 1 + data[3] % lub.buffer_allocation;
  if (allocate(lub.buffer_allocation, &lub.buffer_start)) return 0;
  lub.current = lub.buffer_start;
  lub.record_limit = lub.buffer_start + lub.record_size;
  lub.record_number = 1;

  for (int read = 0; read < 512; ++read) {
    ConditionCode result;
    if (options & option::kDirect) {
      lub.record_number = 1 + read;
      result = read_direct_record(lub);
    } else {
      if ((options & option::kSkipRest) && (read & 1)) lub.attr3 |= attr3::kUnformattedRecordOpen;
      std::int64_t before = lub.record_number;
      result = read_sequential_record(lub);
      // An end mark counts as a record and reading may go on past it.
      if (result == cond::kEndOfFileDuringRead && lub.record_number != before) continue;
    }
    if (result != kSuccess) break;
    check_inside(lub);
    if (unconsumed_input(lub) > lub.buffer_allocation) __builtin_trap();
    lub.current = lub.record_limit;
    ++lub.record_number;
  }
  release(lub.buffer_start);
  return 0;
}
