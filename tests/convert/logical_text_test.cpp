/*
 * Checks the conversions between integer truth values and text, in both directions and for 32-bit
 * and 64-bit values. Table rows hold the arguments beside the expected status and result, and a
 * loop feeds each row to two sibling routines that must agree. Writing goes through
 * guarded_output, which supplies the field and returns status and contents together, so a failing
 * conversion is checked for what it leaves in the field too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qelvmdd/cvt_integer.h"
#include "tests/convert/guarded_field.h"

namespace zandor {
namespace {

constexpr std::int32_t kLetter = QELVMDD_CVT_LOGICAL_LETTER;
constexpr std::int32_t kWord = QELVMDD_CVT_LOGICAL_WORD;

// The options member reaches only the _ex routine; expected pairs the returned status with the
// whole field, blanks included.
struct OutputCase {
  std::int32_t value, width, flags, options;
  FieldResult expected;
};

TEST(LogicalToText, DigitLetterAndWordForms) {
  const OutputCase cases[] = {
      {2, 6, kWord, 0, {0, "  TRUE"}},
      {0, 6, kWord, 0, {0, " FALSE"}},
      {-1, 4, kWord, 0, {0, "TRUE"}},
      {0, 5, kWord, 0, {0, "FALSE"}},
      {0, 4, kWord, 0, {2, "****"}},  // too narrow for the word
      {2, 3, kWord, 0, {2, "***"}},
      {2, 1, kLetter, 0, {0, "F"}},  // bit 0 decides
      {2, 3, kLetter, 1, {0, "  T"}},  // unless any non-zero value is true
      {-1, 2, kLetter, 0, {0, " T"}},
      {1, 1, kLetter, 0, {0, "T"}},
      {0, 1, kLetter, 1, {0, "F"}},
      {-1, 3, 0, 0, {0, "  0"}},  // the digit form writes 0 for a set bit 0
      {0, 3, 0, 0, {0, "  1"}},
      {2, 1, 0, 0, {0, "1"}},
      {-1, 3, 1, 0, {0, "???"}},  // other flags write nothing
      {-1, 0, -1, 0, {0, ""}},
      {-1, -1, 0, 0, {6, ""}},
      {-1, 3, -1, 0, {4, "???"}},
  };
  for (const OutputCase& c : cases) {
    FieldResult got = guarded_output(c.width, [&](char* field) {
      return cvt_boolean_to_text_ex(c.value, c.width, c.flags, field, 4, c.options);
    });
    EXPECT_EQ(got, c.expected) << c.value << " flags " << c.flags;
    // The shorter routine takes no options, so only rows with 0 there can be compared. The value 2
    // as a letter shows why: F with options 0, T with options 1.
    if (c.options == 0) {
      got = guarded_output(c.width, [&](char* field) {
        return cvt_boolean_to_text(c.value, c.width, c.flags, field);
      });
      EXPECT_EQ(got, c.expected) << c.value << " flags " << c.flags;
    }
  }
}

TEST(LogicalToText, SixtyFourBitsLetterSeesBitZeroWordSeesBothHalves) {
  // Width 5 just holds FALSE, so shorter results show their right alignment.
  auto field = [](std::uint32_t low, std::uint32_t high, std::int32_t flags) {
    return guarded_output(5, [&](char* out) {
      return cvt_boolean64_to_text(low, high, 5, flags, out);
    });
  };
  EXPECT_EQ(field(0, 1, kWord), (FieldResult{0, " TRUE"}));
  EXPECT_EQ(field(0, 0, kWord), (FieldResult{0, "FALSE"}));
  EXPECT_EQ(field(0, 1, kLetter), (FieldResult{0, "    F"}));
  EXPECT_EQ(field(1, 0, kLetter), (FieldResult{0, "    T"}));
  EXPECT_EQ(field(0xFFFFFFFF, 0xFFFFFFFF, 0), (FieldResult{0, "    0"}));
}

// The value is expected even when status is not 0: a rejected text still stores 0.
struct InputCase {
  const char* text;
  std::int32_t flags;
  std::int32_t status;
  std::int32_t value;
};

TEST(TextToLogical, EveryForm) {
  const InputCase cases[] = {
      {"  .false.", kLetter, 0, 0},
      {".TRUE.", kLetter, 0, -1},
      {"TUESDAY", kLetter, 0, -1},
      {"  t", kLetter, 0, -1},
      {"F", kWord, 0, 0},
      {".t", kWord, 0, -1},
      {"x", kLetter, 1, 0},
      {".", kLetter, 1, 0},
      {"  .", kLetter, 1, 0},
      {". T", kLetter, 1, 0},
      {"..T", kLetter, 1, 0},
      {"~", kLetter, 1, 0},
      {"\xE9", kLetter, 1, 0},
      {"", kLetter, 0, 0},
      {"    ", kLetter, 0, 0},  // all blank is false
      {"0", 0, 0, 1},  // the digit form: 0 reads as 1
      {"  1", 0, 0, 0},
      {"2", 0, 1, 0},
      {"T", 0, 1, 0},
      {"   ", 0, 1, 0},
      {"", 0, 0, 0},
      {"T", 1, 0, 0},  // other flags read false
      {"T", -1, 4, 0},
  };
  for (const InputCase& c : cases) {
    ExactText text(c.text);
    // No row expects 77, so a routine that returns without storing anything fails the check.
    std::int32_t narrow = 77;
    EXPECT_EQ(cvt_text_to_boolean(text.data(), text.length(), c.flags, &narrow), c.status)
        << '"' << c.text << '"';
    EXPECT_EQ(narrow, c.value) << '"' << c.text << '"';
    std::int64_t wide = 77;
    // The 32-bit expectation widens with its sign, so a true result must be -1 across all 64 bits.
    EXPECT_EQ(cvt_text_to_boolean64(text.data(), text.length(), c.flags, &wide), c.status)
        << '"' << c.text << '"';
    EXPECT_EQ(wide, c.value) << '"' << c.text << '"';
  }
  std::int32_t narrow = 77;
  // Table lengths come from the text itself, so a negative length needs its own call.
  EXPECT_EQ(cvt_text_to_boolean("T", -1, kLetter, &narrow), 6);
  EXPECT_EQ(narrow, 0);
}

}  // namespace
}  // namespace zandor
