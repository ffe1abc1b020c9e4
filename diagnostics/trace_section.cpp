/*
 * Maps a code offset to a routine, source file and line by scanning a table of variable-length
 * records and interpreting one of them. find_trace_location steps from record to record until a
 * routine block's address range holds the offset, then hands that block to RoutineBlock. The
 * block's name list is checked first; its line program then updates an address and a line until
 * the address reaches the offset. Multi-byte reads go through Bytes, whose has must succeed before
 * a read at the same place. Names land in the caller's location during the run, so a failed run is
 * followed by a reset.
 */
#include "diagnostics/trace_section.h"

#include <algorithm>
#include <cstring>

namespace zandor {

namespace {

// Record types of the table.
constexpr std::uint8_t kFiller = 0;
constexpr std::uint8_t kRoutineBlock = 1;
constexpr std::uint8_t kSkipped = 10;
constexpr std::uint8_t kRoutineBlockSwapped = 11;
constexpr std::size_t kSkippedSize = 8;
constexpr std::size_t kBlockHeader = 16;
// A table this short holds no routine block.
constexpr std::size_t kSmallestTable = 16;

// Bounded little-endian reads within one record.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Testing at first keeps size_ - at from wrapping, and at + count is never formed. With size_
  // 16, at 12 and count 4 fit; at 13 they do not.
  bool has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
  std::uint32_t u8(std::size_t at) const { return data_[at]; }
  std::uint32_t u16(std::size_t at) const { return data_[at] | u8(at + 1) << 8; }
  std::uint32_t u24(std::size_t at) const { return u16(at) | u8(at + 2) << 16; }
  std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
  const std::uint8_t* at(std::size_t offset) const { return data_ + offset; }
  std::size_t size() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// field must hold kTraceNameLimit + 1 bytes: a name of 300 is cut to 259 and the NUL goes to index
// 259.
void copy_name(const std::uint8_t* name, std::size_t length, char* field) {
  length = std::min(length, kTraceNameLimit);
  std::memcpy(field, name, length);
  field[length] = '\0';
}

// One routine block: its source-file names and its line program.
class RoutineBlock {
 public:
  RoutineBlock(Bytes block, std::uint32_t name_count) : block_(block), name_count_(name_count) {}

  // Walks the name list; false when it runs past the block.
  bool skip_names(std::size_t* program) const {
    std::size_t at = kBlockHeader;
    for (std::uint32_t i = 0; i < name_count_; ++i) {
      // The length is read only after its own two bytes are known to fit. An entry of length 5
      // takes 7 bytes.
      if (!block_.has(at, 2) || !block_.has(at + 2, block_.u16(at))) return false;
      at += 2 + block_.u16(at);
    }
    *program = at;
    return true;
  }

  // The name at `index` of the list, already known to fit.
  void name(std::uint32_t index, char* field) const {
    std::size_t at = kBlockHeader;
    for (std::uint32_t i = 0; i < index; ++i) at += 2 + block_.u16(at);
    copy_name(block_.at(at + 2), block_.u16(at), field);
  }

