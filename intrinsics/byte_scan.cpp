#include "intrinsics/byte_scan.h"

#include <cstring>

#include "intrinsics/byte_block.h"

namespace zandor {

namespace {

// Sets of up to this many bytes are tested a block at a time, one comparison
// per set byte; larger sets one byte at a time through a ByteSet.
constexpr std::int32_t kBlockSetBytes = 4;

// The first byte that is (member) or is not (!member) one of the 1 to 4 bytes
// of `set`.
std::int32_t find_small_set(const std::uint8_t* s, std::int32_t length, const std::uint8_t* set,
                            std::int32_t set_length, bool member) {
  ByteBlock b[kBlockSetBytes];
  for (std::int32_t k = 0; k < kBlockSetBytes; ++k) b[k] = splat(set[k < set_length ? k : 0]);
  const std::uint32_t flip = member ? 0 : kFullBlock;
  return scan_blocks(
      length,
      [&](std::int32_t i) {
        ByteBlock x = load_block(s + i);
        return (equal_bytes(x, b[0]) | equal_bytes(x, b[1]) | equal_bytes(x, b[2]) |
                equal_bytes(x, b[3])) ^ flip;
      },
      [&](std::int32_t i) {
        bool in = false;
        for (std::int32_t k = 0; k < set_length; ++k) in |= s[i] == set[k];
        return in == member;
      });
}

}  // namespace

std::int32_t first_mismatch(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length) {
  std::int32_t at = scan_blocks(
      length,
      [&](std::int32_t i) { return equal_bytes(load_block(a + i), load_block(b + i)) ^ kFullBlock; },
      [&](std::int32_t i) { return a[i] != b[i]; });
  return at < 0 ? (length > 0 ? length : 0) : at;
}

std::int32_t find_byte(const std::uint8_t* s, std::int32_t length, std::uint8_t c) {
  if (length <= 0) return -1;
  const void* at = std::memchr(s, c, static_cast<std::size_t>(length));
  return at == nullptr ? -1 : static_cast<std::int32_t>(static_cast<const std::uint8_t*>(at) - s);
}

std::int32_t find_other_than(const std::uint8_t* s, std::int32_t length, std::uint8_t c) {
  const ByteBlock b = splat(c);
  return scan_blocks(
      length, [&](std::int32_t i) { return equal_bytes(load_block(s + i), b) ^ kFullBlock; },
      [&](std::int32_t i) { return s[i] != c; });
}

std::int32_t find_last_byte(const std::uint8_t* s, std::int32_t length, std::uint8_t c) {
  for (std::int32_t i = length - 1; i >= 0; --i)
    if (s[i] == c) return i;
  return -1;
}

std::int32_t find_in_set(const std::uint8_t* s, std::int32_t length, const std::uint8_t* set,
                         std::int32_t set_length) {
  if (set_length <= 0) return -1;
  if (set_length == 1) return find_byte(s, length, set[0]);
  if (set_length <= kBlockSetBytes) return find_small_set(s, length, set, set_length, true);
  return find_member(s, length, ByteSet::of(set, set_length));
}

std::int32_t find_not_in_set(const std::uint8_t* s, std::int32_t length, const std::uint8_t* set,
                             std::int32_t set_length) {
  if (set_length <= 0) return length > 0 ? 0 : -1;
  if (set_length == 1) return find_other_than(s, length, set[0]);
  if (set_length <= kBlockSetBytes) return find_small_set(s, length, set, set_length, false);
  return find_nonmember(s, length, ByteSet::of(set, set_length));
}

std::int32_t find_member(const std::uint8_t* s, std::int32_t length, const ByteSet& set) {
  for (std::int32_t i = 0; i < length; ++i)
    if (set.contains(s[i])) return i;
  return -1;
}

std::int32_t find_nonmember(const std::uint8_t* s, std::int32_t length, const ByteSet& set) {
  for (std::int32_t i = 0; i < length; ++i)
    if (!set.contains(s[i])) return i;
  return -1;
}

std::int32_t find_last_member(const std::uint8_t* s, std::int32_t length, const ByteSet& set) {
  for (std::int32_t i = length - 1; i >= 0; --i)
    if (set.contains(s[i])) return i;
  return -1;
}

std::int32_t find_last_nonmember(const std::uint8_t* s, std::int32_t length, const ByteSet& set) {
  for (std::int32_t i = length - 1; i >= 0; --i)
    if (!set.contains(s[i])) return i;
  return -1;
}

}  // namespace zandor
