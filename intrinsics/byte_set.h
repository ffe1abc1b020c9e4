// ByteSet: a 256-bit membership set, one bit per byte value, built on the
// stack from a set string or from a caller's 32-byte mask.
#pragma once

#include <cstdint>

namespace zandor {

class ByteSet {
 public:
  // The bytes of `set`; a length of 0 or less gives the empty set.
  static ByteSet of(const std::uint8_t* set, std::int32_t length) {
    ByteSet result;
    for (std::int32_t i = 0; i < length; ++i) result.add(set[i]);
    return result;
  }

  // A mask holds byte value c in bit (c & 7) of its byte c >> 3.
  static ByteSet from_mask(const std::uint8_t* mask) {
    ByteSet result;
    for (int i = 0; i < 32; ++i)
      result.bits_[i >> 2] |= static_cast<std::uint32_t>(mask[i]) << (8 * (i & 3));
    return result;
  }

  bool contains(std::uint8_t c) const { return (bits_[c >> 5] >> (c & 31)) & 1U; }

 private:
  void add(std::uint8_t c) { bits_[c >> 5] |= 1U << (c & 31); }

  std::uint32_t bits_[8] = {};
};

}  // namespace zandor
