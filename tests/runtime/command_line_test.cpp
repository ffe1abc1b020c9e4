/*
 * Checks how a command line is split into words, how GETARG and NARGS read the installed argument
 * vector, and how on/off environment switches are read. The parsing tests go through words_of,
 * which copies the words into strings before it releases the parsed vector. The GETARG tests work
 * on process-wide state, so their fixture saves the installed vector, installs one parsed from a
 * fixed text and puts the old one back before it releases its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qelvmdd/runtime.h"
#include "runtime/command_line.h"

namespace zandor {
namespace {

std::vector<std::string> words_of(const char* text) {
  ArgumentVector vector;
  EXPECT_EQ(parse_command_line(text, &vector), kSuccess);
  std::vector<std::string> words(vector.words, vector.words + vector.count);
  release_parsed(&vector);
  return words;
}

TEST(CommandLineParse, SplitsQuotesAndDoubledQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {R"(prog a "b c" d""e)", {"prog", "a", "b c", "de"}},
      {R"("x""y")", {"x\"y"}},
      {"", {}},
      {"   \t  ", {}},
      {"  prog  ", {"prog"}},
      {R"(a\b "c\" d)", {"a\\b", "c\\", "d"}},  // a backslash does not escape a quote
      {R"(pre"quoted part"post)", {"prequoted partpost"}},
      {"\"unterminated quote", {"unterminated quote"}},
  };
  for (const Case& c : cases) EXPECT_EQ(words_of(c.text), c.words) << c.text;
}

// Checking both the first and the last of the 45 words shows a growth step that drops or shifts
// the words stored earlier.
TEST(CommandLineParse, VectorGrowsPastManyWords) {
  std::string text;
  for (int i = 0; i < 45; ++i) text += "w" + std::to_string(i) + " ";
  std::vector<std::string> words = words_of(text.c_str());
  ASSERT_EQ(words.size(), 45u);
  EXPECT_EQ(words[0], "w0");
  EXPECT_EQ(words[44], "w44");
}

// GETARG reads the installed vector; each test installs its own.
class GetargTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = arguments();
    ASSERT_EQ(parse_command_line("prog alpha averyveryverylongword", &vector_), kSuccess);
    set_arguments(vector_);
  }
  void TearDown() override {
    set_arguments(saved_);
    release_parsed(&vector_);
  }

  // The '#' fill makes bytes that GETARG did not write visible. For a length of 0 the buffer still
  // has four bytes, so a stray write would change "####".
  std::string get(int16_t n, int length, int16_t* status) {
    std::string buffer(static_cast<std::size_t>(length > 0 ? length : 4), '#');
    GETARG(&n, buffer.data(), length, status);
    return buffer;
  }

  ArgumentVector saved_, vector_;
};

// The status is the length of the whole word, not of the copied part: word 2 has 21 characters, of
// which 5 fit.
TEST_F(GetargTest, CopiesPadsAndReportsWholeLength) {
  EXPECT_EQ(NARGS(), 3);
  int16_t status = 0;
  EXPECT_EQ(get(0, 8, &status), "prog    ");
  EXPECT_EQ(status, 4);
  EXPECT_EQ(get(2, 5, &status), "avery");
  EXPECT_EQ(status, 21);
  EXPECT_EQ(get(1, 5, nullptr), "alpha");
}

// With three words the valid indexes are 0 to 2, so 3 is the first one past the end.
TEST_F(GetargTest, OutOfRangeGivesMinusOneAndBlanks) {
  for (int16_t n : {int16_t{-1}, int16_t{3}}) {
    int16_t status = 0;
    EXPECT_EQ(get(n, 6, &status), "      ") << n;
    EXPECT_EQ(status, -1);
  }
}

TEST_F(GetargTest, NonPositiveLengthLeavesBufferButSetsStatus) {
  int16_t status = 0;
  EXPECT_EQ(get(1, 0, &status), "####");
  EXPECT_EQ(status, 5);
}

TEST(EnvironmentSwitch, ReadsOnAndOffValues) {
  struct Case {
    const char* value;
    int32_t on;
  };
  // A string of digits counts by its value, so "010" is on and "000" is off; a blank, a sign or a
  // letter among the digits turns it off.
  const Case cases[] = {{"yes", 1}, {"True", 1}, {"7", 1},  {"Y", 1},    {"t", 1},
                        {"0", 0},   {"no", 0},   {"", 0},   {"1a", 0},   {"000", 0},
                        {"010", 1}, {" 1", 0},   {"-1", 0}, {"false", 0}};
  for (const Case& c : cases) {
    setenv("ZANDOR_TEST_SWITCH", c.value, 1);
    EXPECT_EQ(for_check_env_name("ZANDOR_TEST_SWITCH"), c.on) << '"' << c.value << '"';
  }
  unsetenv("ZANDOR_TEST_SWITCH");
  EXPECT_EQ(for_check_env_name("ZANDOR_TEST_SWITCH"), 0);
  EXPECT_EQ(for_check_env_name(nullptr), 0);
}

}  // namespace
}  // namespace zandor
