// Namelist READ on external units set up by hand over files of given text:
// finding the group, names, subscripts, sections, substrings, components,
// repeat counts and nulls, comments, input as other programs write it, the
// conditions of bad input, and round trips through namelist WRITE.
#include <gtest/gtest.h>

#include <bit>
#include <complex>
#include <cstring>
#include <string>

#include "io/units/lub.h"
#include "qelvmdd/statement_builder.hpp"
#include "tests/support/child_process.h"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using qelvmdd::Dim;
using qelvmdd::Logical;
using qelvmdd::Statement;
using testing::TestUnit;
using testing::UnitConfig;

// Drives namelist READ from end to end: a test writes group text to a temporary file, puts a unit
// over it, describes the variables to a statement and compares the status from end() and the
// stored values. InputFile makes file and unit together, and must stay in scope until the
// statement has ended. The statements come mostly from read_group, which asks for the status as a
// number, so that a failure returns instead of ending the process. The round trip at the end first
// writes a group through a second unit and then feeds those bytes to the same reading path.
constexpr std::int32_t kUnit = 25;

// A unit over a file that holds `text`; records end in line feeds.
struct InputFile {
  // The lambda runs while the member is initialized, so the text is in the file before the unit is
  // made over it. Settings go in through the configuration, and release() comes last, before a
  // statement uses the unit.
  explicit InputFile(const std::string& text, std::uint32_t attr2 = 0, const char* name = "input.txt")
      : unit([&] {
          UnitConfig c;
          c.unit = kUnit;
          c.path = testing::temp_path(name);
          testing::write_file(c.path, text);
          // The file already holds the input at this point, so the unit has to take it over as it
          // is.
          c.keep_contents = true;
          c.attr2 = attr2;
          return c;
        }()) {
    unit.release();
  }
  TestUnit unit;
};

// Callers chain variables and further flags on the result. A later flags() call adds to IOSTAT
// rather than replacing it: the tests that do so still get the number back from end().
Statement read_group(const char* group) {
  return Statement::read_namelist(kUnit, group).flags(QELVMDD_FLAG_IOSTAT);
}

// The three texts differ in group mark, terminator, separator and letter case: the last one has
// blanks for commas and matches the upper-case names given to the statement.
TEST(NamelistInput, ScalarsWithEitherDelimiter) {
  for (const char* text : {" $NL I=5, X=1.5 $END\n", " &NL I=5, X=1.5 /\n", "&nl i = 5 x = 1.5/\n"}) {
    InputFile file(text);
    std::int32_t i = 0;
    float x = 0;
    EXPECT_EQ(read_group("NL").variable("I", i).variable("X", x).end(), 0) << text;
    EXPECT_EQ(i, 5) << text;
    EXPECT_EQ(x, 1.5f) << text;
  }
}

// With names taken as given, "i" in the text is not the "I" of the statement, so the read fails
// with 19 and leaves the variable at 0.
TEST(NamelistInput, CaseSensitiveNamesWithFlagFive) {
  InputFile file(" $NL i=5 $END\n");
  std::int32_t i = 0;
  EXPECT_EQ(read_group("NL").variable("I", i).flags(QELVMDD_FLAG_NAMES_AS_GIVEN).end(), 19);
  EXPECT_EQ(i, 0);
}

TEST(NamelistInput, OtherGroupsAndTextBeforeAreSkipped) {
  InputFile file("some title line\n $OTHER A=1 $END\n $NL I=5 $END\n");
  // A belongs to the group being read as well, so its staying 0 shows that A=1 inside $OTHER was
  // passed over and not assigned.
  std::int32_t i = 0, a = 0;
  EXPECT_EQ(read_group("NL").variable("I", i).variable("A", a).end(), 0);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(a, 0);
}

