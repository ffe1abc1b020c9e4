// Blocks of bytes compared at once: 16 with SSE2, else 8 in a 64-bit word.
// equal_bytes gives one bit per byte (bit i for byte i) where the two blocks
// hold the same value; scan_blocks walks a string block by block with it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zandor {

#if defined(__SSE2__)
using ByteBlock = __m128i;
constexpr std::int32_t kBlockBytes = 16;

inline ByteBlock load_block(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline ByteBlock splat(std::uint8_t c) { return _mm_set1_epi8(static_cast<char>(c)); }
inline std::uint32_t equal_bytes(ByteBlock a, ByteBlock b) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
}
#else
using ByteBlock = std::uint64_t;
constexpr std::int32_t kBlockBytes = 8;

inline ByteBlock load_block(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
inline ByteBlock splat(std::uint8_t c) { return c * 0x0101010101010101ULL; }
inline std::uint32_t equal_bytes(ByteBlock a, ByteBlock b) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  std::uint64_t x = a ^ b;
  // The top bit of each byte of `zero` is set exactly where x has a zero byte.
  std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
  // Gathers the eight top bits into one byte (little-endian byte order).
  return static_cast<std::uint32_t>(((zero >> 7) * 0x0102040810204080ULL) >> 56);
}
#endif

constexpr std::uint32_t kFullBlock = (1U << kBlockBytes) - 1U;

// The first position i below `length` for which the byte test match(i) holds,
// or -1.  block_hits(i) gives the bits of match for the kBlockBytes positions
// from i.  Four blocks are tested per step on long strings; a string of at
// least one block ends with a block that overlaps the one before.
template <class BlockHits, class Match>
std::int32_t scan_blocks(std::int32_t length, BlockHits block_hits, Match match) {
  constexpr std::int32_t kStep = 4 * kBlockBytes;
  std::int32_t i = 0;
  for (; i + kStep <= length; i += kStep) {
    std::uint64_t hits = 0;
    for (int k = 0; k < 4; ++k)
      hits |= static_cast<std::uint64_t>(block_hits(i + k * kBlockBytes)) << (k * kBlockBytes);
    if (hits != 0) return i + std::countr_zero(hits);
  }
  for (; i + kBlockBytes <= length; i += kBlockBytes) {
    std::uint32_t hits = block_hits(i);
    if (hits != 0) return i + std::countr_zero(hits);
  }
  if (i == length) return -1;
  if (length >= kBlockBytes) {
    std::int32_t from = length - kBlockBytes;
    std::uint32_t hits = block_hits(from) >> (i - from);
    return hits != 0 ? i + std::countr_zero(hits) : -1;
  }
  for (; i < length; ++i)
    if (match(i)) return i;
  return -1;
}

}  // namespace zandor
