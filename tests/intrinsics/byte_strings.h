// Random byte strings for the tests of the scans and searches: a small
// alphabet (so that matches are common) that holds the blank, letters, NUL
// and bytes above 127, and plain reference searches written as loops.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace zandor {

inline std::string random_bytes(std::mt19937& random, std::size_t length,
                                const std::string& alphabet = std::string("ab \xE9\x80\xFF\0", 7)) {
  std::string s(length, '\0');
  for (char& c : s) c = alphabet[random() % alphabet.size()];
  return s;
}

// 0-based positions, -1 for none.
inline std::int32_t reference_find(const std::string& s, const std::string& sub) {
  for (std::size_t i = 0; i + sub.size() <= s.size(); ++i)
    if (s.compare(i, sub.size(), sub) == 0) return static_cast<std::int32_t>(i);
  return -1;
}

inline std::int32_t reference_find_last(const std::string& s, const std::string& sub) {
  for (std::size_t i = s.size() + 1; i-- > 0;)
    if (i + sub.size() <= s.size() && s.compare(i, sub.size(), sub) == 0)
      return static_cast<std::int32_t>(i);
  return -1;
}

// The first (or last) byte that is in `set` when member, else not in it.
inline std::int32_t reference_scan(const std::string& s, const std::string& set, bool member,
                                   bool backward) {
  for (std::size_t k = 0; k < s.size(); ++k) {
    std::size_t i = backward ? s.size() - 1 - k : k;
    if ((set.find(s[i]) != std::string::npos) == member) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace zandor
