// ByteSet: a membership set of byte values, built on the stack from a set
// string or from a caller's 32-byte mask.  It is held as one byte per value
// rather than one bit, so that a test is a single load.
#pragma once

#include <cstdint>

namespace zandor {

class ByteSet {
 public:
  // The bytes of `set`; a length of 0 or less gives the empty set.
  static ByteSet of(const std::uint8_t* set, std::int32_t length) {
    ByteSet result;
    for (std::int32_t i = 0; i < length; ++i) result.member_[set[i]] = 1;
    return result;
  }

  // A mask holds byte value c in bit (c & 7) of its byte c >> 3.
  static ByteSet from_mask(const std::uint8_t* mask) {
    ByteSet result;
    for (int c = 0; c < 256; ++c) result.member_[c] = (mask[c >> 3] >> (c & 7)) & 1;
    return result;
  }

  bool contains(std::uint8_t c) const { return member_[c] != 0; }
  // 1 for a member, 0 otherwise.
  std::uint8_t member(std::uint8_t c) const { return member_[c]; }

 private:
  std::uint8_t member_[256] = {};
};

}  // namespace zandor
