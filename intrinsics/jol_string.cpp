// The code generator's string comparison, search, verify and translate
// routines.  Bytes compare as unsigned values.
#include <cstring>

#include "intrinsics/byte_scan.h"
#include "intrinsics/character_argument.h"
#include "intrinsics/substring_search.h"
#include "qelvmdd/jol_memory_string.h"

namespace zandor {

namespace {

// -1, 0 or 1 as the first `common` bytes of a order before, with or after
// those of b (equal when common is 0 or less).
int compare_prefix(const char* a, const char* b, std::int32_t common) {
  // The guard keeps a negative count from turning into a huge size_t for memcmp; with a count of 0
  // or less neither pointer is read.
  int order = common > 0 ? std::memcmp(a, b, static_cast<std::size_t>(common)) : 0;
  // memcmp fixes only the sign of its result, so the magnitude is reduced here to exactly -1, 0 or
  // 1.
  return (order > 0) - (order < 0);
}

// Dictionary order, where a proper prefix orders first.
int compare_unsigned(const char* string1, std::int32_t length1, const char* string2,
                     std::int32_t length2) {
  length1 = length_of(length1);
  length2 = length_of(length2);
  int order = compare_prefix(string1, string2, length1 < length2 ? length1 : length2);
  // With equal prefixes the lengths decide: "AB" against "ABC" gives (2 > 3) - (2 < 3) = -1, and
  // equal lengths give 0.
  return order != 0 ? order : (length1 > length2) - (length1 < length2);
}

// The order with the shorter string extended with `pad`.
int compare_padded(const char* string1, std::int32_t length1, const char* string2,
                   std::int32_t length2, std::uint8_t pad) {
  length1 = length_of(length1);
  length2 = length_of(length2);
  const bool first_longer = length1 > length2;
  const std::int32_t common = first_longer ? length2 : length1;
  int order = compare_prefix(string1, string2, common);
  // A difference in the common part settles the order whatever the pad is; with equal lengths
  // there is no tail to hold against the pad.
  if (order != 0 || length1 == length2) return order;
  const std::uint8_t* tail = bytes_of(first_longer ? string1 : string2) + common;
  // Only the first tail byte that is not the pad can matter. "AB  " against "AB" with a blank pad
  // has none, so the strings are equal.
  std::int32_t at = find_other_than(tail, (first_longer ? length1 : length2) - common, pad);
  if (at < 0) return 0;
  // tail[at] differs from pad, so it is strictly above or below it. The order is first taken from
  // the longer string's side and negated when that is string2: for "A" against "A!" with a blank
  // pad, 33 > 32 gives 1, returned as -1.
  int tail_order = tail[at] > pad ? 1 : -1;
  return first_longer ? tail_order : -tail_order;
}

constexpr std::int32_t logical(bool value) { return value ? 1 : 0; }

// Keeps the low eight bits of the argument: 0x120 becomes 0x20, and -1 becomes 255.
std::uint8_t low_byte(std::int32_t byte) { return static_cast<std::uint8_t>(byte); }

}  // namespace

}  // namespace zandor

using zandor::bytes_of;
using zandor::length_of;
using zandor::logical;
using zandor::position_of;

// No padding is applied, so strings that differ only in trailing blanks are unequal here; the
// Padded form with a blank pad calls them equal.
int32_t _JolStringCompareEql(const char* s1, int32_t l1, const char* s2, int32_t l2) {
  return logical(zandor::compare_unsigned(s1, l1, s2, l2) == 0);
}
int32_t _JolStringCompareLeq(const char* s1, int32_t l1, const char* s2, int32_t l2) {
  return logical(zandor::compare_unsigned(s1, l1, s2, l2) <= 0);
}
int32_t _JolStringCompareLss(const char* s1, int32_t l1, const char* s2, int32_t l2) {
  return logical(zandor::compare_unsigned(s1, l1, s2, l2) < 0);
}
int32_t _JolStringCompareEqlPadded(const char* s1, int32_t l1, const char* s2, int32_t l2,
                                   int32_t pad) {
  return logical(zandor::compare_padded(s1, l1, s2, l2, zandor::low_byte(pad)) == 0);
}
int32_t _JolStringCompareLeqPadded(const char* s1, int32_t l1, const char* s2, int32_t l2,
                                   int32_t pad) {
  return logical(zandor::compare_padded(s1, l1, s2, l2, zandor::low_byte(pad)) <= 0);
}
int32_t _JolStringCompareLssPadded(const char* s1, int32_t l1, const char* s2, int32_t l2,
                                   int32_t pad) {
  return logical(zandor::compare_padded(s1, l1, s2, l2, zandor::low_byte(pad)) < 0);
}
// One length serves both strings, so no tail is left to order. A length of 0 or less counts as
// equal: this entry and the Leq one return 1, the Lss one 0.
int32_t _JolStringCompareEqlSameLen(const char* s1, const char* s2, int32_t length) {
  return logical(zandor::compare_prefix(s1, s2, length) == 0);
}
int32_t _JolStringCompareLeqSameLen(const char* s1, const char* s2, int32_t length) {
  return logical(zandor::compare_prefix(s1, s2, length) <= 0);
}
int32_t _JolStringCompareLssSameLen(const char* s1, const char* s2, int32_t length) {
  return logical(zandor::compare_prefix(s1, s2, length) < 0);
}

