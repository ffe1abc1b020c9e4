#include "intrinsics/substring_search.h"

#include <bit>
#include <cstring>

#include "intrinsics/byte_block.h"
#include "intrinsics/byte_scan.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

// The bytes of a string in reading order: forward, or from the last byte.
struct Forward {
  const std::uint8_t* bytes;
  std::int32_t length;
  std::uint8_t operator[](std::int32_t i) const { return bytes[i]; }
};
struct Reversed {
  const std::uint8_t* bytes;
  std::int32_t length;
  std::uint8_t operator[](std::int32_t i) const { return bytes[length - 1 - i]; }
};

// failure[i]: the length of the longest proper prefix of pattern[0..i] that
// is also its suffix.
template <class View>
void build_failure_table(View pattern, std::int32_t* failure) {
  failure[0] = 0;
  std::int32_t border = 0;
  for (std::int32_t i = 1; i < pattern.length; ++i) {
    while (border > 0 && pattern[i] != pattern[border]) border = failure[border - 1];
    if (pattern[i] == pattern[border]) ++border;
    failure[i] = border;
  }
}

// The first position of pattern in text, in the views' reading order, or -1.
template <class View>
std::int32_t kmp_find(View text, View pattern, const std::int32_t* failure) {
  std::int32_t matched = 0;
  for (std::int32_t i = 0; i < text.length; ++i) {
    while (matched > 0 && text[i] != pattern[matched]) matched = failure[matched - 1];
    if (text[i] == pattern[matched] && ++matched == pattern.length) return i + 1 - pattern.length;
  }
  return -1;
}

template <class View>
std::int32_t plain_find(View text, View pattern) {
  for (std::int32_t i = 0; i <= text.length - pattern.length; ++i) {
    std::int32_t k = 0;
    while (k < pattern.length && text[i + k] == pattern[k]) ++k;
    if (k == pattern.length) return i;
  }
  return -1;
}

// Failure tables of short substrings live on the stack.
constexpr std::int32_t kStackTable = 64;

// KMP over the views; the table-free search when the table cannot be had,
// so that a shortage of memory never turns a match into "absent".
template <class View>
std::int32_t linear_find(View text, View pattern) {
  std::int32_t on_stack[kStackTable];
  std::int32_t* failure = on_stack;
  if (pattern.length > kStackTable &&
      allocate(static_cast<std::size_t>(pattern.length), &failure) != kSuccess)
    return plain_find(text, pattern);
  build_failure_table(pattern, failure);
  std::int32_t at = kmp_find(text, pattern, failure);
  if (failure != on_stack) release(failure);
  return at;
}

// The filter may spend this many byte comparisons, plus kBudgetPerByte for
// each byte it has passed, on candidates before it turns to KMP.
constexpr std::int64_t kStartBudget = 4096;
constexpr std::int64_t kBudgetPerByte = 8;

// The last occurrence by `search` of the reversed substring in the reversed
// string: its first occurrence there.
template <class Search>
std::int32_t search_backward(const std::uint8_t* s, std::int32_t length, const std::uint8_t* sub,
                             std::int32_t sub_length, Search search) {
  if (length < 0) length = 0;
  if (sub_length <= 0) return length;
  if (sub_length > length) return -1;
  std::int32_t at = search(Reversed{s, length}, Reversed{sub, sub_length});
  return at < 0 ? -1 : length - at - sub_length;
}

}  // namespace

std::int32_t find_long_substring(const std::uint8_t* s, std::int32_t length,
                                 const std::uint8_t* sub, std::int32_t sub_length) {
  const std::int32_t last_start = length - sub_length;
  const std::uint8_t* tail = s + sub_length - 1;
  const ByteBlock first = splat(sub[0]);
  const ByteBlock last = splat(sub[sub_length - 1]);
  const auto rest = static_cast<std::size_t>(sub_length - 2);
  std::int64_t budget = kStartBudget;
  std::int32_t i = 0;
  for (; last_start - i >= kBlockBytes - 1; i += kBlockBytes) {
    std::uint32_t candidates = hit_bits(
        both(equal_bytes(load_block(s + i), first), equal_bytes(load_block(tail + i), last)));
    for (; candidates != 0; candidates &= candidates - 1) {
      std::int32_t at = i + std::countr_zero(candidates);
      if (std::memcmp(s + at + 1, sub + 1, rest) == 0) return at;
      budget -= sub_length;
    }
    budget += kBudgetPerByte * kBlockBytes;
    if (budget < 0) {
      std::int32_t at = linear_find(Forward{s + i, length - i}, Forward{sub, sub_length});
      return at < 0 ? -1 : i + at;
    }
  }
  for (; i <= last_start; ++i)
    if (s[i] == sub[0] && tail[i] == sub[sub_length - 1] &&
        std::memcmp(s + i + 1, sub + 1, rest) == 0)
      return i;
  return -1;
}

std::int32_t find_last_substring(const std::uint8_t* s, std::int32_t length,
                                 const std::uint8_t* sub, std::int32_t sub_length) {
  if (sub_length == 1) return find_last_byte(s, length, sub[0]);
  return search_backward(s, length, sub, sub_length, [](Reversed text, Reversed pattern) {
    return linear_find(text, pattern);
  });
}

std::int32_t find_substring_plain(const std::uint8_t* s, std::int32_t length,
                                  const std::uint8_t* sub, std::int32_t sub_length) {
  if (sub_length <= 0) return 0;
  if (sub_length > length) return -1;
  return plain_find(Forward{s, length}, Forward{sub, sub_length});
}

std::int32_t find_last_substring_plain(const std::uint8_t* s, std::int32_t length,
                                       const std::uint8_t* sub, std::int32_t sub_length) {
  return search_backward(s, length, sub, sub_length,
                         [](Reversed text, Reversed pattern) { return plain_find(text, pattern); });
}

}  // namespace zandor
