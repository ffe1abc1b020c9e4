// Blocks of bytes compared at once: 16 with SSE2, else 8 in a 64-bit word,
// and scan_blocks, which walks a string block by block with such tests.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zandor {

// A block of hits has its bytes all ones (SSE2) or their top bit set (word)
// where a byte test holds; hit_bits turns it into one bit per byte.
#if defined(__SSE2__)
using ByteBlock = __m128i;
constexpr std::int32_t kBlockBytes = 16;

inline ByteBlock load_block(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline ByteBlock splat(std::uint8_t c) { return _mm_set1_epi8(static_cast<char>(c)); }
inline ByteBlock equal_bytes(ByteBlock a, ByteBlock b) { return _mm_cmpeq_epi8(a, b); }
inline ByteBlock either(ByteBlock a, ByteBlock b) { return _mm_or_si128(a, b); }
inline ByteBlock both(ByteBlock a, ByteBlock b) { return _mm_and_si128(a, b); }
inline ByteBlock neither(ByteBlock hits) { return _mm_xor_si128(hits, _mm_set1_epi8(-1)); }
inline std::uint32_t hit_bits(ByteBlock hits) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
}
#else
using ByteBlock = std::uint64_t;
constexpr std::int32_t kBlockBytes = 8;
constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;

inline ByteBlock load_block(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
inline ByteBlock splat(std::uint8_t c) { return c * 0x0101010101010101ULL; }
inline ByteBlock equal_bytes(ByteBlock a, ByteBlock b) {
  constexpr std::uint64_t kLow7 = ~kTopBits;
  std::uint64_t x = a ^ b;
  // The top bit of a byte is set exactly where x has a zero byte.
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}
inline ByteBlock either(ByteBlock a, ByteBlock b) { return a | b; }
inline ByteBlock both(ByteBlock a, ByteBlock b) { return a & b; }
inline ByteBlock neither(ByteBlock hits) { return hits ^ kTopBits; }
inline std::uint32_t hit_bits(ByteBlock hits) {
  // Gathers the eight top bits into one byte (little-endian byte order).
  return static_cast<std::uint32_t>(((hits >> 7) * 0x0102040810204080ULL) >> 56);
}
#endif

// The first position i below `length` for which the byte test match(i) holds,
// or -1.  block_hits(i) gives the block of hits of match for the kBlockBytes
// positions from i.  Long strings are tested four blocks per step; a string
// of at least one block ends with a block that overlaps the one before.
template <class BlockHits, class Match>
std::int32_t scan_blocks(std::int32_t length, BlockHits block_hits, Match match) {
  constexpr std::int32_t kStep = 4 * kBlockBytes;
  std::int32_t i = 0;
  for (; length - i >= kStep; i += kStep) {
    ByteBlock h0 = block_hits(i), h1 = block_hits(i + kBlockBytes);
    ByteBlock h2 = block_hits(i + 2 * kBlockBytes), h3 = block_hits(i + 3 * kBlockBytes);
    if (hit_bits(either(either(h0, h1), either(h2, h3))) == 0) continue;
    std::uint64_t bits = hit_bits(h0) | std::uint64_t{hit_bits(h1)} << kBlockBytes |
                         std::uint64_t{hit_bits(h2)} << (2 * kBlockBytes) |
                         std::uint64_t{hit_bits(h3)} << (3 * kBlockBytes);
    return i + std::countr_zero(bits);
  }
  for (; length - i >= kBlockBytes; i += kBlockBytes) {
    std::uint32_t bits = hit_bits(block_hits(i));
    if (bits != 0) return i + std::countr_zero(bits);
  }
  if (i == length) return -1;
  if (length >= kBlockBytes) {
    std::int32_t from = length - kBlockBytes;
    std::uint32_t bits = hit_bits(block_hits(from)) >> (i - from);
    return bits != 0 ? i + std::countr_zero(bits) : -1;
  }
  for (; i < length; ++i)
    if (match(i)) return i;
  return -1;
}

}  // namespace zandor
