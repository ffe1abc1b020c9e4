// Specifier values as Flang passes them: any case, possibly blank-padded.
#pragma once

#include <cstddef>

namespace zandor::flang_front {

inline bool is_word(const char* text, std::size_t length, const char* word) {
  while (length > 0 && text[length - 1] == ' ') --length;
  std::size_t i = 0;
  for (; i < length && word[i] != '\0'; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return i == length && word[i] == '\0';
}

}  // namespace zandor::flang_front