TEST(NamelistInput, ElementsSectionsRepeatsAndNulls) {
  // B(1:5:2) takes its three zeros in elements 1, 3 and 5. In C, "3*1.0" fills three elements and
  // "2*" is two nulls, which use up elements 4 and 5 without storing. The empty place in "1,,3" is
  // a null too. E(3:1:-1) runs backwards, so 4 lands in e[2] and 6 in e[0].
  InputFile file(
      " $NL I(2)=7, A(2:4)=1,2,3 B(1:5:2)=3*0 C=3*1.0, 2* D = 1,,3 E(3:1:-1)=4,5,6 $END\n");
  // The -1 marks elements the input leaves alone; a null that stored 0 would show.
  std::int32_t i[3] = {-1, -1, -1}, a[5] = {-1, -1, -1, -1, -1}, b[5] = {-1, -1, -1, -1, -1};
  std::int32_t d[3] = {-1, -1, -1}, e[3] = {};
  float c[6] = {-1, -1, -1, -1, -1, -1};
  Statement s = read_group("NL");
  s.items().name("I").contiguous(i, 3).name("A").contiguous(a, 5).name("B").contiguous(b, 5);
  s.items().name("C").contiguous(c, 6).name("D").contiguous(d, 3).name("E").contiguous(e, 3);
  ASSERT_EQ(s.end(), 0);
  EXPECT_EQ(std::vector<std::int32_t>(i, i + 3), (std::vector<std::int32_t>{-1, 7, -1}));
  EXPECT_EQ(std::vector<std::int32_t>(a, a + 5), (std::vector<std::int32_t>{-1, 1, 2, 3, -1}));
  EXPECT_EQ(std::vector<std::int32_t>(b, b + 5), (std::vector<std::int32_t>{0, -1, 0, -1, 0}));
  EXPECT_EQ(std::vector<float>(c, c + 6), (std::vector<float>{1, 1, 1, -1, -1, -1}));
  EXPECT_EQ(std::vector<std::int32_t>(d, d + 3), (std::vector<std::int32_t>{1, -1, 3}));
  EXPECT_EQ(std::vector<std::int32_t>(e, e + 3), (std::vector<std::int32_t>{6, 5, 4}));
}

TEST(NamelistInput, TwoDimensionalSections) {
  InputFile file(" $NL M(1,2)=9 M(2,:)=5,6 $END\n");
  std::int32_t m[2][2] = {};  // M(i,j) is m[j-1][i-1]
  Statement s = read_group("NL");
  // The first subscript steps by 4 bytes and the second by 8, a column of two integers. M(2,:)
  // therefore visits m[0][1] and m[1][1], which are not adjacent in memory.
  s.items().name("M").array(qelvmdd::type::kInteger4, m, {Dim{1, 2, 4}, Dim{1, 2, 8}});
  ASSERT_EQ(s.end(), 0);
  EXPECT_EQ(m[1][0], 9);
  EXPECT_EQ(m[0][1], 5);
  EXPECT_EQ(m[1][1], 6);
  EXPECT_EQ(m[0][0], 0);
}

TEST(NamelistInput, SubstringsComplexAndLogicals) {
  InputFile file(" $NL C(2:3)='xy' Z=1.5 W=(1.5,2.5) L=.TRUE. K=f S='it''s' $END\n");
  char c[5] = {'a', 'b', 'c', 'd', 'e'};
  // Z starts with 9 in both parts, so the result (1.5, 0) shows that a lone real value also clears
  // the imaginary part.
  std::complex<float> z(9, 9), w;
  Logical<std::int32_t> l{0}, k{-1};
  // The string's size is the length of the CHARACTER variable: the four characters of it's are
  // followed by two blanks, and no '?' is left.
  std::string str(6, '?');
  Statement s = read_group("NL");
  s.items().name("C").chars(c, 5);
  s.variable("Z", z).variable("W", w).variable("L", l).variable("K", k).variable("S", str);
  ASSERT_EQ(s.end(), 0);
  EXPECT_EQ(std::string(c, 5), "axyde");
  EXPECT_EQ(z, std::complex<float>(1.5f, 0.0f));
  EXPECT_EQ(w, std::complex<float>(1.5f, 2.5f));
  EXPECT_EQ(l.value, -1);
  EXPECT_EQ(k.value, 0);
  EXPECT_EQ(str, "it's  ");
}

