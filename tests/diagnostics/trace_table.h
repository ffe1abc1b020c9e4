// Builds ".trace" section bytes for tests: records and line programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zandor::testing {

class TraceTable {
 public:
  TraceTable& op(std::uint8_t byte) {
    bytes_.push_back(byte);
    return *this;
  }
  TraceTable& u16(std::uint32_t value) { return op(value & 0xFF).op(value >> 8 & 0xFF); }
  TraceTable& u32(std::uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
  TraceTable& text(const std::string& name) {
    bytes_.insert(bytes_.end(), name.begin(), name.end());
    return *this;
  }
  // Operation 2: a new address and a routine name.
  TraceTable& set_address(std::uint32_t address, const std::string& name) {
    return op(2).op(0).u16(static_cast<std::uint32_t>(name.size())).u32(address).text(name);
  }
  // Operation 12: the same in the long form.
  TraceTable& set_address_long(std::uint32_t address, const std::string& name) {
    return op(12).op(0).u32(0).u16(static_cast<std::uint32_t>(name.size())).u32(address).text(name);
  }
  // Operation 3: the source file `skip` + 1 names on.
  TraceTable& select_file(std::uint32_t skip) { return op(3).u32(skip); }
  // A routine block of type 1 (start, length) or 11 (length, start).
  TraceTable& routine_block(std::uint8_t type, std::uint32_t start, std::uint32_t length,
                            const std::vector<std::string>& names, const TraceTable& program) {
    std::size_t size = 16 + program.bytes_.size();
    for (const std::string& name : names) size += 2 + name.size();
    std::uint32_t count = static_cast<std::uint32_t>(names.size());
    op(type).op(count & 0xFF).op(count >> 8 & 0xFF).op(count >> 16 & 0xFF);
    if (type == 1) u32(start).u32(length);
    else u32(length).u32(start);
    u32(static_cast<std::uint32_t>(size));
    for (const std::string& name : names) u16(static_cast<std::uint32_t>(name.size())).text(name);
    bytes_.insert(bytes_.end(), program.bytes_.begin(), program.bytes_.end());
    return *this;
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zandor::testing
