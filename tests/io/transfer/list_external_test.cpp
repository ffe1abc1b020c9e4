// List-directed WRITE and READ on external units, checked in the bytes of
// the file: the record-start blank, line breaking at the unit's line
// length, DELIM under standard semantics, and records read back.
#include <gtest/gtest.h>

#include <complex>
#include <string>

#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "qelvmdd/statement_builder.hpp"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using qelvmdd::Statement;
using testing::TestUnit;
using testing::UnitConfig;

constexpr std::int32_t kUnit = 23;

// A STREAM_LF unit (records end in CR LF) with LIST carriage control, the
// given line length and extra attribute bits.
UnitConfig config(const char* name, std::uint32_t attr2 = 0) {
  UnitConfig c;
  c.unit = kUnit;
  c.path = testing::temp_path(name);
  c.attr2 = attr2;
  return c;
}

struct ListUnit {
  explicit ListUnit(const UnitConfig& c, std::uint16_t line = 80, char delimiter = 0) : unit(c) {
    unit.lub().line_length = line;
    unit.lub().delimiter = delimiter;
    unit.release();
  }
  // Back to the start of the file for reading, as REWIND leaves it.
  void rewind() {
    ASSERT_EQ(unit.take(op::kRead), kSuccess);
    LUB& lub = unit.lub();
    host::file_seek(lub.handle, 0, host::SeekFrom::kStart, nullptr);
    lub.record_number = 1;
    lub.current = lub.record_limit = lub.buffer_start;
    unit.release();
  }
  TestUnit unit;
};

std::string lines(std::initializer_list<std::string> records) {
  std::string out;
  for (const std::string& r : records) out += r + "\r\n";
  return out;
}

TEST(ListExternal, EmptyListWritesOneBlank) {
  ListUnit file(config("empty.txt"));
  EXPECT_EQ(Statement::write_list(kUnit).end(), 0);
  EXPECT_EQ(file.unit.contents(), lines({" "}));
}

TEST(ListExternal, NumbersAndLogicals) {
  ListUnit file(config("numbers.txt"));
  std::int32_t five = 5;
  std::int16_t small = 5;
  qelvmdd::Logical<std::int32_t> yes{-1}, no{0};
  float one = 1.0f, zero = 0.0f;
  std::complex<float> c(1.0f, 2.0f);
  EXPECT_EQ(Statement::write_list(kUnit).item(five).end(), 0);
  EXPECT_EQ(Statement::write_list(kUnit).item(small).end(), 0);
  EXPECT_EQ(Statement::write_list(kUnit).item(yes).item(no).end(), 0);
  EXPECT_EQ(Statement::write_list(kUnit).item(one).item(zero).end(), 0);
  EXPECT_EQ(Statement::write_list(kUnit).item(c).end(), 0);
  EXPECT_EQ(file.unit.contents(), lines({"           5", "      5", " T F", "   1.000000      0.0000000E+00",
                                         " (1.000000,2.000000)"}));
}

TEST(ListExternal, AlternativeFieldsWidenSmallIntegers) {
  UnitConfig c = config("alternative.txt");
  c.attr3 = attr3::kUnitDefault29;
  ListUnit file(c);
  std::int16_t small = 5;
  float one = 1.0f;
  EXPECT_EQ(Statement::write_list(kUnit).item(small).item(one).end(), 0);
  EXPECT_EQ(file.unit.contents(), lines({"           5        1.000000"}));
}

TEST(ListExternal, CharacterValues) {
  std::string abc = "abc", def = "def", quote = "a\"b";
  std::int32_t five = 5;
  {
    ListUnit file(config("plain.txt"));
    EXPECT_EQ(Statement::write_list(kUnit).item(abc).item(def).end(), 0);
    EXPECT_EQ(Statement::write_list(kUnit).item(five).item(abc).end(), 0);
    EXPECT_EQ(file.unit.contents(), lines({" abcdef", "           5abc"}));
  }
  {
    ListUnit file(config("standard.txt", attr2::kStandardSemantics));
    EXPECT_EQ(Statement::write_list(kUnit).item(five).item(abc).item(def).end(), 0);
    EXPECT_EQ(file.unit.contents(), lines({"           5 abcdef"}));
  }
  {
    ListUnit file(config("quoted.txt", attr2::kStandardSemantics), 80, '"');
    EXPECT_EQ(Statement::write_list(kUnit).item(abc).item(def).item(quote).end(), 0);
    EXPECT_EQ(file.unit.contents(), lines({" \"abc\" \"def\" \"a\"\"b\""}));
  }
}

TEST(ListExternal, LongCharacterValueContinues) {
  ListUnit file(config("long.txt"));
  std::string text;
  for (int k = 0; k < 200; ++k) text += static_cast<char>('a' + k % 26);
  EXPECT_EQ(Statement::write_list(kUnit).item(text).end(), 0);
  EXPECT_EQ(file.unit.contents(),
            lines({" " + text.substr(0, 79), " " + text.substr(79, 79), " " + text.substr(158)}));
}

TEST(ListExternal, TwentyIntegersOnEightyColumns) {
  ListUnit file(config("twenty.txt"));
  std::int32_t v[20];
  for (int k = 0; k < 20; ++k) v[k] = 1000 + k;
  Statement s = Statement::write_list(kUnit);
  s.items().contiguous(v, 20);
  EXPECT_EQ(s.end(), 0);
  std::string row[4];
  for (int k = 0; k < 20; ++k) row[k / 6] += "        " + std::to_string(1000 + k);
  EXPECT_EQ(file.unit.contents(), lines({row[0], row[1], row[2], row[3]}));
}

TEST(ListExternal, FortranCarriageControl) {
  UnitConfig c = config("fortran.txt");
  c.carriage_control = carriage_control::kFortran;
  ListUnit file(c, 13);
  std::string abc = "abcdefghijklmnop";
  EXPECT_EQ(Statement::write_list(kUnit).item(abc).end(), 0);
  // The record-start blank is the control character: 12 characters of the
  // value fit in a line of 13.
  EXPECT_EQ(file.unit.contents(), "abcdefghijkl\r\nmnop\r");
}

TEST(ListExternal, ReadsBackWhatItWrote) {
  ListUnit file(config("roundtrip.txt"));
  double values[5] = {1.0, -2.5e-300, 3.14159265358979, 1.0e22, 0.1};
  std::int32_t n = -123456;
  std::string word = "it's";
  std::complex<double> z(1.5, -0.25);
  Statement w = Statement::write_list(kUnit);
  w.items().contiguous(values, 5);
  EXPECT_EQ(w.item(n).item(z).end(), 0);
  EXPECT_EQ(Statement::write_list(kUnit).item(n).item(n).end(), 0);
  file.rewind();

  double back[5] = {};
  std::int32_t m = 0;
  std::complex<double> y;
  Statement r = Statement::read_list(kUnit);
  r.items().contiguous(back, 5);
  EXPECT_EQ(r.item(m).item(y).end(), 0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(back[k], values[k]) << k;
  EXPECT_EQ(m, n);
  EXPECT_EQ(y, z);
  // A READ leaves the rest of its last record: the next one reads the next
  // record.
  std::int32_t first = 0;
  EXPECT_EQ(Statement::read_list(kUnit).item(first).end(), 0);
  EXPECT_EQ(first, n);
  EXPECT_EQ(Statement::read_list(kUnit).end_label().item(first).end(), -1);
}

}  // namespace
}  // namespace zandor
