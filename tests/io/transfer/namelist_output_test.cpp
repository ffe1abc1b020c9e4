// Namelist WRITE on external units set up by hand, checked in the bytes of
// the file: the group and terminator records, names padded to a multiple of
// eight, the list-directed fields, repeat counts, complex and character
// values, derived types, records that fill, and what cannot fit.
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <string>

#include "io/units/lub.h"
#include "qelvmdd/statement_builder.hpp"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using qelvmdd::Dim;
using qelvmdd::Statement;
using testing::TestUnit;
using testing::UnitConfig;

// Checks namelist WRITE byte by byte: a test makes a unit over a fresh file, describes variables
// to a statement, ends it and compares the whole file with the expected records. NamelistUnit
// applies the unit's settings before releasing it to the statement, and lines() joins expected
// records with their line ends. Blanks count in these comparisons, including those that pad a name
// or trail a real field.
constexpr std::int32_t kUnit = 24;

struct NamelistUnit {
  // Attributes and carriage control are part of the configuration, while line length and delimiter
  // are set on the finished unit; all of it precedes release(). A delimiter of 0 means that none
  // was chosen.
  explicit NamelistUnit(const char* name, std::uint32_t attr2 = 0, std::uint16_t line = 80, char delimiter = 0,
                        std::uint8_t carriage = carriage_control::kList)
      : unit([&] {
          UnitConfig c;
          c.unit = kUnit;
          c.path = testing::temp_path(name);
          c.attr2 = attr2;
          c.carriage_control = carriage;
          return c;
        }()) {
    unit.lub().line_length = line;
    unit.lub().delimiter = delimiter;
    unit.release();
  }
  TestUnit unit;
};

// The last record gets a line end too, so the result is the content of a complete file.
std::string lines(std::initializer_list<std::string> records) {
  std::string out;
  for (const std::string& r : records) out += r + "\r\n";
  return out;
}

TEST(NamelistOutput, IntegerAndRealOnListCarriageControl) {
  NamelistUnit file("basic.txt");
  std::int32_t i = 5;
  float x = 1.0f;
  // Lower-case names come out in upper case. The integer keeps its list-directed field of 12
  // columns, and a comma follows each variable but the last.
  EXPECT_EQ(Statement::write_namelist(kUnit, "nl").variable("i", i).variable("x", x).end(), 0);
  EXPECT_EQ(file.unit.contents(),
            lines({" $NL", " I       =           5,", " X       =   1.000000    ", " $END"}));
}

TEST(NamelistOutput, StandardSemanticsUseAmpersandAndSlash) {
  NamelistUnit file("standard.txt", attr2::kStandardSemantics);
  std::int32_t i = 5;
  float x = 1.0f;
  EXPECT_EQ(Statement::write_namelist(kUnit, "NL").variable("I", i).variable("X", x).end(), 0);
  EXPECT_EQ(file.unit.contents(),
            lines({" &NL", " I       =           5,", " X       =   1.000000    ", " /"}));
}

// Three equal values become "3*5" without the field's padding, while the single 7 keeps its 12
// columns. The array of no elements still writes its name, with nothing between "=" and the comma.
TEST(NamelistOutput, RunsComplexAndCharacterValues) {
  NamelistUnit file("values.txt");
  std::int32_t a[4] = {5, 5, 5, 7};
  std::complex<float> z(1.0f, 2.0f);
  std::string c = "it's";
  std::int32_t none[1] = {0};
  Statement s = Statement::write_namelist(kUnit, "NL");
  s.items().name("A").contiguous(a, 4);
  s.variable("Z", z).variable("C", c);
  s.items().name("E").array(qelvmdd::type::kInteger4, none, {Dim{1, 0, 4}});
  // A name of exactly eight characters is padded to 16, so blanks still separate it from the
  // equals sign.
  s.items().name("EIGHTCHR").ref(a[3]);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(file.unit.contents(), lines({" $NL", " A       = 3*5,           7,", " Z       = (1.000000,2.000000),",
                                         " C       = 'it''s',", " E       =,",
                                         " EIGHTCHR        =           7", " $END"}));
}

