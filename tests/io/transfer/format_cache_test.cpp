// Run-time formats are compiled once per thread and text: what decides the
// result is the text at the time of the statement, never its address or an
// earlier statement's format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "qelvmdd/statement_builder.hpp"

namespace {

using qelvmdd::Statement;

// Gives the whole 16-character record, trailing blanks included, or "status N" on failure; that
// text is shorter than a record, so the two cannot be confused.
std::string write_internal(const char* format, std::int32_t value) {
  char record[16];
  std::int32_t status = Statement::write_internal_fmt(record, sizeof record, format).iostat().value(value).end();
  if (status != 0) return "status " + std::to_string(status);
  return std::string(record, sizeof record);
}

// One buffer holds all three texts, so the address stays the same while the width goes 5, 3, 5.
TEST(FormatCache, TextChangedInPlaceIsCompiledAgain) {
  char format[8];
  std::strcpy(format, "(I5)");
  EXPECT_EQ(write_internal(format, 42), "   42           ");
  std::strcpy(format, "(I3)");
  EXPECT_EQ(write_internal(format, 42), " 42             ");
  std::strcpy(format, "(I5)");
  EXPECT_EQ(write_internal(format, 7), "    7           ");
}

TEST(FormatCache, MoreFormatsThanTheCacheHoldsInTurn) {
  for (int round = 0; round < 3; ++round) {
    for (int width = 1; width <= 16; ++width) {
      char format[16];
      // Width 3 gives "(I3.3)", which writes 9 as "009" and leaves 13 blanks; width 16 fills the
      // record.
      std::snprintf(format, sizeof format, "(I%d.%d)", width, width);
      std::string expected(static_cast<std::size_t>(width), '0');
      expected.back() = '9';
      expected.resize(16, ' ');
      EXPECT_EQ(write_internal(format, 9), expected) << format;
    }
  }
}

TEST(FormatCache, SyntaxErrorIsNotKeptAndDoesNotHideTheNextFormat) {
  // The two arguments may be evaluated in either order, so the lines below repeat both formats in
  // a fixed one.
  EXPECT_NE(write_internal("(I5", 1), write_internal("(I5)", 1));
  EXPECT_EQ(write_internal("(I5)", 1), "    1           ");
  EXPECT_EQ(write_internal("(I5", 1).substr(0, 7), "status ");
}

// Each thread has its own cache, freed when the thread ends.
TEST(FormatCache, ThreadsWithTheSameTexts) {
  bool right[4] = {};
  std::thread threads[4];
  for (int t = 0; t < 4; ++t) {
    threads[t] = std::thread([t, &right] {
      bool all = true;
      for (int i = 0; i < 500; ++i) {
        const char* format = (i + t) % 2 == 0 ? "(I5)" : "(I3)";
        // The digit 5 lands at index 4 under I5 and index 2 under I3, so a mixed-up format shows.
        all = all && write_internal(format, i % 100) == write_internal(format, i % 100) &&
              write_internal(format, 5).find('5') == ((i + t) % 2 == 0 ? 4u : 2u);
      }
      // Each thread writes its own element, read only after the joins, so no lock is needed.
      right[t] = all;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (bool each : right) EXPECT_TRUE(each);
}

}  // namespace