  bool run(std::uint32_t pc, TraceLocation* location) const {
    std::size_t at = 0;
    if (!skip_names(&at)) return false;
    // Wider than the 32-bit counter, so a large step cannot wrap the address back below pc.
    std::uint64_t address = 0;
    std::uint32_t line = 0;  // wraps as the compiler's signed steps do
    std::uint64_t next_name = 0;
    auto reached = [&](std::uint64_t step) {
      // Steps are stored less one: from 0x1000, a step of 4 gives 0x1005, and counters up to and
      // including 0x1005 stop here.
      address += 1 + step;
      return address >= pc;
    };
    auto stop = [&] {
      location->line = static_cast<std::int32_t>(line);
      return true;
    };
    while (at < block_.size()) {
      std::uint32_t op = block_.u8(at);
      // One opcode changes both line and address, the line first so that it covers the bytes
      // stepped over. 0x85 adds 1 to the line and 6 to the address; 0xC3 0xFE takes 2 from the
      // line and adds 4 to the address.
      if (op >= 0x80) {
        std::size_t length = op >= 0xC0 ? 2 : 1;
        if (!block_.has(at, length)) return false;
        line += op >= 0xC0 ? static_cast<std::uint32_t>(static_cast<std::int8_t>(block_.u8(at + 1))) : 1;
        at += length;
        if (reached(op & 0x3F)) return stop();
        continue;
      }
      switch (op) {
        case 0: at += 1; break;
        case 2:
        case 12: {
          // A new address, and a routine name when its length is not 0.
          std::size_t header = op == 2 ? 8 : 12;
          if (!block_.has(at, header)) return false;
          std::uint32_t length = block_.u16(at + (op == 2 ? 2 : 6));
          std::uint32_t start = block_.u32(at + (op == 2 ? 4 : 8));
          if (!block_.has(at + header, length) || start > pc) return false;
          address = start;
          if (length != 0) copy_name(block_.at(at + header), length, location->routine);
          at += header + length;
          break;
        }
        case 3: {
          // Selects the name k + 1 places after the one selected last.
          if (!block_.has(at, 5)) return false;
          // Summed in 64 bits so that a huge operand cannot wrap to a valid index. Operands 0 and
          // then 1 select names 0 and 2.
          std::uint64_t index = next_name + block_.u32(at + 1);
          if (index >= name_count_) return false;
          name(static_cast<std::uint32_t>(index), location->source);
          next_name = index + 1;
          at += 5;
          break;
        }
        case 4:
          if (!block_.has(at, 2)) return false;
          line += static_cast<std::uint32_t>(static_cast<std::int8_t>(block_.u8(at + 1)));
          at += 2;
          break;
        case 5:
          if (!block_.has(at, 3)) return false;
          line += static_cast<std::uint32_t>(static_cast<std::int16_t>(block_.u16(at + 1)));
          at += 3;
          break;
        case 6:
          if (!block_.has(at, 5)) return false;
          // Added modulo 2^32, so 0xFFFFFFFF moves back one line.
          line += block_.u32(at + 1);
          at += 5;
          break;
        case 7:
        case 8:
        case 9:
        case 13: {
          std::size_t width = op == 7 ? 1 : op == 8 ? 2 : 4;
          if (!block_.has(at, 1 + width)) return false;
          std::uint32_t step = width == 1 ? block_.u8(at + 1) : width == 2 ? block_.u16(at + 1) : block_.u32(at + 1);
          at += 1 + width;
          if (reached(step)) return stop();
          break;
        }
        case 10:
          if (!block_.has(at, 8)) return false;
          at += 8;
          break;
        default: return false;
      }
    }
    return false;  // the block ended before the counter was reached
  }

 private:
  Bytes block_;
  std::uint32_t name_count_;
};

}  // namespace

bool find_trace_location(const std::uint8_t* section, std::size_t size, std::uint32_t offset,
                         TraceLocation* location) {
  location->routine[0] = '\0';
  location->source[0] = '\0';
  location->line = 0;
  if (section == nullptr || size < kSmallestTable) return false;
  Bytes table(section, size);
  std::size_t at = 0;
  while (at < size) {
    std::uint8_t type = section[at];
    if (type == kFiller) {
      at += 1;
      continue;
    }
    if (type == kSkipped) {
      at += kSkippedSize;
      continue;
    }
    if (type != kRoutineBlock && type != kRoutineBlockSwapped) return false;
    if (!table.has(at, kBlockHeader)) return false;
    std::uint32_t length = table.u32(at + 12);
    // Requiring at least the header size also keeps the scan moving; a zero length would repeat
    // this record forever.
    if (length < kBlockHeader || !table.has(at, length)) return false;
    std::uint32_t start = table.u32(at + (type == kRoutineBlock ? 4 : 8));
    std::uint32_t code_length = table.u32(at + (type == kRoutineBlock ? 8 : 4));
    // Subtracting avoids a wrapped start + code_length. A start of 0x1000 and a length of 0x20
    // take in 0x101F but not 0x1020.
    if (offset >= start && offset - start < code_length) {
      RoutineBlock block(Bytes(section + at, length), table.u24(at + 1));
      if (block.run(offset, location)) return true;
      location->routine[0] = '\0';
      location->source[0] = '\0';
      location->line = 0;
      return false;
    }
    at += length;
  }
  return false;
}

// Empty or filler-only code gives false; the index is checked before each read.
bool incrementally_linked(const std::uint8_t* text, std::size_t size) {
  std::size_t at = 0;
  while (at < size && text[at] == 0xCC) ++at;
  return at < size && text[at] == 0xE9;
}

}  // namespace zandor