TEST(NamelistInput, InputAsOtherProgramsWriteIt) {
  InputFile file(
      "! parameters of the run\n"
      "&run\n"
      "  steps = 100,   ! how many\n"
      "  dt = 0.25,\n"
      "  title = 'first\n"
      "  try',\n"
      "  grid = 1, 2,\n"
      "         3, 4\n"
      "/\n",
      attr2::kStandardSemantics);
  std::int32_t steps = 0, grid[4] = {};
  double dt = 0;
  // The quoted value crosses a record end. Its pieces join with nothing added and the leading
  // blanks of the second record kept: "first" and "  try" make 10 characters, then two blanks fill
  // the 12.
  std::string title(12, ' ');
  Statement s = read_group("RUN");
  s.variable("STEPS", steps).variable("DT", dt).variable("TITLE", title);
  s.items().name("GRID").contiguous(grid, 4);
  ASSERT_EQ(s.end(), 0);
  EXPECT_EQ(steps, 100);
  EXPECT_EQ(dt, 0.25);
  EXPECT_EQ(title, "first  try  ");
  EXPECT_EQ(std::vector<std::int32_t>(grid, grid + 4), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST(NamelistInput, UndelimitedCharacterValuesEndAtTheNextName) {
  InputFile file("&NL C=hello D=world /\n", attr2::kStandardSemantics);
  // Without quotes the blank before "D=" has to end the first value; otherwise the sixth character
  // of c could not be told from text of the next assignment.
  std::string c(6, ' '), d(6, ' ');
  ASSERT_EQ(read_group("NL").variable("C", c).variable("D", d).end(), 0);
  EXPECT_EQ(c, "hello ");
  EXPECT_EQ(d, "world ");
}

struct Inner {
  std::int32_t k;
  float v[2];
};
// Outer and Inner hold only 4-byte members and so have no padding. The round trip compares them
// with memcmp, where padding bytes could differ although the values agree.
struct Outer {
  std::int32_t n;
  Inner in;
};

// P: a structure of N and IN (itself a structure of K and V); Q: an array
// of two such structures.
void describe_structures(Statement& s, Outer& p, Outer (&q)[2]) {
  // The number given to structure() is the count of components that follow, each with its own
  // name, and end_structure() closes the innermost open one. IN counts as one component of P, so
  // two closing calls are needed.
  s.items().name("P").structure(2, sizeof(Outer)).name("N").ref(p.n);
  s.items().name("IN").structure(2, sizeof(Inner)).name("K").ref(p.in.k).name("V").contiguous(p.in.v, 2);
  s.items().end_structure().end_structure();
  // Components are described on q[0] alone; the stride sizeof(Outer) leads from there to the other
  // element, so Q(2)%IN%V reaches q[1].in.v.
  s.items().name("Q").structure_array(2, sizeof(Outer), {Dim{1, 2, sizeof(Outer)}}).name("N").ref(q[0].n);
  s.items().name("IN").structure(2, sizeof(Inner)).name("K").ref(q[0].in.k).name("V").contiguous(q[0].in.v, 2);
  s.items().end_structure().end_structure();
}

TEST(NamelistInput, ComponentsOfStructuresAndArraysOfThem) {
  // Q%N without a subscript names N in each element, so 7 and 8 go to different structures. A
  // reference may use "." in place of "%" as long as it keeps to one of them.
  InputFile file(" $NL P%N=1 P%IN%K=2 P.IN.V(2)=3.5 Q(2)%IN%V=4,5 Q%N=7,8 $END\n");
  Outer p{}, q[2]{};
  Statement s = read_group("NL");
  describe_structures(s, p, q);
  ASSERT_EQ(s.end(), 0);
  EXPECT_EQ(p.n, 1);
  EXPECT_EQ(p.in.k, 2);
  EXPECT_EQ(p.in.v[1], 3.5f);
  EXPECT_EQ(q[1].in.v[0], 4.0f);
  EXPECT_EQ(q[1].in.v[1], 5.0f);
  EXPECT_EQ(q[0].n, 7);
  EXPECT_EQ(q[1].n, 8);
}

// A positive iostat is an error number; -1 is the end of the file met before the group was
// complete.
struct BadInput {
  const char* text;
  std::int32_t iostat;
};

TEST(NamelistInput, ConditionsOfBadInput) {
  const BadInput cases[] = {
      {" $NL I(1:2)=1 $END\n", 19},          // a substring of an INTEGER
      {" $NL I=1,2 $END\n", 18},             // two values for a scalar
      {" $NL J=1 $END\n", 19},               // not in the group
      {" $NL A(4)=1 $END\n", 19},            // outside the bounds
      {" $NL A(1,1)=1 $END\n", 19},          // rank 1
      {" $NL A(1,1,1,1,1,1,1,1)=1 $END\n", 17},  // an eighth subscript
      {" $NL A(999999999999999999999999999999)=1 $END\n", 17},
      {" $NL A(1:3:0)=1 $END\n", 17},        // a stride of 0
      {" $NL A(3:1)=1 $END\n", 19},          // against its stride
      {" $NL A=0*1 $END\n", 17},             // a repeat count of 0
      {" $NL A=4*1 $END\n", 18},
      {" $NL C(0:2)='a' $END\n", 17},
      {" $NL C(2:9)='a' $END\n", 19},
      {" $NL C=(1,2) $END\n", 64},           // a complex value for CHARACTER
      {" $NL I='5' $END\n", 64},             // a character value for INTEGER
      {" $NL I=abc $END\n", 64},
      {" $NL I=1.2.3 $END\n", 17},
      {" $NL I 5 $END\n", 17},
      {" $NL P%N=1 P.IN%K=2 $END\n", 17},   // "%" and "." mixed in one reference
      {" $NL I=5\n", -1},                    // never closed
      {" $OTHER I=5 $END\n", -1},            // never found
      {" $NL C='never closed\n", -1},
  };
  // File and variables are made anew for each case, so that one failed read cannot affect the
  // next.
  for (const BadInput& c : cases) {
    InputFile file(c.text);
    std::int32_t i = 0, a[3] = {};
    char ch[5] = {};
    Outer p{}, q[2]{};
    // END is asked for because the last three cases run into the end of the file. The others still
    // return their own error numbers with it set.
    Statement s = read_group("NL").flags(QELVMDD_FLAG_END);
    s.variable("I", i);
    s.items().name("A").contiguous(a, 3).name("C").chars(ch, 5);
    describe_structures(s, p, q);
    EXPECT_EQ(s.end(), c.iostat) << c.text;
  }
}

TEST(NamelistInput, QueriesWriteTheGroupOnTheTypeUnit) {
  UnitConfig c;
  // Unit -2 receives the answers to queries, and it has to be set up before the read begins.
  c.unit = -2;
  c.path = testing::temp_path("type_unit.txt");
  TestUnit type_unit(c);
  type_unit.release();
  // "?" lists names without values. "=?" adds the current values, and as I=5 has been stored by
  // then, the answer shows 5 and not the initial 1.
  InputFile file(" ?\n $NL I=5 =? $END\n");
  std::int32_t i = 1;
  ASSERT_EQ(read_group("NL").variable("I", i).end(), 0);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(type_unit.contents(), " $NL\r\n I       =\r\n $END\r\n $NL\r\n I       =           5\r\n $END\r\n");
}

TEST(NamelistInput, ReportsShowTheInputAtFault) {
  struct Report {
    const char* text;
    const char* message;
  };
  const Report cases[] = {
      {" $NL I 5 $END\n", "zandor: severe (17): syntax error in NAMELIST input, unit 25, file "},
      {" $NL J=1 $END\n", "zandor: severe (19): invalid reference to variable in NAMELIST input, unit 25, file "},
  };
  // For a syntax error the report quotes the rest of the record from the fault on; for an unknown
  // name, just the name.
  const char* details[] = {"    \" 5 $END\"\r\n", "    \"J\"\r\n"};
  for (int k = 0; k < 2; ++k) {
    // This read asks for no status, so the error ends the process, with its number as exit status;
    // hence the child.
    testing::ChildResult child = testing::run_in_child([&] {
      InputFile file(cases[k].text);
      std::int32_t i = 0;
      Statement::read_namelist(kUnit, "NL").variable("I", i).end();
    });
    EXPECT_EQ(child.exit_status, k == 0 ? 17 : 19);
    // The file name in the middle of the report varies, so the test compares its beginning here
    // and its end below.
    EXPECT_EQ(child.standard_error.rfind(cases[k].message, 0), 0u) << child.standard_error;
    std::string detail = details[k];
    // A shorter report would make the unsigned subtraction below wrap around and substr throw.
    ASSERT_GE(child.standard_error.size(), detail.size());
    EXPECT_EQ(child.standard_error.substr(child.standard_error.size() - detail.size()), detail);
  }
}

// The variable holds 8 characters, yet the value is not cut to fit: a quoted value of 3000
// characters fails as a syntax error.
TEST(NamelistInput, LongQuotedValueFailsWith17) {
  std::string text = " $NL C='" + std::string(3000, 'x') + "' $END\n";
  InputFile file(text);
  char c[8] = {};
  Statement s = read_group("NL");
  s.items().name("C").chars(c, 8);
  EXPECT_EQ(s.end(), 17);
}

// The first read stops at $END, and the next one begins with a new record, so "trailing text" is
// dropped. The third read finds no group and meets the end of the file.
TEST(NamelistInput, ReadsStartWithANewRecordAndEndAfterTheGroup) {
  InputFile file(" $NL I=1 $END trailing text\n $NL I=2 $END\n");
  std::int32_t i = 0;
  ASSERT_EQ(read_group("NL").variable("I", i).end(), 0);
  EXPECT_EQ(i, 1);
  ASSERT_EQ(read_group("NL").variable("I", i).end(), 0);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(read_group("NL").variable("I", i).flags(QELVMDD_FLAG_END).end(), -1);
}

}  // namespace
}  // namespace zandor