TEST(NamelistOutput, RepeatedRealsAndComplexInMinimalWidth) {
  NamelistUnit file("repeat.txt");
  // The repeated 2.5 loses the blanks on both sides of its field, but -1.0, which stands alone,
  // keeps them.
  double d[3] = {2.5, 2.5, -1.0};
  std::complex<float> z[2] = {{1.0f, 0.0f}, {1.0f, 0.0f}};
  Statement s = Statement::write_namelist(kUnit, "R");
  s.items().name("D").contiguous(d, 3);
  s.items().name("Z").contiguous(z, 2);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(file.unit.contents(), lines({" $R", " D       = 2*2.50000000000000,  -1.00000000000000     ,",
                                         " Z       = 2*(1.000000,0.0000000E+00)", " $END"}));
}

TEST(NamelistOutput, LongArraysBreakRecordsAtTheLineLength) {
  // The name part takes 10 columns and each value 12 with a comma after it: two values reach
  // column 36 and a third would pass 40. The next record has a leading blank and holds the other
  // three in 39 columns.
  NamelistUnit file("long.txt", 0, 40);
  std::int32_t a[5] = {1, 2, 3, 4, 5};
  Statement s = Statement::write_namelist(kUnit, "L");
  s.items().name("A").contiguous(a, 5);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(file.unit.contents(), lines({" $L", " A       =           1,           2,",
                                         "            3,           4,           5", " $END"}));
}

TEST(NamelistOutput, CharacterValuesContinueOnNewRecords) {
  // Without standard semantics a continuation starts in column 2, with them
  // in column 1; a quote doubled at the record end stays whole on input.
  std::string c = "abcdefghijklmnop";
  {
    // Of the 20 columns, 12 go to the name, the equals sign and the opening quote, which leaves
    // room for "abcdefgh"; the other eight letters and the closing quote follow on the next
    // record.
    NamelistUnit file("chars.txt", 0, 20);
    EXPECT_EQ(Statement::write_namelist(kUnit, "C").variable("C", c).end(), 0);
    EXPECT_EQ(file.unit.contents(), lines({" $C", " C       = 'abcdefgh", " ijklmnop'", " $END"}));
  }
  {
    NamelistUnit file("chars_std.txt", attr2::kStandardSemantics, 20, '"');
    EXPECT_EQ(Statement::write_namelist(kUnit, "C").variable("C", c).end(), 0);
    EXPECT_EQ(file.unit.contents(), lines({" &C", " C       = \"abcdefgh", "ijklmnop\"", " /"}));
  }
}

TEST(NamelistOutput, CharactersWithoutDelimAreDelimitedToReadBack) {
  // The delimiter is 0, yet apostrophes are written, as the value could not be told from a name
  // otherwise. Equal character elements are counted as a run like numbers.
  NamelistUnit file("undelimited.txt", attr2::kStandardSemantics, 80, 0);
  char words[3][2] = {{'a', 'b'}, {'a', 'b'}, {'c', 'd'}};
  Statement s = Statement::write_namelist(kUnit, "U");
  s.items().name("W").char_array(words, 2, {Dim{1, 3, 2}});
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(file.unit.contents(), lines({" &U", " W       = 2*'ab', 'cd'", " /"}));
}

