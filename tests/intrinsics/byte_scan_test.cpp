// The internal scans and the substring search primitive: 0-based positions
// and -1 for none, against plain loops, over random strings of every length
// around the block sizes and in exact-length heap blocks (so that the
// sanitizers see any read past the end).
#include "intrinsics/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "intrinsics/substring_search.h"
#include "tests/convert/guarded_field.h"
#include "tests/intrinsics/byte_strings.h"

namespace zandor {
namespace {

const std::uint8_t* u8(const char* s) { return reinterpret_cast<const std::uint8_t*>(s); }

TEST(ByteScan, MatchesTheReferenceOverRandomStrings) {
  std::mt19937 random(32);
  for (int length = 0; length <= 140; ++length) {
    for (int round = 0; round < 12; ++round) {
      std::string s = random_bytes(random, static_cast<std::size_t>(length));
      ExactText text(s);
      // Sets of 0 to 6 bytes cover the one-byte, block and ByteSet paths.
      std::string set = random_bytes(random, random() % 7);
      auto n = text.length();
      auto set_length = static_cast<std::int32_t>(set.size());
      SCOPED_TRACE(testing::Message() << "length " << length << " set size " << set.size());
      EXPECT_EQ(find_in_set(u8(text.data()), n, u8(set.data()), set_length),
                reference_scan(s, set, true, false));
      EXPECT_EQ(find_not_in_set(u8(text.data()), n, u8(set.data()), set_length),
                reference_scan(s, set, false, false));
      ByteSet bytes = ByteSet::of(u8(set.data()), set_length);
      EXPECT_EQ(find_member(u8(text.data()), n, bytes), reference_scan(s, set, true, false));
      EXPECT_EQ(find_nonmember(u8(text.data()), n, bytes), reference_scan(s, set, false, false));
      EXPECT_EQ(find_last_member(u8(text.data()), n, bytes), reference_scan(s, set, true, true));
      EXPECT_EQ(find_last_nonmember(u8(text.data()), n, bytes),
                reference_scan(s, set, false, true));
      const std::uint8_t c = static_cast<std::uint8_t>(set.empty() ? 'a' : set[0]);
      std::string one(1, static_cast<char>(c));
      EXPECT_EQ(find_byte(u8(text.data()), n, c), reference_scan(s, one, true, false));
      EXPECT_EQ(find_other_than(u8(text.data()), n, c), reference_scan(s, one, false, false));
      EXPECT_EQ(find_last_byte(u8(text.data()), n, c), reference_scan(s, one, true, true));

      // A copy that differs from the string at one random place, or nowhere.
      std::string t = s;
      std::int32_t differs =
          length > 0 && random() % 4 != 0 ? static_cast<std::int32_t>(random() % length) : length;
      if (differs < length) t[differs] = static_cast<char>(t[differs] ^ (1 << (random() % 8)));
      ExactText other(t);
      EXPECT_EQ(first_mismatch(u8(text.data()), u8(other.data()), n), differs);
    }
  }
}

TEST(ByteScan, NegativeLengthsAreEmpty) {
  const char s[] = "  ab";
  EXPECT_EQ(find_byte(u8(s), -3, 'a'), -1);
  EXPECT_EQ(find_other_than(u8(s), -1, ' '), -1);
  EXPECT_EQ(find_in_set(u8(s), 4, u8("ab"), -2), -1);
  EXPECT_EQ(find_not_in_set(u8(s), 4, u8("ab"), -2), 0);  // nothing is in an empty set
  EXPECT_EQ(find_not_in_set(u8(s), 0, u8("ab"), 0), -1);
  EXPECT_EQ(first_mismatch(u8(s), u8("x"), -5), 0);
}

TEST(SubstringSearch, MatchesTheReferenceOverRandomStrings) {
  std::mt19937 random(6);
  const std::string alphabet = "ab\xE9";
  for (int length = 0; length <= 100; ++length) {
    for (int round = 0; round < 20; ++round) {
      std::string s = random_bytes(random, static_cast<std::size_t>(length), alphabet);
      // Mostly pieces of the string (found), sometimes longer than it.
      std::string sub = random_bytes(random, random() % 6, alphabet);
      if (length > 0 && round % 2 == 0) {
        std::size_t from = random() % length;
        sub = s.substr(from, random() % (length - from + 1));
      }
      ExactText text(s), needle(sub);
      SCOPED_TRACE(testing::Message() << "length " << length << " substring size " << sub.size());
      const auto* hay = u8(text.data());
      const auto* pin = u8(needle.data());
      EXPECT_EQ(find_substring(hay, text.length(), pin, needle.length()), reference_find(s, sub));
      EXPECT_EQ(find_last_substring(hay, text.length(), pin, needle.length()),
                reference_find_last(s, sub));
      EXPECT_EQ(find_substring_plain(hay, text.length(), pin, needle.length()),
                reference_find(s, sub));
      EXPECT_EQ(find_last_substring_plain(hay, text.length(), pin, needle.length()),
                reference_find_last(s, sub));
    }
  }
}

// Strings that defeat the first-and-last-byte filter make the search turn to
// Knuth-Morris-Pratt part way; the answer stays that of the reference, and
// long substrings take their failure tables from the heap.
TEST(SubstringSearch, PeriodicStringsAndLongSubstrings) {
  struct Case {
    std::string s, sub;
  };
  const std::string run(20000, 'a');
  const std::string pattern = std::string(300, 'a') + "b" + std::string(299, 'a');
  const Case cases[] = {
      {run, std::string(100, 'a') + "b" + std::string(20, 'a')},
      {run + "b" + std::string(120, 'a'), std::string(100, 'a') + "b" + std::string(20, 'a')},
      {run + pattern + run, pattern},
      {run + pattern.substr(0, 599) + "c", pattern},
      {std::string(5000, 'a') + "ab" + std::string(5000, 'a'), "aab" + std::string(80, 'a')},
      {"ABAB", "AB"},
  };
  for (const Case& c : cases) {
    ExactText text(c.s), needle(c.sub);
    const auto* hay = u8(text.data());
    const auto* pin = u8(needle.data());
    EXPECT_EQ(find_substring(hay, text.length(), pin, needle.length()), reference_find(c.s, c.sub))
        << c.sub.size();
    EXPECT_EQ(find_last_substring(hay, text.length(), pin, needle.length()),
              reference_find_last(c.s, c.sub))
        << c.sub.size();
  }
}

TEST(SubstringSearch, EmptyAndNegativeLengths) {
  const char s[] = "abc";
  EXPECT_EQ(find_substring(u8(s), 3, u8("x"), 0), 0);
  EXPECT_EQ(find_last_substring(u8(s), 3, u8("x"), 0), 3);
  EXPECT_EQ(find_substring(u8(s), -1, u8("x"), -4), 0);
  EXPECT_EQ(find_last_substring(u8(s), -1, u8("x"), -4), 0);
  EXPECT_EQ(find_substring(u8(s), 3, u8("abcd"), 4), -1);
  EXPECT_EQ(find_last_substring(u8(s), 3, u8("abcd"), 4), -1);
  EXPECT_EQ(find_substring(u8(s), 0, u8("a"), 1), -1);
}

}  // namespace
}  // namespace zandor