namespace zandor {
namespace {

// Every type, arrays with runs, a long character value, a zero-size array
// followed by another variable, and structures: the description of one
// group over the given variables.
struct Everything {
  std::int8_t i1 = -5;
  std::int16_t i2[4] = {300, 300, 300, -2};
  std::int32_t i4 = 2147483647;
  std::int64_t i8 = -9000000000000000000LL;
  // Reading stores -1 for true and 0 for false, so the logicals here keep to these two values; the
  // comparison is by bits.
  Logical<std::int8_t> l1{-1};
  Logical<std::int32_t> l4[3] = {{0}, {0}, {-1}};
  float r4[3] = {0.1f, 0.1f, -3.25e10f};
  // The reals have few decimal digits, so the printed field brings back the same bits. A value
  // such as 1.0/3, printed as 0.333333333333333, would not. The last element is below the normal
  // range of a double.
  double r8[4] = {1.0 / 1024, 1.0 / 1024, 6.02214076e23, -1e-310};
  std::complex<float> c4{1.5f, -2.25f};
  std::complex<double> c8[2] = {{0.1, 1e-300}, {0.1, 1e-300}};
  std::string text = "it's a value of more than one record: " + std::string(60, '=') + " with 'quotes' \"too\"";
  char words[3][4] = {{'a', 'b', 'c', 'd'}, {'a', 'b', 'c', 'd'}, {'x', '\'', 'y', ' '}};
  std::int32_t empty[1] = {0};
  std::int32_t after_empty = 42;
  Outer p{3, {4, {0.5f, 0.5f}}};
  Outer q[2] = {{1, {2, {3, 4}}}, {5, {6, {7, 7}}}};

