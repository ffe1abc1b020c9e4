// Record writers and the filling of I/O message inserts on arbitrary input:
// the unit's settings, line state and record come from the fuzzer's bytes,
// the file is the null device.  Nothing may be read or written outside the
// record buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "diagnostics/unit_message.h"
#include "host/host.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/record_buffer.h"
#include "io/units/record_output.h"

namespace {

using namespace zandor;

// Drives the record writers and fill_unit_message from fuzzer bytes. The low bit of the first byte
// picks the branch: write_one_record sets up a LUB over a small heap buffer, puts a record in it
// and calls one writer, while fill_message uses the remaining bytes as a format. Input is passed
// by reference, so every draw advances the same stream and the order of the draws decides what a
// saved input means. No result is compared here; a bad access shows only as a crash or through a
// memory checker.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return size_ > 0 ? (--size_, *data_++) : 0; }
  bool flag() { return (byte() & 1) != 0; }
  const std::uint8_t* rest() const { return data_; }
  std::size_t left() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

host::Handle null_device() {
  // Opened on the first call and kept for the later inputs of the process.
  static host::Handle handle = [] {
    host::FileOpenRequest request;
    request.path = "/dev/null";
    request.creation = host::FileCreation::kOpenExisting;
    host::Handle opened = host::kInvalidHandle;
    host::file_open(request, &opened);
    return opened;
  }();
  return handle;
}

// Record types every writer frames (the others are reported and end the
// program, which a fuzzer cannot run past).
constexpr std::uint8_t kFormattedTypes[] = {record_type::kFixed, record_type::kVariable, record_type::kStream,
                                            record_type::kStreamLf, record_type::kStreamCr};
constexpr std::uint8_t kUnformattedTypes[] = {record_type::kFixed,  record_type::kVariable, record_type::kSegmented,
                                              record_type::kStream, record_type::kStreamLf, record_type::kStreamCr};

void write_one_record(Input& in) {
  std::uint8_t writer = in.byte() % 3;
  // Allocation is 6 to 69 bytes and the record size 1 up to the allocation. Bytes 70 and 30 give 6
  // + 70 % 64 = 12 and 1 + 30 % 12 = 7.
  std::uint32_t allocation = 6 + in.byte() % 64;
  std::uint32_t record_size = 1 + in.byte() % allocation;
  // The divisors 6 and 5 are the lengths of the two tables and must change with them. Only writer
  // 1 can get a segmented record.
  std::uint8_t type = writer == 1 ? kUnformattedTypes[in.byte() % 6] : kFormattedTypes[in.byte() % 5];

  FileShare share;
  share.line_open_after_cr = in.flag();
  share.line_open_without_cr = in.flag();
  share.record_pending = in.flag();
  share.pending_shown = in.flag();

  LUB lub;
  lub.handle = null_device();
  lub.record_type = type;
  lub.carriage_control = in.byte() % 4;
  lub.structure = in.flag() ? StructureKind::kTerminal : StructureKind::kUnformattedSequential;
  lub.record_size = record_size;
  lub.buffer_allocation = allocation;
  lub.record_number = 1 + in.byte() % 4;
  lub.attr1 = attr1::kConnected | (in.flag() ? attr1::kFormatted : attr1::kUnformatted) |
              (in.flag() ? attr1::kDirect : attr1::kSequential) | (in.flag() ? attr1::kReclDefaulted : 0) |
              (in.flag() ? attr1::kCutAtNextWrite : 0);
  // One byte carries seven options. Bit 16 is used twice: it sets kBuffered here and lets records
  // be held below.
  std::uint8_t bits = in.byte();
  lub.attr2 = ((bits & 1) ? attr2::kCompatibility : 0) | ((bits & 2) ? attr2::kStandardSemantics : 0) |
              ((bits & 4) ? attr2::kNoAdvance : 0) | ((bits & 8) ? attr2::kBigEndian : 0);
  lub.attr3 = (bits & 16) ? attr3::kBuffered : 0;
  lub.attr4 = (bits & 32) ? attr4::kMorePartsFollow : 0;
  lub.record_parts_written = (bits & 64) ? 1 : 0;
  if (lub.formatted()) lub.file_share = &share;

  lub.buffer_start = static_cast<char*>(std::calloc(allocation, 1));
  if (lub.buffer_start == nullptr) return;
  // Records held before this one, then the record up to its limit.
  std::uint32_t held = (bits & 16) ? in.byte() % (allocation / 2 + 1) : 0;
  // Up to half the allocation counts as held. The held bytes keep the zeros from calloc, and
  // held_end and the flag are set together.
  if (held != 0) {
    lub.held_end = lub.buffer_start + held;
    lub.attr1 |= attr1::kHoldingRecords;
  }
  std::uint32_t room = allocation - held;
  // The length may pass the record limit but not the room. With 12 bytes allocated, 4 held and a
  // record size of 3, the room is 8: current can end 8 bytes in while record_limit stays at 3.
  std::uint32_t length = in.byte() % (room + 1);
  // Up to room bytes are stored from here, which fits only if the start lies no more than held
  // bytes into the buffer.
  char* start = record_start(lub);
  for (std::uint32_t i = 0; i < length; ++i) start[i] = static_cast<char>(in.byte());
  lub.current = start + length;
  lub.record_limit = start + (record_size < room ? record_size : room);
  if (in.flag()) lub.high_water = lub.current;

  switch (writer) {
    case 0: write_formatted_record(lub); break;
    case 1: write_unformatted_record(lub); break;
    default:
      // The direct writer gets a unit that holds no records, so the state set above is undone
      // first.
      lub.held_end = nullptr;
      lub.attr1 &= ~attr1::kHoldingRecords;
      write_direct_record(lub);
      break;
  }
  std::free(lub.buffer_start);
}

void fill_message(Input& in) {
  char format[128];
  // At most 127 bytes are taken, which leaves one for the terminator.
  std::size_t length = in.left() < sizeof format - 1 ? in.left() : sizeof format - 1;
  std::memcpy(format, in.rest(), length);
  format[length] = '\0';
  char out[64];
  // The output size runs from 1 to 64 and so stays within out: a length of 64 gives 1, and 127
  // gives 64.
  fill_unit_message(format, -12345, "name.dat", out, 1 + length % sizeof out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  if (in.flag()) write_one_record(in);
  else fill_message(in);
  return 0;
}
