// Substring search: the search primitive behind INDEX and the string index
// routines of the code generator.  Positions are 0-based, -1 when absent; an
// empty substring is found at 0 (forward) or at the string's length
// (backward); lengths of 0 or less are empty strings.
#pragma once

#include <cstdint>

namespace zandor {

// The first occurrence: a filter on the substring's first and last bytes,
// checked with memcmp, that turns to a Knuth-Morris-Pratt scan when the
// string defeats the filter (as "aaaa...b" in a run of a's does).
std::int32_t find_substring(const std::uint8_t* s, std::int32_t length, const std::uint8_t* sub,
                            std::int32_t sub_length);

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
