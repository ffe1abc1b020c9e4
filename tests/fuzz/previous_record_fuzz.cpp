// Any file contents walked back record by record from their end, as
// BACKSPACE walks them: every step lands at or before where it started and
// inside the file, the window never leaves the unit's buffer, and framing
// that leads nowhere ends in a condition.
//
// Input: byte 0 the record layout, byte 1 option bits, byte 2 the buffer
// allocation, byte 3 the record size; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host.h"
#include "tests/fuzz/scratch_file.h"
#include "io/units/lub.h"
#include "io/units/positioning.h"
#include "runtime/memory.h"

namespace {

using namespace zandor;

struct Layout {
  std::uint8_t record_type;
  StructureKind structure;
};

constexpr Layout kLayouts[] = {
    {record_type::kFixed, StructureKind::kUnformattedSequential},
    {record_type::kVariable, StructureKind::kUnformattedSequential},
    {record_type::kSegmented, StructureKind::kUnformattedSequential},
    {record_type::kStream, StructureKind::kFormattedSequential},
    {record_type::kStream, StructureKind::kBinarySequential},
    {record_type::kStream, StructureKind::kUnformattedBinaryCompatible},
    {record_type::kStreamLf, StructureKind::kFormattedSequential},
    {record_type::kStreamCr, StructureKind::kFormattedSequential},
};

namespace option {
constexpr std::uint8_t kBigEndian = 1;
constexpr std::uint8_t kListCarriageControl = 2;
constexpr std::uint8_t kReclDefaulted = 4;
}  // namespace option

host::Handle scratch_file() { return fuzz::scratch_file("previous_record_fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint8_t options = data[1];
  host::Handle file = scratch_file();
  if (!host::file_seek(file, 0, host::SeekFrom::kStart, nullptr) || !host::file_truncate(file) ||
      !host::file_write(file, data + 4, size - 4))
    __builtin_trap();

  const Layout& layout = kLayouts[data[0] % (sizeof kLayouts / sizeof kLayouts[0])];
  LUB lub;
  lub.handle = file;
  lub.record_type = layout.record_type;
  lub.structure = layout.structure;
  lub.attr1 = attr1::kConnected | attr1::kOnDisk | attr1::kSequential;
  if (options & option::kReclDefaulted) lub.attr1 |= attr1::kReclDefaulted;
  if (options & option::kBigEndian) lub.attr2 |= attr2::kBigEndian;
  lub.carriage_control = (options & option::kListCarriageControl) ? carriage_control::kList : carriage_control::kNone;
  lub.buffer_allocation = 4 + data[2];
  lub.record_size = data[3];
  if (allocate(lub.buffer_allocation, &lub.buffer_start)) return 0;

  std::int64_t position = static_cast<std::int64_t>(size - 4);
  for (int step = 0; step < 1024 && position > 0; ++step) {
    std::int64_t start = -1;
    if (find_previous_record(lub, position, &start) != kSuccess) break;
    if (start < 0 || start > position) __builtin_trap();
    if (start == position) break;
    position = start;
  }
  release(lub.buffer_start);
  return 0;
}
