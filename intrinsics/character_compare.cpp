// The lexical comparisons LLT, LLE, LGT and LGE in their four argument and
// result forms, all from one comparison.
#include <cstdint>

#include "intrinsics/byte_scan.h"
#include "intrinsics/character_argument.h"
#include "qelvmdd/character.h"

namespace zandor {

namespace {

// Orders two byte strings and answers four lexical relations from that one order. An exported
// entry calls holds with its relation, holds asks compare_lexical for -1, 0 or 1, and the truth
// value then becomes a library or an _msf logical. The shorter string is never copied or padded;
// the tail of the longer one is compared with this blank instead. No state is kept between calls.
constexpr std::uint8_t kBlank = ' ';

// Both bytes widen to int before the subtraction, so the extreme -128 - 127 = -255 cannot
// overflow. As signed values, byte 0x80 (-128) orders before a blank (32).
int sign_of_difference(std::uint8_t a, std::uint8_t b) {
  int difference = static_cast<std::int8_t>(a) - static_cast<std::int8_t>(b);
  return (difference > 0) - (difference < 0);
}

// -1, 0 or 1 as string 1 orders before, with or after string 2: bytes as
// signed values, the shorter string extended with blanks.
int compare_lexical(const char* string1, std::int32_t length1, const char* string2,
                    std::int32_t length2) {
  const std::uint8_t* a = bytes_of(string1);
  const std::uint8_t* b = bytes_of(string2);
  length1 = length_of(length1);
  length2 = length_of(length2);
  const std::int32_t common = length1 < length2 ? length1 : length2;
  std::int32_t at = first_mismatch(a, b, common);
  // first_mismatch returns common when the shared part is equal, and 0 when common is 0, so this
  // test also keeps an empty string from being read.
  if (at < common) return sign_of_difference(a[at], b[at]);
  if (length1 == length2) return 0;
  if (length1 > common) {
    // Only the first nonblank byte of the tail can decide. Its position counts from the start of
    // the tail, hence common + at below. With "ab" followed by a tab against "ab", the tab (9)
    // meets a blank (32) and the result is -1.
    at = find_other_than(a + common, length1 - common, kBlank);
    return at < 0 ? 0 : sign_of_difference(a[common + at], kBlank);
  }
  at = find_other_than(b + common, length2 - common, kBlank);
  // String 1 is the one extended here, so the blank goes first; swapping the arguments would
  // reverse the order. "ab" against "ab" and two blanks finds no other byte and gives 0.
  return at < 0 ? 0 : sign_of_difference(kBlank, b[common + at]);
}

enum class Relation { kLess, kLessOrEqual, kGreater, kGreaterOrEqual };

// The relation is a template argument, so each instantiation keeps a fixed case of the switch.
template <Relation R>
bool holds(const char* string1, std::int32_t length1, const char* string2, std::int32_t length2) {
  int order = compare_lexical(string1, length1, string2, length2);
  switch (R) {
    case Relation::kLess:
      return order < 0;
    case Relation::kLessOrEqual:
      return order <= 0;
    case Relation::kGreater:
      return order > 0;
    case Relation::kGreaterOrEqual:
      return order >= 0;
  }
  return false;
}

// The library's logical (-1 true) and the _msf logical (1 true).
constexpr std::int32_t library_logical(bool value) { return value ? -1 : 0; }
constexpr std::int32_t msf_logical(bool value) { return value ? 1 : 0; }

}  // namespace

}  // namespace zandor

// Each relation in its four forms: (address, length) pairs or both addresses
// then both lengths; library or _msf logicals.
#define ZANDOR_LEXICAL_ENTRIES(name, relation)                                                 \
  int32_t for_##name(const char* s1, qelvmdd_charlen l1, const char* s2, qelvmdd_charlen l2) { \
    return zandor::library_logical(zandor::holds<relation>(s1, l1, s2, l2));                   \
  }                                                                                            \
  int32_t for_##name##_ssll(const char* s1, const char* s2, qelvmdd_charlen l1,                \
                            qelvmdd_charlen l2) {                                              \
    return zandor::library_logical(zandor::holds<relation>(s1, l1, s2, l2));                   \
  }                                                                                            \
  int32_t for_##name##_msf_slsl(const char* s1, qelvmdd_charlen l1, const char* s2,            \
                                qelvmdd_charlen l2) {                                          \
    return zandor::msf_logical(zandor::holds<relation>(s1, l1, s2, l2));                       \
  }                                                                                            \
  int32_t for_##name##_msf_ssll(const char* s1, const char* s2, qelvmdd_charlen l1,            \
                                qelvmdd_charlen l2) {                                          \
    return zandor::msf_logical(zandor::holds<relation>(s1, l1, s2, l2));                       \
  }

// Each line defines four functions. For "a" against "b" the order is -1, so for_llt returns -1 and
// for_llt_msf_slsl returns 1.
ZANDOR_LEXICAL_ENTRIES(llt, zandor::Relation::kLess)
ZANDOR_LEXICAL_ENTRIES(lle, zandor::Relation::kLessOrEqual)
ZANDOR_LEXICAL_ENTRIES(lgt, zandor::Relation::kGreater)
ZANDOR_LEXICAL_ENTRIES(lge, zandor::Relation::kGreaterOrEqual)
