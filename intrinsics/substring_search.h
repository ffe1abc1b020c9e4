// Substring search: the search primitive behind INDEX and the string index
// routines of the code generator.  Positions are 0-based, -1 when absent; an
// empty substring is found at 0 (forward) or at the string's length
// (backward); lengths of 0 or less are empty strings.
#pragma once

#include <cstdint>

#include "intrinsics/byte_scan.h"

namespace zandor {

// The first occurrence.  Substrings of two bytes or more go through a
// filter on their first and last bytes, checked with memcmp, that turns to a
// Knuth-Morris-Pratt scan when the string defeats the filter (as "aaaa...b"
// in a run of a's does).
std::int32_t find_long_substring(const std::uint8_t* s, std::int32_t length,
                                 const std::uint8_t* sub, std::int32_t sub_length);
inline std::int32_t find_substring(const std::uint8_t* s, std::int32_t length,
                                   const std::uint8_t* sub, std::int32_t sub_length) {
  if (sub_length <= 0) return 0;
  if (sub_length == 1) return find_byte(s, length, sub[0]);
  return sub_length > length ? -1 : find_long_substring(s, length, sub, sub_length);
}

// The last occurrence: a Knuth-Morris-Pratt scan from the string's last byte
// with a failure table over the reversed substring.
std::int32_t find_last_substring(const std::uint8_t* s, std::int32_t length,
                                 const std::uint8_t* sub, std::int32_t sub_length);

// The same searches without a failure table, for when none can be
// allocated: quadratic in the worst case, but they need no memory.
std::int32_t find_substring_plain(const std::uint8_t* s, std::int32_t length,
                                  const std::uint8_t* sub, std::int32_t sub_length);
std::int32_t find_last_substring_plain(const std::uint8_t* s, std::int32_t length,
                                       const std::uint8_t* sub, std::int32_t sub_length);

}  // namespace zandor
