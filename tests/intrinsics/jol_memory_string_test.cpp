// The code generator's memory and string routines through their exported
// entries: both forms of each, unsigned byte order, 1-based positions.
#include "qelvmdd/jol_memory_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tests/convert/guarded_field.h"
#include "tests/intrinsics/byte_strings.h"

namespace zandor {
namespace {

// The lambdas return 0 because the routines have no result to report, so the 0 in FieldResult is
// just that value. The bytes are what is really compared, for both exported forms.
TEST(JolMemory, FillAndZeroTouchOnlyTheirLength) {
  for (std::int32_t length : {-5, 0, 1, 7, 16, 33}) {
    // For a length of 0 or less the expected text is empty, which means the routine must write
    // nothing.
    std::string expected(length > 0 ? static_cast<std::size_t>(length) : 0, '\xE9');
    EXPECT_EQ(guarded_output(length,
                             [&](char* r) {
                               // Only the low byte of the fill value counts: 0x7E9 has to write
                               // 0xE9, just as the plain 0xE9 does below.
                               _JolFill(r, length, 0x7E9);
                               return 0;
                             }),
              (FieldResult{0, expected}));
    EXPECT_EQ(guarded_output(length,
                             [&](char* r) {
                               _Jol_Fill(r, length, 0xE9);
                               return 0;
                             }),
              (FieldResult{0, expected}));
    std::string zeros(expected.size(), '\0');
    EXPECT_EQ(guarded_output(length,
                             [&](char* r) {
                               _JolZero(r, length);
                               return 0;
                             }),
              (FieldResult{0, zeros}));
    EXPECT_EQ(guarded_output(length,
                             [&](char* r) {
                               _Jol_Zero(r, length);
                               return 0;
                             }),
              (FieldResult{0, zeros}));
  }
}

// Every overlap of source and destination within one buffer, in both
// directions: the destination ends with the source's bytes, and nothing
// outside it changes.
TEST(JolMemory, MoveOverlappingEitherWay) {
  std::vector<std::uint8_t> initial(64);
  // The bytes run from 100 to 163, all different, so a byte copied from the wrong place shows up.
  std::iota(initial.begin(), initial.end(), 100);
  for (int form = 0; form < 2; ++form) {
    // The largest start is 23 and the longest move 40, which ends at byte 63 of the 64. Raising
    // one of these bounds needs a larger buffer.
    for (int from = 0; from < 24; ++from) {
      for (int to = 0; to < 24; ++to) {
        for (int length : {0, 1, 5, 17, 40}) {
          std::vector<std::uint8_t> buffer = initial;
          std::vector<std::uint8_t> expected = initial;
          // The expected bytes come from the untouched initial vector, so this copy has no overlap
          // and memcpy is allowed.
          std::memcpy(&expected[to], &initial[from], length);
          if (form == 0)
            _JolMove(&buffer[to], length, &buffer[from]);
          else
            _Jol_Move(&buffer[to], length, &buffer[from]);
          ASSERT_EQ(buffer, expected) << "from " << from << " to " << to << " length " << length;
        }
      }
    }
  }
  std::uint8_t byte = 1;
  _JolMove(&byte, -1, nullptr);  // a negative length moves nothing
  EXPECT_EQ(byte, 1);
}

// Only the shorter of the two lengths is copied. Where the source is shorter, the rest of the
// destination keeps the question marks it held before the call and is not padded with blanks. A
// negative source length copies nothing.
TEST(JolMemory, MoveMinimumCopiesTheShorterLength) {
  const std::string source = "ABCDEFGH";
  struct Case {
    std::int32_t destination_length, source_length;
    // Holds the whole destination after the call, including the part left untouched.
    std::string expected;
  } const cases[] = {{8, 3, "ABC?????"}, {3, 8, "ABC"}, {0, 8, ""}, {5, -1, "?????"}};
  for (const Case& c : cases) {
    EXPECT_EQ(guarded_output(c.destination_length,
                             [&](char* r) {
                               _JolMoveMinimum(r, c.destination_length, source.data(),
                                               c.source_length);
                               return 0;
                             }),
              (FieldResult{0, c.expected}));
    EXPECT_EQ(guarded_output(c.destination_length,
                             [&](char* r) {
                               _Jol_Move_Minimum(r, c.destination_length, source.data(),
                                                 c.source_length);
                               return 0;
                             }),
              (FieldResult{0, c.expected}));
  }
}

// Unsigned dictionary order and padded order written as definitions.
int reference_order(const std::string& a, const std::string& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // Plain char may be signed, and then 0xE9 would sort before A; the casts make it 233, after
    // 65.
    auto x = static_cast<std::uint8_t>(a[i]), y = static_cast<std::uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one string is a prefix of the other, the longer one is greater. The result is 1, 0 or -1.
  return (a.size() > b.size()) - (a.size() < b.size());
}
// Both strings are taken by value because they are extended to the longer length here. With a
// blank as pad, A followed by 0x01 sorts below A alone, since 1 is less than 32, while the plain
// order puts it above.
int reference_padded(std::string a, std::string b, char pad) {
  std::size_t n = std::max(a.size(), b.size());
  a.resize(n, pad);
  b.resize(n, pad);
  return reference_order(a, b);
}

void expect_compare(const std::string& a, const std::string& b, char pad) {
  ExactText x(a), y(b);
  const char* p = x.data();
  const char* q = y.data();
  const std::int32_t m = x.length(), n = y.length();
  SCOPED_TRACE(testing::Message() << '"' << a << "\" vs \"" << b << "\" pad " << int(pad));
  int order = reference_order(a, b);
  // The routines are compared with a bool converted to a number, so they have to return exactly 1
  // for true and not just something other than zero.
  EXPECT_EQ(_JolStringCompareEql(p, m, q, n), order == 0);
  EXPECT_EQ(_JolStringCompareLeq(p, m, q, n), order <= 0);
  EXPECT_EQ(_JolStringCompareLss(p, m, q, n), order < 0);
  int padded = reference_padded(a, b, pad);
  // The cast passes the pad as 0 to 255, so that 0xFF does not arrive as -1 where char is signed.
  EXPECT_EQ(_JolStringCompareEqlPadded(p, m, q, n, static_cast<std::uint8_t>(pad)), padded == 0);
  EXPECT_EQ(_JolStringCompareLeqPadded(p, m, q, n, static_cast<std::uint8_t>(pad)), padded <= 0);
  EXPECT_EQ(_JolStringCompareLssPadded(p, m, q, n, static_cast<std::uint8_t>(pad)), padded < 0);
  // These forms take a single length for both strings, so they are given the common length and
  // checked against the order of the two prefixes.
  std::int32_t same = std::min(m, n);
  int prefix = reference_order(a.substr(0, same), b.substr(0, same));
  EXPECT_EQ(_JolStringCompareEqlSameLen(p, q, same), prefix == 0);
  EXPECT_EQ(_JolStringCompareLeqSameLen(p, q, same), prefix <= 0);
  EXPECT_EQ(_JolStringCompareLssSameLen(p, q, same), prefix < 0);
}

TEST(JolStringCompare, UnsignedPaddedAndSameLength) {
  const char* const pairs[][2] = {
      {"A", "A  "},  {"A", "A"},     {"", ""},       {"", " "},      {"\xE9", "A"},
      {"A", "\xE9"}, {"A\x01", "A"}, {"A\xFF", "A"}, {"abc", "abd"}, {"abcd", "abc"},
  };
  for (const auto& pair : pairs) {
    for (char pad : {' ', '\0', '\xFF'}) {
      // Both directions are run, because less and less-or-equal change when the operands are
      // swapped.
      expect_compare(pair[0], pair[1], pad);
      expect_compare(pair[1], pair[0], pad);
    }
  }
  std::mt19937 random(11);
  for (int round = 0; round < 1000; ++round) {
    std::string a = random_bytes(random, random() % 70);
    // b starts with a random part of a, possibly all of it, so that the first difference often
    // lies well inside the strings and not at the first byte.
    std::string b = a.substr(0, random() % (a.size() + 1)) + random_bytes(random, random() % 30);
    expect_compare(a, b, round % 3 ? ' ' : '\xE9');
  }
  // A negative length is empty; for the plain forms, different lengths are never equal.
  EXPECT_EQ(_JolStringCompareEql("ab", -1, "", 0), 1);
  // The extra blank makes the plain comparison unequal, while the padded one below extends the
  // shorter string and finds them equal.
  EXPECT_EQ(_JolStringCompareEql("a ", 2, "a", 1), 0);
  EXPECT_EQ(_JolStringCompareEqlPadded("a ", 2, "a", 1, ' '), 1);
}

TEST(JolStringSearch, IndexSearchVerifyAgainstTheReference) {
  std::mt19937 random(5);
  for (int round = 0; round < 1500; ++round) {
    std::string s = random_bytes(random, random() % 90);
    std::string set = random_bytes(random, random() % 8);
    // Odd rounds cut the needle out of the text itself, so that matches do occur; in the others it
    // is random and often absent. The test for an empty text also keeps the modulus from dividing
    // by zero.
    std::string sub = round % 2 && !s.empty() ? s.substr(random() % s.size(), random() % 6)
                                              : random_bytes(random, random() % 4);
    ExactText text(s), in(set), needle(sub);
    const std::int32_t n = text.length();
    SCOPED_TRACE(testing::Message() << "round " << round);
    // The reference gives a 0-based position or -1, and adding 1 turns that into the 1-based
    // position, or 0 for not found.
    std::int32_t index = reference_find(s, sub) + 1;
    EXPECT_EQ(_JolStringIndex(text.data(), n, needle.data(), needle.length()), index);
    EXPECT_EQ(_Jol_String_Index(text.data(), n, needle.data(), needle.length()), index);
    // With true the scan looks for the first byte that is in the set, and with false for the first
    // that is not.
    std::int32_t search = reference_scan(s, set, true, false) + 1;
    std::int32_t verify = reference_scan(s, set, false, false) + 1;
    EXPECT_EQ(_JolStringSearch(text.data(), n, in.data(), in.length()), search);
    EXPECT_EQ(_Jol_String_Search(text.data(), n, in.data(), in.length()), search);
    EXPECT_EQ(_JolStringVerify(text.data(), n, in.data(), in.length()), verify);
    EXPECT_EQ(_Jol_String_Verify(text.data(), n, in.data(), in.length()), verify);

    unsigned char mask[32] = {};
    // The mask has one bit for each of the 256 byte values, with the byte index in the upper five
    // bits and the bit number in the lower three. A is 65 and goes to bit 1 of mask[8]; 0xE9 is
    // 233 and goes to bit 1 of mask[29].
    for (char c : set) mask[static_cast<std::uint8_t>(c) >> 3] |= 1 << (c & 7);
    EXPECT_EQ(_JolStringSearchMask(text.data(), n, mask), search);
    EXPECT_EQ(_JolStringVerifyMask(text.data(), n, mask), verify);

    // An empty set has no first byte to borrow, so a fixed byte above 127 takes its place.
    const char c = set.empty() ? '\xE9' : set[0];
    const std::string one(1, c);
    std::int32_t first = reference_scan(s, one, true, false) + 1;
    std::int32_t other = reference_scan(s, one, false, false) + 1;
    const std::int32_t byte = static_cast<std::uint8_t>(c) | 0x1200;  // only the low byte counts
    EXPECT_EQ(_JolStringIndexChar(text.data(), n, byte), first);
    EXPECT_EQ(_Jol_String_Index_Char(text.data(), n, byte), first);
    // For a single byte, searching for the set and finding the substring are the same question, so
    // both share one expected value.
    EXPECT_EQ(_JolStringSearchChar(text.data(), n, byte), first);
    EXPECT_EQ(_Jol_String_Search_Char(text.data(), n, byte), first);
    EXPECT_EQ(_JolStringVerifyChar(text.data(), n, byte), other);
  }
}

TEST(JolStringSearch, EdgeCases) {
  // An empty needle is found at position 1, whereas an empty set matches no byte. Search therefore
  // gives 0 for it, and verify stops at the first byte with 1.
  EXPECT_EQ(_JolStringIndex("abc", 3, "", 0), 1);
  EXPECT_EQ(_JolStringIndex("abc", 3, "abcd", 4), 0);
  EXPECT_EQ(_JolStringIndex("abc", -3, "a", 1), 0);
  EXPECT_EQ(_JolStringSearch("abc", 3, "", 0), 0);
  EXPECT_EQ(_JolStringVerify("abc", 3, "", 0), 1);
  EXPECT_EQ(_JolStringVerify("abc", 3, "cba", 3), 0);  // all in the set
  EXPECT_EQ(_JolStringVerify("", 0, "a", 1), 0);
  EXPECT_EQ(_JolStringIndexChar("abc", -1, 'a'), 0);
}

TEST(JolStringTranslate, MapsEveryByteThroughTheTable) {
  unsigned char table[256];
  // The table reverses the byte values, so no two bytes map to the same one, and applying it twice
  // restores the input.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(255 - i);
  // The length is given explicitly because the text contains a zero byte, at which the constructor
  // without a length would stop.
  std::string source = std::string("Ab\xE9\0\xFF", 5);
  std::string expected;
  for (char c : source) expected += static_cast<char>(255 - static_cast<std::uint8_t>(c));
  EXPECT_EQ(guarded_output(5,
                           [&](char* r) {
                             _JolStringTranslate(r, source.data(), 5, table);
                             return 0;
                           }),
            (FieldResult{0, expected}));
  EXPECT_EQ(guarded_output(5,
                           [&](char* r) {
                             _Jol_String_Translate(r, source.data(), 5, table);
                             return 0;
                           }),
            (FieldResult{0, expected}));
  // In place, and nothing for a length of 0 or less.
  _JolStringTranslate(source.data(), source.data(), 5, table);
  EXPECT_EQ(source, expected);
  // A second translation would bring the original text back, so an unchanged result shows that the
  // negative length did nothing.
  _JolStringTranslate(source.data(), source.data(), -2, table);
  EXPECT_EQ(source, expected);
}

}  // namespace
}  // namespace zandor
