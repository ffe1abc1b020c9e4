// The character intrinsics through their exported entries, as compiled code
// calls them: tables of cases, results written into guarded fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "qelvmdd/character.h"
#include "tests/convert/guarded_field.h"
#include "tests/intrinsics/byte_strings.h"

namespace zandor {
namespace {

// The entries take 32-bit lengths. This serves the calls that pass a std::string's own buffer,
// where no ExactText supplies the length.
std::int32_t len(const std::string& s) { return static_cast<std::int32_t>(s.size()); }

// Positions count from 1 and 0 means not found: forward is the first match, backward the last.
struct IndexCase {
  std::string string, substring;
  std::int32_t forward, backward;
};

// Each case runs through every calling form: string and length in pairs, both pointers before both
// lengths (ssll), and the form with a trailing direction flag, where 0 searches forward and -1
// backward. Matches may overlap, so "aa" in "aaaa" is last found at 3.
TEST(CharacterIndex, ForwardAndBackward) {
  const IndexCase cases[] = {
      {"ABAB", "AB", 1, 3},
      {"ABAB", "", 1, 5},  // an empty substring: 1 forward, length + 1 backward
      {"", "", 1, 1},
      {"", "A", 0, 0},
      {"AB", "ABC", 0, 0},  // longer than the string
      {"xx\xE9yy\xE9", "\xE9", 3, 6},
      {"abcabcabd", "abd", 7, 7},
      {"aaaa", "aa", 1, 3},
      {"hello world", "o", 5, 8},
      {"hello world", "world", 7, 7},
      {"hello world", "worlds", 0, 0},
  };
  for (const IndexCase& c : cases) {
    ExactText s(c.string), sub(c.substring);
    SCOPED_TRACE(c.string + " / " + c.substring);
    EXPECT_EQ(for_index(s.data(), s.length(), sub.data(), sub.length()), c.forward);
    EXPECT_EQ(for_index_ssll(s.data(), sub.data(), s.length(), sub.length()), c.forward);
    EXPECT_EQ(for_f90_index(s.data(), s.length(), sub.data(), sub.length(), 0), c.forward);
    EXPECT_EQ(for_index_back(s.data(), s.length(), sub.data(), sub.length()), c.backward);
    EXPECT_EQ(for_f90_index(s.data(), s.length(), sub.data(), sub.length(), -1), c.backward);
  }
  // A negative length is an empty string.
  EXPECT_EQ(for_index("ABC", -2, "A", 1), 0);
  // The length counts as 0 before the 1 is added for an empty substring; using -2 as it stands
  // would give -1.
  EXPECT_EQ(for_index_back("ABC", -2, "", 0), 1);
}

// With only two letters, partial matches are frequent, which makes the search work harder than
// varied text would.
TEST(CharacterIndex, LongStringsAgainstTheReference) {
  std::mt19937 random(99);
  for (int round = 0; round < 300; ++round) {
    std::string s = random_bytes(random, random() % 400, "ab");
    std::string sub = random_bytes(random, 1 + random() % 90, "ab");
    // Every third round cuts the substring from the string itself, so a match is certain. substr
    // stops at the end of s, and the start lies inside it, so the piece holds at least one byte.
    if (round % 3 == 0 && !s.empty()) sub = s.substr(random() % s.size(), 1 + random() % 90);
    ExactText text(s), needle(sub);
    // The reference counts from 0 and returns -1 for none, so adding 1 gives the entry's answer in
    // both cases: position 0 becomes 1, and -1 becomes 0.
    EXPECT_EQ(for_index(text.data(), text.length(), needle.data(), needle.length()),
              reference_find(s, sub) + 1);
    EXPECT_EQ(for_index_back(text.data(), text.length(), needle.data(), needle.length()),
              reference_find_last(s, sub) + 1);
  }
}

// scan is the first position whose byte is in the set, verify the first whose byte is not; the
// _back fields hold the last such positions. All count from 1, with 0 for none.
struct ScanCase {
  std::string string, set;
  std::int32_t scan, scan_back, verify, verify_back;
};

// In "FORTRAN" with the set "TR", the bytes at 3, 4 and 5 are members, so SCAN gives 3 forward and
// 5 backward. F at 1 and N at 7 are outside the set, which gives VERIFY its 1 and 7.
TEST(CharacterScanVerify, ForwardAndBackward) {
  const ScanCase cases[] = {
      {"FORTRAN", "TR", 3, 5, 1, 7},
      {"FORTRAN", "", 0, 0, 1, 7},  // nothing is in an empty set
      {"", "AB", 0, 0, 0, 0},       // VERIFY of an empty string is 0
      {"AAAA", "A", 1, 4, 0, 0},
      {"  ab  ", " ", 1, 6, 3, 4},
      {"xyz", "abc", 0, 0, 1, 3},
      {"a\xE9z", "\xE9", 2, 2, 1, 3},
      {"a\xE9z\xFF", "\xFF\xE9\x80", 2, 4, 1, 3},
      {"abcdefgh", "hgfedcb", 2, 8, 1, 1},
      {"abcdefgh", "hgfedcba", 1, 8, 0, 0},
  };
  for (const ScanCase& c : cases) {
    ExactText s(c.string), set(c.set);
    SCOPED_TRACE(c.string + " / " + c.set);
    EXPECT_EQ(for_f90_scan(s.data(), s.length(), set.data(), set.length(), 0), c.scan);
    // The backward flag is 1 here, while the index test passes -1. The dedicated _back entry must
    // give the same answer as the flagged call.
    EXPECT_EQ(for_f90_scan(s.data(), s.length(), set.data(), set.length(), 1), c.scan_back);
    EXPECT_EQ(for_scan_back(s.data(), s.length(), set.data(), set.length()), c.scan_back);
    EXPECT_EQ(for_f90_verify(s.data(), s.length(), set.data(), set.length(), 0), c.verify);
    EXPECT_EQ(for_f90_verify(s.data(), s.length(), set.data(), set.length(), 1), c.verify_back);
    EXPECT_EQ(for_verify_back(s.data(), s.length(), set.data(), set.length()), c.verify_back);
  }
}

struct CompareCase {
  std::string a, b;
  int order;  // sign of a against b
};

// The sixteen entries from each case: both argument orders, both logical
// conventions, and the swapped operands.
void expect_relations(const std::string& a, const std::string& b, int order) {
  // The operands are copied into ExactText blocks of their own, so a and b are passed with
  // explicit lengths and no reliance on a terminator.
  ExactText x(a), y(b);
  SCOPED_TRACE(testing::Message() << '"' << a << "\" vs \"" << b << '"');
  const char* p = x.data();
  const char* q = y.data();
  const std::int32_t m = x.length(), n = y.length();
  // All expectations derive from the one sign: for order 0, lt and gt are false while le and ge
  // are true. The plain entries return -1 for true and the msf entries return 1.
  const bool lt = order<0, le = order <= 0, gt = order> 0, ge = order >= 0;
  EXPECT_EQ(for_llt(p, m, q, n), lt ? -1 : 0);
  EXPECT_EQ(for_lle(p, m, q, n), le ? -1 : 0);
  EXPECT_EQ(for_lgt(p, m, q, n), gt ? -1 : 0);
  EXPECT_EQ(for_lge(p, m, q, n), ge ? -1 : 0);
  EXPECT_EQ(for_llt_ssll(p, q, m, n), lt ? -1 : 0);
  EXPECT_EQ(for_lle_ssll(p, q, m, n), le ? -1 : 0);
  EXPECT_EQ(for_lgt_ssll(p, q, m, n), gt ? -1 : 0);
  EXPECT_EQ(for_lge_ssll(p, q, m, n), ge ? -1 : 0);
  EXPECT_EQ(for_llt_msf_slsl(p, m, q, n), lt ? 1 : 0);
  EXPECT_EQ(for_lle_msf_slsl(p, m, q, n), le ? 1 : 0);
  EXPECT_EQ(for_lgt_msf_slsl(p, m, q, n), gt ? 1 : 0);
  EXPECT_EQ(for_lge_msf_slsl(p, m, q, n), ge ? 1 : 0);
  EXPECT_EQ(for_llt_msf_ssll(p, q, m, n), lt ? 1 : 0);
  EXPECT_EQ(for_lle_msf_ssll(p, q, m, n), le ? 1 : 0);
  EXPECT_EQ(for_lgt_msf_ssll(p, q, m, n), gt ? 1 : 0);
  EXPECT_EQ(for_lge_msf_ssll(p, q, m, n), ge ? 1 : 0);
  // Exchanging the operands reverses the order, so q is less than p exactly when a is greater than
  // b.
  EXPECT_EQ(for_llt(q, n, p, m), gt ? -1 : 0);
  EXPECT_EQ(for_lgt(q, n, p, m), lt ? -1 : 0);
}

// The shorter operand is compared as if filled with blanks, value 32. "A\x01" is below "A" because
// 1 is less than 32, and "A" is above "A\xFF" because that byte counts as -1.
TEST(CharacterCompare, SignedBytesAndBlankPadding) {
  const CompareCase cases[] = {
      {"A", "A  ", 0},                                              // trailing blanks do not count
      {"A", "AB", -1},    {"ABC", "ABD", -1},   {"\xE9", "A", -1},  // 233 counts as -23, below
                                                                    // every letter
      {"\xE9", " ", -1},                                            // and below the blank
      {"A\x01", "A", -1},  // bytes below the blank order before the padding
      {"A\x7F", "A", 1},  {"A", "A\xFF", 1},    {"", "", 0},       {"", "   ", 0},
      {"", "\xE9", 1},    {"\x80", "\x7F", -1}, {"abc", "abc", 0},
  };
  for (const CompareCase& c : cases) expect_relations(c.a, c.b, c.order);
}

// A reference written as the definition: the shorter string extended with
// blanks, bytes compared as signed values.
int reference_lexical(std::string a, std::string b) {
  // Both parameters are copies, so padding them to the longer length leaves the caller's strings
  // alone.
  std::size_t n = std::max(a.size(), b.size());
  a.resize(n, ' ');
  b.resize(n, ' ');
  for (std::size_t i = 0; i < n; ++i) {
    // The casts fix the signed order whatever the platform's plain char is. std::string's own
    // comparison orders bytes as unsigned and would put 0xE9 above every letter.
    auto x = static_cast<std::int8_t>(a[i]), y = static_cast<std::int8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// In odd rounds b is a prefix of a followed by up to 39 bytes of blank, 0x01 or 0xE9, so many
// pairs agree for a while and then differ around the padding. In even rounds the strings are
// independent and usually differ early.
TEST(CharacterCompare, RandomStringsAgainstTheReference) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string a = random_bytes(random, random() % 80);
    std::string b = round % 2 ? a.substr(0, random() % (a.size() + 1)) +
                                    random_bytes(random, random() % 40, " \x01\xE9")
                              : random_bytes(random, random() % 80);
    expect_relations(a, b, reference_lexical(a, b));
  }
}

TEST(CharacterLength, LenAndLenTrim) {
  EXPECT_EQ(for_length("abc", 3), 3);
  // A null pointer comes only with a length below 1, so the answer must be found without reading
  // the string.
  EXPECT_EQ(for_length(nullptr, 0), 0);
  EXPECT_EQ(for_len_trim("ab  ", 4), 2);
  EXPECT_EQ(for_len_trim("    ", 4), 0);
  EXPECT_EQ(for_len_trim(" a", 2), 2);
  EXPECT_EQ(for_len_trim("a\t", 2), 2);  // only blanks are trailing blanks
  EXPECT_EQ(for_len_trim(nullptr, 0), 0);
  EXPECT_EQ(for_len_trim(nullptr, -3), -3);  // below 1: returned unchanged
}

// trim, adjustl and adjustr are the whole result fields, result_length bytes each. trimmed is the
// value for_trim returns: the length without trailing blanks, but no more than result_length, so
// "abc" into 2 gives 2.
struct EditCase {
  std::string string;
  std::int32_t result_length;
  std::string trim, adjustl, adjustr;
  std::int32_t trimmed;
};

// Adjustment works within the string's own length, and only then is the result cut or padded. "
// ab  " adjusted right is "    ab"; cut to 4 it is all blanks, and padded to 8 it is "    ab  ".
TEST(CharacterEdit, TrimAdjustlAdjustrWriteExactlyTheResult) {
  const EditCase cases[] = {
      {"  ab  ", 6, "  ab  ", "ab    ", "    ab", 4},
      {"  ab  ", 4, "  ab", "ab  ", "    ", 4},              // cut to the result
      {"  ab  ", 8, "  ab    ", "ab      ", "    ab  ", 4},  // padded after
      {"abc", 3, "abc", "abc", "abc", 3},
      {"abc", 2, "ab", "ab", "ab", 2},
      {"a  ", 3, "a  ", "a  ", "  a", 1},
      {"  a", 2, "  ", "a ", "  ", 2},
      {"   ", 3, "   ", "   ", "   ", 0},
      {"", 3, "   ", "   ", "   ", 0},
      {"abc", 0, "", "", "", 0},
      {"\xE9 ", 2, "\xE9 ", "\xE9 ", " \xE9", 1},
  };
  for (const EditCase& c : cases) {
    ExactText s(c.string);
    SCOPED_TRACE(testing::Message() << '"' << c.string << "\" into " << c.result_length);
    EXPECT_EQ(
        guarded_output(c.result_length,
                       [&](char* r) { return for_trim(r, c.result_length, s.data(), s.length()); }),
        (FieldResult{c.trimmed, c.trim}));
    EXPECT_EQ(guarded_output(c.result_length,
                             [&](char* r) {
                               // Only the text matters here, so the lambda returns a fixed 0 to
                               // match the first member of the expected FieldResult.
                               for_adjustl(r, c.result_length, s.data(), s.length());
                               return 0;
                             }),
              (FieldResult{0, c.adjustl}));
    EXPECT_EQ(guarded_output(c.result_length,
                             [&](char* r) {
                               for_adjustr(r, c.result_length, s.data(), s.length());
                               return 0;
                             }),
              (FieldResult{0, c.adjustr}));
  }
}

// S = ADJUSTL(S) and the like, with the result the string itself.
TEST(CharacterEdit, ResultMayBeTheString) {
  // Source and result overlap completely, so the order of copying matters. In the right adjustment
  // below, moving " ab" from index 0 to index 2 front to back would overwrite the b before it was
  // read.
  std::string s = "  ab ";
  for_adjustl(s.data(), len(s), s.data(), len(s));
  EXPECT_EQ(s, "ab   ");
  s = " ab  ";
  for_adjustr(s.data(), len(s), s.data(), len(s));
  EXPECT_EQ(s, "   ab");
  s = "ab  ";
  // Trimming in place changes no byte, because the blanks removed are put back as padding; only
  // the returned 2 shows the trimmed length.
  EXPECT_EQ(for_trim(s.data(), len(s), s.data(), len(s)), 2);
  EXPECT_EQ(s, "ab  ");
}

// Only the low byte of the integer becomes the character, so 0x1234E9 gives 0xE9.
TEST(CharacterConvert, CharAndIchar) {
  const std::int32_t value = 0x1234E9;
  EXPECT_EQ(guarded_output(1,
                           [&](char* r) {
                             for_char(r, 1, &value);
                             return 0;
                           }),
            (FieldResult{0, "\xE9"}));
  // This variable is a single byte, so for_char may read no more than one byte through the
  // pointer, whatever the integer kind.
  const std::int8_t small = 65;
  EXPECT_EQ(guarded_output(1,
                           [&](char* r) {
                             for_char(r, 1, &small);
                             return 0;
                           }),
            (FieldResult{0, "A"}));
  // An empty result is not touched; a longer one only in its first byte.
  EXPECT_EQ(guarded_output(0,
                           [&](char* r) {
                             for_char(r, 0, &value);
                             return 0;
                           }),
            (FieldResult{0, ""}));
  EXPECT_EQ(guarded_output(3,
                           [&](char* r) {
                             // The two question marks are what the field held before the call;
                             // for_char does not pad with blanks as the edit entries do.
                             for_char(r, 3, &small);
                             return 0;
                           }),
            (FieldResult{0, "A??"}));

  ExactText e("\xE9"), a("AB"), empty("");
  // The byte is taken as signed, 233 - 256 = -23, in line with the comparisons. Only the first
  // byte counts, so "AB" gives 65, and an empty or negative length gives 0.
  EXPECT_EQ(for_ichar(e.data(), e.length()), -23);
  EXPECT_EQ(for_ichar(a.data(), a.length()), 65);
  EXPECT_EQ(for_ichar(empty.data(), empty.length()), 0);
  EXPECT_EQ(for_ichar(nullptr, -1), 0);
}

}  // namespace
}  // namespace zandor
