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
  return scan_blocks(
      length,
      [&](std::int32_t i) {
        ByteBlock x = load_block(s + i);
        ByteBlock in = either(either(equal_bytes(x, b[0]), equal_bytes(x, b[1])),
                              either(equal_bytes(x, b[2]), equal_bytes(x, b[3])));
        return member ? in : neither(in);
      },
      [&](std::int32_t i) {
        bool in = false;
        for (std::int32_t k = 0; k < set_length; ++k) in |= s[i] == set[k];
        return in == member;
      });
}

// The first byte whose membership is `member`, four bytes per test on long
// strings.
template <bool member>
std::int32_t find_membership(const std::uint8_t* s, std::int32_t length, const ByteSet& set) {
  std::int32_t i = 0;
  for (; length - i >= 4; i += 4) {
    bool none_found = member ? (set.member(s[i]) | set.member(s[i + 1]) | set.member(s[i + 2]) |
                                set.member(s[i + 3])) == 0
                             : (set.member(s[i]) & set.member(s[i + 1]) & set.member(s[i + 2]) &
                                set.member(s[i + 3])) != 0;
    if (!none_found) break;
  }
  for (; i < length; ++i)
    if (set.contains(s[i]) == member) return i;
  return -1;
}

template <bool member>
std::int32_t find_last_membership(const std::uint8_t* s, std::int32_t length, const ByteSet& set) {
  for (std::int32_t i = length - 1; i >= 0; --i)
    if (set.contains(s[i]) == member) return i;
  return -1;
}

}  // namespace

std::int32_t locate_mismatch(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length) {
  std::int32_t at = scan_blocks(
      length,
      [&](std::int32_t i) { return neither(equal_bytes(load_block(a + i), load_block(b + i))); },
      [&](std::int32_t i) { return a[i] != b[i]; });
  return at < 0 ? length : at;
}

// memcmp passes equal bytes fastest; the chunk where it finds a difference
// is then searched for the first differing byte.  Chunks double in length,
// so that the search costs no more than the bytes already passed.
std::int32_t first_mismatch_long(const std::uint8_t* a, const std::uint8_t* b,
                                 std::int32_t length) {
  constexpr std::int32_t kLongestChunk = 8192;
  std::int32_t chunk = 64;
  for (std::int32_t from = 0; from < length;) {
    std::int32_t count = length - from < chunk ? length - from : chunk;
    if (std::memcmp(a + from, b + from, static_cast<std::size_t>(count)) != 0)
      return from + locate_mismatch(a + from, b + from, count);
    from += count;
    if (chunk < kLongestChunk) chunk *= 2;
  }
  return length;
}

std::int32_t find_other_than_in(const std::uint8_t* s, std::int32_t length, std::uint8_t c) {
  const ByteBlock b = splat(c);
  return scan_blocks(
      length, [&](std::int32_t i) { return neither(equal_bytes(load_block(s + i), b)); },
      [&](std::int32_t i) { return s[i] != c; });
}

std::int32_t find_last_byte(const std::uint8_t* s, std::int32_t length, std::uint8_t c) {
  for (std::int32_t i = length - 1; i >= 0; --i)
    if (s[i] == c) return i;
  return -1;
}

std::int32_t find_in_many(const std::uint8_t* s, std::int32_t length, const std::uint8_t* set,
                          std::int32_t set_length) {
  if (set_length <= kBlockSetBytes) return find_small_set(s, length, set, set_length, true);
  return find_member(s, length, ByteSet::of(set, set_length));
}

std::int32_t find_not_in_many(const std::uint8_t* s, std::int32_t length, const std::uint8_t* set,
                              std::int32_t set_length) {
  if (set_length <= kBlockSetBytes) return find_small_set(s, length, set, set_length, false);
  return find_nonmember(s, length, ByteSet::of(set, set_length));
}

std::int32_t find_member(const std::uint8_t* s, std::int32_t length, const ByteSet& set) {
  return find_membership<true>(s, length, set);
}

std::int32_t find_nonmember(const std::uint8_t* s, std::int32_t length, const ByteSet& set) {
  return find_membership<false>(s, length, set);
}

std::int32_t find_last_member(const std::uint8_t* s, std::int32_t length, const ByteSet& set) {
  return find_last_membership<true>(s, length, set);
}

std::int32_t find_last_nonmember(const std::uint8_t* s, std::int32_t length, const ByteSet& set) {
  return find_last_membership<false>(s, length, set);
}

}  // namespace zandor