int32_t _JolStringIndex(const char* string, int32_t length, const char* substring,
                        int32_t substring_length) {
  // The finders' results all go through position_of, so the search and verify entries share one
  // convention for positions and for "not found".
  return position_of(zandor::find_substring(bytes_of(string), length_of(length),
                                            bytes_of(substring), length_of(substring_length)));
}
int32_t _Jol_String_Index(const char* string, int32_t length, const char* substring,
                          int32_t substring_length) {
  return _JolStringIndex(string, length, substring, substring_length);
}
int32_t _JolStringIndexChar(const char* string, int32_t length, int32_t byte) {
  // The length goes to find_byte as received, not through length_of as in _JolStringIndex, so
  // find_byte sees a negative length unchanged.
  return position_of(zandor::find_byte(bytes_of(string), length, zandor::low_byte(byte)));
}
int32_t _Jol_String_Index_Char(const char* string, int32_t length, int32_t byte) {
  return _JolStringIndexChar(string, length, byte);
}

int32_t _JolStringSearch(const char* string, int32_t length, const char* set, int32_t set_length) {
  return position_of(zandor::find_in_set(bytes_of(string), length, bytes_of(set), set_length));
}
int32_t _Jol_String_Search(const char* string, int32_t length, const char* set,
                           int32_t set_length) {
  return _JolStringSearch(string, length, set, set_length);
}
// Searching for a set of one byte is the same as looking for that byte, so the index routine does
// the work.
int32_t _JolStringSearchChar(const char* string, int32_t length, int32_t byte) {
  return _JolStringIndexChar(string, length, byte);
}
int32_t _Jol_String_Search_Char(const char* string, int32_t length, int32_t byte) {
  return _JolStringSearchChar(string, length, byte);
}
// The ByteSet is made from the mask again on each call, so a caller may change its mask between
// calls.
int32_t _JolStringSearchMask(const char* string, int32_t length, const unsigned char* mask) {
  return position_of(
      zandor::find_member(bytes_of(string), length, zandor::ByteSet::from_mask(mask)));
}

int32_t _JolStringVerify(const char* string, int32_t length, const char* set, int32_t set_length) {
  return position_of(zandor::find_not_in_set(bytes_of(string), length, bytes_of(set), set_length));
}
int32_t _Jol_String_Verify(const char* string, int32_t length, const char* set,
                           int32_t set_length) {
  return _JolStringVerify(string, length, set, set_length);
}
// Verifying against a single byte means finding the first byte that differs from it, the same scan
// compare_padded makes over its tail.
int32_t _JolStringVerifyChar(const char* string, int32_t length, int32_t byte) {
  return position_of(zandor::find_other_than(bytes_of(string), length, zandor::low_byte(byte)));
}
int32_t _JolStringVerifyMask(const char* string, int32_t length, const unsigned char* mask) {
  return position_of(
      zandor::find_nonmember(bytes_of(string), length, zandor::ByteSet::from_mask(mask)));
}

void _JolStringTranslate(char* destination, const char* source, int32_t length,
                         const unsigned char* table) {
  // Goes forward one byte at a time, reading each source byte before writing its place, so
  // destination may be the source itself. If destination starts inside the source, later steps
  // would translate bytes already translated. The unsigned cast keeps the index in 0 to 255, so
  // the table needs 256 entries; a length of 0 or less writes nothing.
  for (int32_t i = 0; i < length; ++i)
    destination[i] = static_cast<char>(table[static_cast<unsigned char>(source[i])]);
}
void _Jol_String_Translate(char* destination, const char* source, int32_t length,
                           const unsigned char* table) {
  _JolStringTranslate(destination, source, length, table);
}
