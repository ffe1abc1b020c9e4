// Scans over byte strings: the first byte where two strings differ, the first
// or last byte that equals or differs from one byte, that is or is not in a
// set.  Positions are 0-based and -1 means none; a length of 0 or less is an
// empty string.  Every routine reads only the bytes it is given.
#pragma once

#include <cstdint>

#include "intrinsics/byte_set.h"

namespace zandor {

// The first position below `length` where a and b differ; `length` when the
// strings are equal.
std::int32_t first_mismatch(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length);

std::int32_t find_byte(const std::uint8_t* s, std::int32_t length, std::uint8_t c);
std::int32_t find_other_than(const std::uint8_t* s, std::int32_t length, std::uint8_t c);
std::int32_t find_last_byte(const std::uint8_t* s, std::int32_t length, std::uint8_t c);

// The first byte that is (or is not) one of the set_length bytes of `set`.
std::int32_t find_in_set(const std::uint8_t* s, std::int32_t length, const std::uint8_t* set,
                         std::int32_t set_length);
std::int32_t find_not_in_set(const std::uint8_t* s, std::int32_t length, const std::uint8_t* set,
                             std::int32_t set_length);

std::int32_t find_member(const std::uint8_t* s, std::int32_t length, const ByteSet& set);
std::int32_t find_nonmember(const std::uint8_t* s, std::int32_t length, const ByteSet& set);
std::int32_t find_last_member(const std::uint8_t* s, std::int32_t length, const ByteSet& set);
std::int32_t find_last_nonmember(const std::uint8_t* s, std::int32_t length, const ByteSet& set);

}  // namespace zandor