TEST(NamelistOutput, NamesOnlyCaseAndCompatibilitySeparators) {
  std::int32_t i = 1, j = 2;
  {
    NamelistUnit file("names.txt");
    // Names as given also turns the terminator into lower case, "$end". Names only leaves out the
    // values but keeps the comma between variables.
    EXPECT_EQ(Statement::write_namelist(kUnit, "Nl").variable("i", i).variable("Jay", j).flags(QELVMDD_FLAG_NAMES_ONLY | QELVMDD_FLAG_NAMES_AS_GIVEN).end(), 0);
    EXPECT_EQ(file.unit.contents(), lines({" $Nl", " i       =,", " Jay     =", " $end"}));
  }
  {
    // With this attribute a blank stands where a comma would, also after the last element of A;
    // the last variable of the group has none after it.
    NamelistUnit file("compat.txt", attr2::kCompatibility);
    std::int32_t a[2] = {1, 2};
    Statement s = Statement::write_namelist(kUnit, "B");
    s.items().name("A").contiguous(a, 2);
    s.variable("I", i);
    EXPECT_EQ(s.end(), 0);
    EXPECT_EQ(file.unit.contents(), lines({" $B", " A       =           1            2 ", " I       =           1", " $END"}));
  }
}

TEST(NamelistOutput, FortranCarriageControlStartsInColumnThree) {
  NamelistUnit file("fortran.txt", 0, 80, 0, carriage_control::kFortran);
  std::int32_t i = 3;
  EXPECT_EQ(Statement::write_namelist(kUnit, "F").variable("I", i).end(), 0);
  // The first column is the control character, which the record writer
  // turns into the line ends.
  EXPECT_EQ(file.unit.contents(), " $F\r\n I       =           3\r\n $END\r");
}

// The double may need padding after n. Descriptions therefore take each component's own address
// and sizeof(Point) as the stride, not sums of component sizes.
struct Point {
  std::int32_t n;
  double w[2];
};

TEST(NamelistOutput, DerivedTypesAndArraysOfStructures) {
  NamelistUnit file("derived.txt");
  Point p{4, {1.0, 1.0}};
  // Runs are counted within one component of one element: Q(1)%W has two different values and is
  // written out, Q(2)%W becomes 2*3.00000000000000.
  Point q[2] = {{1, {0.5, 2.0}}, {2, {3.0, 3.0}}};
  Statement s = Statement::write_namelist(kUnit, "D");
  s.items().name("P").structure(2, sizeof(Point)).name("N").ref(p.n).name("W").contiguous(p.w, 2).end_structure();
  // Only q[0] is described, and the writer steps through the array by the stride, putting the
  // subscript into each name, as in Q(2)%N.
  s.items()
      .name("Q")
      .structure_array(2, sizeof(Point), {Dim{1, 2, sizeof(Point)}})
      .name("N")
      .ref(q[0].n)
      .name("W")
      .contiguous(q[0].w, 2)
      .end_structure();
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(file.unit.contents(),
            lines({" $D", " P%N     =           4,", " P%W     = 2*1.00000000000000,", " Q(1)%N  =           1,",
                   " Q(1)%W  =  0.500000000000000     ,   2.00000000000000     ,", " Q(2)%N  =           2,",
                   " Q(2)%W  = 2*3.00000000000000", " $END"}));
}

TEST(NamelistOutput, WhatFitsNoRecordFailsWith66) {
  // With 12 columns the group record " $ALONGGROUPNAME" needs 16. LONGNAME, padded to 16, needs 18
  // with its leading blank and equals sign. " D       =" takes 10 and fits, so there it is the
  // value that fails.
  NamelistUnit file("overflow.txt", 0, 12);
  std::int32_t i = 1;
  double d = 1.0;
  EXPECT_EQ(Statement::write_namelist(kUnit, "ALONGGROUPNAME").iostat().end(), 66);
  EXPECT_EQ(Statement::write_namelist(kUnit, "G").variable("LONGNAME", i).iostat().end(), 66);
  // A REAL(8) field of 24 characters fits no record of 12.
  EXPECT_EQ(Statement::write_namelist(kUnit, "G").variable("D", d).iostat().end(), 66);
}

TEST(NamelistOutput, NameWithoutItsVariableIs48) {
  NamelistUnit file("nonvariable.txt");
  Statement s = Statement::write_namelist(kUnit, "G");
  // The statement ends while the name still waits for its item, and that gives 48 rather than a
  // name with no value.
  s.items().name("I");
  EXPECT_EQ(s.iostat().end(), 48);
}

}  // namespace
}  // namespace zandor
