// List-directed WRITE on external units set up by hand, checked in the
// bytes of the file: the record-start blank, line breaking at the unit's
// line length, carriage control, DELIM under standard semantics.
#include <gtest/gtest.h>

#include <complex>
#include <string>

#include "io/units/lub.h"
#include "qelvmdd/statement_builder.hpp"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using qelvmdd::Statement;
using testing::TestUnit;
using testing::UnitConfig;

// Each test writes list-directed output to unit 23 and compares the file with the expected bytes,
// including blanks and line endings. A UnitConfig sets the path and attribute bits, ListUnit
// builds the unit from it with a line length and delimiter, and the statements then refer to that
// unit by number. The bytes are checked while the ListUnit is still in scope. As the tests share
// one unit number, one ListUnit must be gone before the next is built.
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
    // Line length and delimiter are set between building the unit and releasing it, so they are in
    // place before the first statement runs. With a delimiter of 0, character values are written
    // without quotes.
    unit.lub().line_length = line;
    unit.lub().delimiter = delimiter;
    unit.release();
  }
  TestUnit unit;
};

std::string lines(std::initializer_list<std::string> records) {
  std::string out;
  // The last record gets CR LF too, so output that ends in a bare CR cannot be described with this
  // helper.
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
  // An INTEGER(4) fills 12 columns, an INTEGER(2) only 7, and a logical is a blank and a letter.
  EXPECT_EQ(file.unit.contents(), lines({"           5", "      5", " T F", "   1.000000      0.0000000E+00",
                                         " (1.000000,2.000000)"}));
}

TEST(ListExternal, AlternativeFieldsWidenSmallIntegers) {
  UnitConfig c = config("alternative.txt");
  c.attr3 = attr3::kUnitDefault29;
  ListUnit file(c);
  std::int16_t small = 5;
  float one = 1.0f;
  std::complex<double> z(1.0, -2.0);
  EXPECT_EQ(Statement::write_list(kUnit).item(small).item(one).end(), 0);
  // A complex value right-justified in 2w + 2 = 52 characters.
  EXPECT_EQ(Statement::write_list(kUnit).item(z).end(), 0);
  EXPECT_EQ(file.unit.contents(), lines({"           5        1.000000",
                                         std::string(14, ' ') + "(1.000000000000000,-2.000000000000000)"}));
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
    // Standard semantics put a blank between the number and the text, but adjacent undelimited
    // character values still run together.
    EXPECT_EQ(file.unit.contents(), lines({"           5 abcdef"}));
  }
  {
    ListUnit file(config("quoted.txt", attr2::kStandardSemantics), 80, '"');
    EXPECT_EQ(Statement::write_list(kUnit).item(abc).item(def).item(quote).end(), 0);
    // With a delimiter each value is quoted and set apart by a blank, and a quote inside the value
    // is doubled.
    EXPECT_EQ(file.unit.contents(), lines({" \"abc\" \"def\" \"a\"\"b\""}));
  }
}

TEST(ListExternal, LongCharacterValueContinues) {
  ListUnit file(config("long.txt"));
  std::string text;
  for (int k = 0; k < 200; ++k) text += static_cast<char>('a' + k % 26);
  // The starting blank leaves 79 of the 80 columns, so 200 characters split into 79, 79 and 42.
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
  // Eight blanks and four digits make a 12-column field. Six fields take 72 columns and a seventh
  // would need 84, so the rows hold 6, 6, 6 and 2 values.
  for (int k = 0; k < 20; ++k) row[k / 6] += "        " + std::to_string(1000 + k);
  EXPECT_EQ(file.unit.contents(), lines({row[0], row[1], row[2], row[3]}));
}

TEST(ListExternal, FortranCarriageControl) {
  UnitConfig c = config("fortran.txt");
  c.carriage_control = carriage_control::kFortran;
  ListUnit file(c, 13);
  // Of these 16 characters 12 go to the first record and 4 to the second, which has only its CR in
  // the file when the check is made.
  std::string abc = "abcdefghijklmnop";
  EXPECT_EQ(Statement::write_list(kUnit).item(abc).end(), 0);
  // The record-start blank is the control character: 12 characters of the
  // value fit in a line of 13.
  EXPECT_EQ(file.unit.contents(), "abcdefghijkl\r\nmnop\r");
}

}  // namespace
}  // namespace zandor