  // The WRITE and the READ both use this description, so names, types and shapes agree on the two
  // sides.
  void describe(Statement& s) {
    s.variable("I1", i1);
    s.items().name("I2").contiguous(i2, 4);
    s.variable("I4", i4).variable("I8", i8).variable("L1", l1);
    s.items().name("L4").contiguous(l4, 3).name("R4").contiguous(r4, 3).name("R8").contiguous(r8, 4);
    s.variable("C4", c4);
    s.items().name("C8").contiguous(c8, 2);
    s.variable("TEXT", text);
    s.items().name("WORDS").char_array(words, 4, {Dim{1, 3, 4}});
    s.items().name("EMPTY").array(qelvmdd::type::kInteger4, empty, {Dim{1, 0, 4}});
    s.variable("AFTER", after_empty);
    describe_structures(s, p, q);
  }
};

// The fields that differ in their bits, by name.
std::string differences(const Everything& a, const Everything& b) {
  std::string out;
  // Arrays arrive by reference with their type intact, so sizeof covers all elements, not a
  // pointer.
  auto check = [&](const char* name, const auto& x, const auto& y) {
    if (std::memcmp(&x, &y, sizeof x) != 0) out += std::string(name) + " ";
  };
  check("I1", a.i1, b.i1);
  check("I2", a.i2, b.i2);
  check("I4", a.i4, b.i4);
  check("I8", a.i8, b.i8);
  check("L1", a.l1, b.l1);
  check("L4", a.l4, b.l4);
  check("R4", a.r4, b.r4);
  check("R8", a.r8, b.r8);
  check("C4", a.c4, b.c4);
  check("C8", a.c8, b.c8);
  // A std::string object holds a pointer and not just its text, so its characters are compared
  // instead of its bytes.
  if (a.text != b.text) out += "TEXT ";
  check("WORDS", a.words, b.words);
  check("AFTER", a.after_empty, b.after_empty);
  check("P", a.p, b.p);
  check("Q", a.q, b.q);
  return out;
}

TEST(NamelistRoundTrip, EveryTypeOnBothKindsOfUnit) {
  for (std::uint32_t attr2 : {0u, attr2::kStandardSemantics}) {
    UnitConfig c;
    c.unit = kUnit - 1;
    c.path = testing::temp_path("round_trip.txt");
    c.attr2 = attr2;
    std::string written;
    {
      TestUnit out(c);
      // The text has 118 characters, so a line of 80 forces it onto further records. Both settings
      // must be made before release().
      out.lub().line_length = 80;
      out.lub().delimiter = '\'';
      out.release();
      Everything source;
      Statement w = Statement::write_namelist(kUnit - 1, "ALL");
      source.describe(w);
      ASSERT_EQ(w.end(), 0);
      written = out.contents();
    }
    InputFile in(written, attr2, "round_trip_in.txt");
    Everything read_back;
    // The variables start out equal to the source. Those overwritten here can match it again only
    // through the READ.
    std::memset(&read_back.p, 0, sizeof read_back.p);
    std::memset(&read_back.q, 0, sizeof read_back.q);
    read_back.i4 = 0;
    // The size is kept, since it is the length of the variable that the value is read into.
    read_back.text.assign(read_back.text.size(), '?');
    read_back.after_empty = 0;
    std::memset(read_back.r8, 0, sizeof read_back.r8);
    Statement r = read_group("ALL");
    read_back.describe(r);
    ASSERT_EQ(r.end(), 0) << written;
    EXPECT_EQ(differences(Everything{}, read_back), "") << written;
    // Name, equals sign and opening quote take 12 columns and the words before the run, with their
    // doubled quote, 39; so the record fills at column 80 after 29 of the 60 equals signs.
    EXPECT_NE(written.find("=====\r\n"), std::string::npos) << "the text goes on over records";
  }
}

}  // namespace
}  // namespace zandor
