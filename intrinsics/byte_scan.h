// Scans over byte strings: the first byte where two strings differ, the first
// or last byte that equals or differs from one byte, that is or is not in a
// set.  Positions are 0-based and -1 means none; a length of 0 or less is an
// empty string.  Every routine reads only the bytes it is given.  The short
// and one-byte cases are inline, so that short strings reach memchr and
// memcmp without a further call.
#pragma once

#include <cstdint>
#include <cstring>

#include "intrinsics/byte_set.h"

namespace zandor {

inline std::int32_t find_byte(const std::uint8_t* s, std::int32_t length, std::uint8_t c) {
  if (length <= 0) return -1;
  const void* at = std::memchr(s, c, static_cast<std::size_t>(length));
  return at == nullptr ? -1 : static_cast<std::int32_t>(static_cast<const std::uint8_t*>(at) - s);
}
std::int32_t find_last_byte(const std::uint8_t* s, std::int32_t length, std::uint8_t c);

std::int32_t find_other_than_in(const std::uint8_t* s, std::int32_t length, std::uint8_t c);
inline std::int32_t find_other_than(const std::uint8_t* s, std::int32_t length, std::uint8_t c) {
  return length > 0 ? find_other_than_in(s, length, c) : -1;
}

// The first position below `length` where a and b differ; `length` when the
// strings are equal.  locate_mismatch searches without memcmp.
std::int32_t first_mismatch_long(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length);
std::int32_t locate_mismatch(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length);
inline std::int32_t first_mismatch(const std::uint8_t* a, const std::uint8_t* b,
                                   std::int32_t length) {
  constexpr std::int32_t kShort = 64;
  if (length <= 0) return 0;
  if (length > kShort) return first_mismatch_long(a, b, length);
  return std::memcmp(a, b, static_cast<std::size_t>(length)) == 0 ? length
                                                                  : locate_mismatch(a, b, length);
}

// The first or last byte that is (member) or is not (nonmember) in the set.
std::int32_t find_member(const std::uint8_t* s, std::int32_t length, const ByteSet& set);
std::int32_t find_nonmember(const std::uint8_t* s, std::int32_t length, const ByteSet& set);
std::int32_t find_last_member(const std::uint8_t* s, std::int32_t length, const ByteSet& set);
std::int32_t find_last_nonmember(const std::uint8_t* s, std::int32_t length, const ByteSet& set);

// The first byte that is (or is not) one of the set_length bytes of `set`;
// the _many routines take sets of two bytes or more.
std::int32_t find_in_many(const std::uint8_t* s, std::int32_t length, const std::uint8_t* set,
                          std::int32_t set_length);
std::int32_t find_not_in_many(const std::uint8_t* s, std::int32_t length, const std::uint8_t* set,
                              std::int32_t set_length);
inline std::int32_t find_in_set(const std::uint8_t* s, std::int32_t length, const std::uint8_t* set,
                                std::int32_t set_length) {
  if (set_length <= 0) return -1;
  if (set_length == 1) return find_byte(s, length, set[0]);
  return find_in_many(s, length, set, set_length);
}
inline std::int32_t find_not_in_set(const std::uint8_t* s, std::int32_t length,
                                    const std::uint8_t* set, std::int32_t set_length) {
  if (set_length <= 0) return length > 0 ? 0 : -1;
  if (set_length == 1) return find_other_than(s, length, set[0]);
  return find_not_in_many(s, length, set, set_length);
}

}  // namespace zandor
