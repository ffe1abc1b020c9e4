// List-directed READ through the exported entries, on internal files:
// separators, null values, repeat counts, the slash, every kind of value
// into every kind of item, and the conditions of bad input.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <initializer_list>
#include <string>
#include <vector>

#include "qelvmdd/statement_builder.hpp"

namespace {

using qelvmdd::Logical;
using qelvmdd::Statement;

// The tests read list-directed input from character arrays in memory and check the stored values
// and the status that ends the statement. Records pads the given lines to one length and starts a
// READ on them; small helpers run one such statement and hand back what was stored. Many items
// hold a marker value beforehand, so that one left alone by a null value, a slash or an error can
// be told from one that was assigned. Status 0 is success, -1 is end of file, and positive numbers
// are error conditions.
constexpr int32_t kUnchanged = -99;

// An internal file whose records are the given lines, blank-padded to the
// longest.
struct Records {
  Records(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) length = std::max(length, static_cast<int>(line.size()));
    // Lines that are all empty still give records of one blank, so a record length of 0 is never
    // passed on.
    if (length == 0) length = 1;
    for (const std::string& line : lines) {
      std::string padded = line + std::string(length - line.size(), ' ');
      data.insert(data.end(), padded.begin(), padded.end());
      ++count;
    }
  }
  Statement read(uint32_t flags = 0) {
    // The statement is given a pointer into data, so this object must live until end() has
    // returned. IOSTAT and END are added to every read here so that a failure comes back from
    // end() as a number.
    return Statement::read_internal_array_list(data.data(), length, count).flags(flags | QELVMDD_FLAG_IOSTAT |
                                                                                  QELVMDD_FLAG_END);
  }
  int length = 0;
  int count = 0;
  std::vector<char> data;
};

// READ (lines, *) n integers; the values, kUnchanged where nothing was read.
std::vector<int32_t> read_integers(Records records, int n, int32_t* iostat = nullptr) {
  std::vector<int32_t> v(static_cast<size_t>(n), kUnchanged);
  Statement s = records.read();
  s.items().contiguous(v.data(), n);
  int32_t result = s.end();
  // Without an iostat pointer success is required here; with one, the caller has to check the
  // status.
  if (iostat != nullptr) *iostat = result;
  else EXPECT_EQ(result, 0);
  return v;
}

using Ints = std::vector<int32_t>;
constexpr int32_t U = kUnchanged;

TEST(ListRead, Separators) {
  EXPECT_EQ(read_integers({"1, 2, 3"}, 3), (Ints{1, 2, 3}));
  EXPECT_EQ(read_integers({"1 2 3"}, 3), (Ints{1, 2, 3}));
  EXPECT_EQ(read_integers({"1,2,3"}, 3), (Ints{1, 2, 3}));
  EXPECT_EQ(read_integers({"\t1 ,\t2  , 3  "}, 3), (Ints{1, 2, 3}));
  EXPECT_EQ(read_integers({"1", "2", "3"}, 3), (Ints{1, 2, 3}));
  EXPECT_EQ(read_integers({"1 2 3 4 5"}, 2), (Ints{1, 2})) << "values after the list are left";
  // Long runs of blanks, with tabs and line ends among them.
  EXPECT_EQ(read_integers({"1" + std::string(11, ' ') + "\t" + std::string(8, ' ') + "-2   \r\t  +3" +
                           std::string(16, ' ') + ",4"},
                          4),
            (Ints{1, -2, 3, 4}));
}

TEST(ListRead, NullValues) {
  // A null value uses up an item but stores nothing: the second element keeps -99 and the status
  // is still 0.
  EXPECT_EQ(read_integers({"1,,3"}, 3), (Ints{1, U, 3}));
  EXPECT_EQ(read_integers({",2"}, 2), (Ints{U, 2}));
  EXPECT_EQ(read_integers({"1, ,3"}, 3), (Ints{1, U, 3}));
  EXPECT_EQ(read_integers({",,,4"}, 4), (Ints{U, U, U, 4}));
  // A comma ending a record separates; one starting the next is a null.
  EXPECT_EQ(read_integers({"1,", ",5"}, 3), (Ints{1, U, 5}));
  // Here the comma only separates 1 from 5, because the first record ended without one. Blank
  // records in between change nothing.
  EXPECT_EQ(read_integers({"1", ",5"}, 2), (Ints{1, 5}));
  EXPECT_EQ(read_integers({"1", "", "   ", ",5"}, 2), (Ints{1, 5}));
  EXPECT_EQ(read_integers({"1,", "5"}, 2), (Ints{1, 5}));
}

TEST(ListRead, RepeatCounts) {
  EXPECT_EQ(read_integers({"3*7 9"}, 4), (Ints{7, 7, 7, 9}));
  EXPECT_EQ(read_integers({"3*7", "9"}, 4), (Ints{7, 7, 7, 9}));
  // A blank straight after the asterisk makes this two nulls followed by 5, not 5 twice.
  EXPECT_EQ(read_integers({"2* 5"}, 3), (Ints{U, U, 5}));
  EXPECT_EQ(read_integers({"2*,5"}, 3), (Ints{U, U, 5}));
  // The two nulls satisfy both items, so running out of input here is no end-of-file condition.
  EXPECT_EQ(read_integers({"2*"}, 2), (Ints{U, U}));
  EXPECT_EQ(read_integers({"1,2*,4"}, 4), (Ints{1, U, U, 4}));
  EXPECT_EQ(read_integers({"0*6 7"}, 2), (Ints{6, 7})) << "a count below 1 counts once";
  EXPECT_EQ(read_integers({"5*1"}, 2), (Ints{1, 1})) << "repetitions left over are dropped";

  // A repeated value serves items of other types, and other calls.
  int32_t n = 0;
  double x = 0;
  std::complex<float> c[2];
  Records complex_records{"2*(1.5,-2) 3*4.5"};
  Statement s = complex_records.read();
  s.items().contiguous(qelvmdd::type::kComplex4, c, 16, 8);
  // Each next_call passes its item in a separate call, so the repetitions of 4.5 left after x must
  // be kept between calls. n takes the second one, cut to 4, and the third is dropped.
  s.next_call().item(x).next_call().item(n);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(c[0], std::complex<float>(1.5f, -2.0f));
  EXPECT_EQ(c[1], std::complex<float>(1.5f, -2.0f));
  EXPECT_EQ(x, 4.5);
  EXPECT_EQ(n, 4);
}

TEST(ListRead, Slash) {
  EXPECT_EQ(read_integers({"1 2 / 9"}, 4), (Ints{1, 2, U, U}));
  EXPECT_EQ(read_integers({"1,/"}, 3), (Ints{1, U, U}));
  EXPECT_EQ(read_integers({"2*/ 9"}, 3), (Ints{U, U, U}));
  // The slash ends the input in the middle of an array and for later items.
  int32_t v[3] = {U, U, U}, after = U;
  Records records{"5/", "6 7"};
  Statement s = records.read();
  s.items().contiguous(v, 3);
  s.item(after);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ((Ints{v[0], v[1], v[2], after}), (Ints{5, U, U, U}));
}

TEST(ListRead, LogicalValues) {
  for (const char* text : {".TRUE.", "T", "t", "TRUE", ".t"}) {
    Logical<int32_t> b{0};
    Records records{text};
    Statement s = records.read();
    EXPECT_EQ(s.item(b).end(), 0) << text;
    EXPECT_EQ(b.value, -1) << text;
  }
  Logical<int8_t> f{-1};
  float real = 0;
  int32_t n = 0;
  // Letters after the T do not matter, so Tx is true. True is stored as -1, which becomes -1.0 in
  // the REAL item.
  Records records{"F, Tx, .false."};
  Statement s = records.read();
  EXPECT_EQ(s.item(f).item(real).item(n).end(), 0);
  EXPECT_EQ(f.value, 0);
  EXPECT_EQ(real, -1.0f) << "T read into a REAL";
  EXPECT_EQ(n, 0);
}

TEST(ListRead, NumbersIntoOtherTypes) {
  EXPECT_EQ(read_integers({"3.7 -3.7 1E2 4.5e-1"}, 4), (Ints{3, -3, 100, 0}));
  // 3000000000 wraps to -1294967296 with status 0 because the text is in real form. A plain
  // integer out of range gives 64 instead, as ConversionAndTypeConditions checks.
  EXPECT_EQ(read_integers({"3e9"}, 1), (Ints{static_cast<int32_t>(3000000000LL - 4294967296LL)}))
      << "the high bits of a truncated value are dropped";
  float a = 0, b = 0, c = 0;
  double d = 0;
  // 1.5E with nothing after the letter is 1.5, though 1.5E+ is a syntax error. 1+2 is 1 with the
  // exponent 2, so 100.
  Records records{"1.5E 1+2 7 .25"};
  Statement s = records.read();
  EXPECT_EQ(s.item(a).item(b).item(c).item(d).end(), 0);
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(b, 100.0f);
  EXPECT_EQ(c, 7.0f);
  EXPECT_EQ(d, 0.25);

  Logical<int16_t> l{0};
  Logical<int32_t> quoted{0};
  int64_t big = 0;
  // A number read into a logical is stored as its truncated value: 2.9 becomes 2 and is not
  // reduced to true or false.
  Records more{"2.9 '123' -9000000000"};
  Statement m = more.read();
  EXPECT_EQ(m.item(l).item(quoted).item(big).end(), 0);
  EXPECT_EQ(l.value, 2);
  EXPECT_EQ(quoted.value, 123) << "a quoted text of digits for a logical";
  EXPECT_EQ(big, -9000000000LL);
}

// READ (records, *) item of one value; the iostat, the item as read.
template <class T>
int32_t read_one(const std::string& text, T* item) {
  Records records{text};
  Statement s = records.read();
  return s.item(*item).end();
}

// Every number into REAL(8), REAL(4), INTEGER(4) and INTEGER(8): the value
// each conversion gives, for the numbers taken in one pass (signs, leading
// zeros, 18 and 19 significant digits, the exponent forms) and for those
// whose rounding needs every digit.
TEST(ListRead, NumbersIntoEachKindOfItem) {
  struct Case {
    std::string text;
    int32_t real_iostat;
    double real;
    float single;
    int32_t integer_iostat;
    int32_t integer;  // as stored, also after a failure (99: unchanged)
    int32_t wide_iostat;
    int64_t wide;
  };
  const double above_one = 1.0 + std::ldexp(1.0, -52);
  // These digits are exactly 1 + 2^-53, halfway between 1.0 and above_one. Expecting above_one
  // therefore means that a tie is rounded away from zero; rounding to even would give 1.0.
  const std::string beyond_midpoint = "1.00000000000000011102230246251565404236316680908203125";
  // Integer text that does not fit gives 64 and stores 0, as 2147483648 does for INTEGER(4). Real
  // text too large for an integer item, such as 12345678901234567890.5, is stored without an
  // error. 1E400 is beyond REAL(8) itself: it gives 64 everywhere, leaves integers at 99 and
  // stores infinity in reals.
  const Case cases[] = {
      {"7", 0, 7.0, 7.0f, 0, 7, 0, 7},
      {"-0", 0, -0.0, -0.0f, 0, 0, 0, 0},
      {"+000000000000000000000000000012", 0, 12.0, 12.0f, 0, 12, 0, 12},
      {"-2147483648", 0, -2147483648.0, -2147483648.0f, 0, INT32_MIN, 0, INT32_MIN},
      {"2147483648", 0, 2147483648.0, 2147483648.0f, 64, 0, 0, 2147483648LL},
      {"123456789012345678", 0, 123456789012345678.0, 123456789012345678.0f, 64, 0, 0, 123456789012345678LL},
      {"9223372036854775807", 0, 9223372036854775807.0, 9223372036854775807.0f, 64, 0, 0, INT64_MAX},
      {"-9223372036854775808", 0, -9223372036854775808.0, -9223372036854775808.0f, 64, 0, 0, INT64_MIN},
      {"9223372036854775808", 0, 9223372036854775808.0, 9223372036854775808.0f, 64, 0, 64, 0},
      {"16777217", 0, 16777217.0, 16777218.0f, 0, 16777217, 0, 16777217},  // single: halfway, away
      {"-3.7", 0, -3.7, -3.7f, 0, -3, 0, -3},
      {"5.", 0, 5.0, 5.0f, 0, 5, 0, 5},
      {".5", 0, 0.5, 0.5f, 0, 0, 0, 0},
      {"1.428571428571429E-005", 0, 1.428571428571429e-05, 1.428571428571429e-05f, 0, 0, 0, 0},
      {"2.5e-1", 0, 0.25, 0.25f, 0, 0, 0, 0},
      {"1D2", 0, 100.0, 100.0f, 0, 100, 0, 100},
      {"1q+2", 0, 100.0, 100.0f, 0, 100, 0, 100},
      {"1+2", 0, 100.0, 100.0f, 64, 0, 64, 0},  // an integer to the I conversion, which refuses the sign
      {"12345678901234567890.5", 0, 1.2345678901234567e19, 1.2345678901234567e19f, 0, 0, 0, INT64_MIN},
      {beyond_midpoint, 0, above_one, 1.0f, 0, 1, 0, 1},
      {"1E-400", 0, 0.0, 0.0f, 0, 0, 0, 0},
      {"1E400", 64, std::numeric_limits<double>::infinity(), std::numeric_limits<float>::infinity(), 64, 99, 64, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double real = 99;
    float single = 99;
    int32_t integer = 99;
    int64_t wide = 99;
    EXPECT_EQ(read_one(c.text, &real), c.real_iostat);
    // Comparing the bits tells -0.0 from 0.0, which are equal when compared as numbers.
    EXPECT_EQ(std::bit_cast<uint64_t>(real), std::bit_cast<uint64_t>(c.real)) << real;
    EXPECT_EQ(read_one(c.text, &single), c.real_iostat);
    EXPECT_EQ(std::bit_cast<uint32_t>(single), std::bit_cast<uint32_t>(c.single)) << single;
    EXPECT_EQ(read_one(c.text, &integer), c.integer_iostat);
    EXPECT_EQ(integer, c.integer);
    EXPECT_EQ(read_one(c.text, &wide), c.wide_iostat);
    EXPECT_EQ(wide, c.wide);
  }

  // Parts that need every digit, held in the value buffer and repeated.
  std::complex<double> z;
  // The first record ends after the comma inside the complex value, so the long real part must be
  // kept while the next record is read. The repeat then has to give both elements of x the same
  // rounding.
  Records records{"(" + beyond_midpoint + ",", "-2.5) 2*" + beyond_midpoint};
  double x[2] = {};
  Statement s = records.read();
  s.item(z).items().contiguous(x, 2);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(z, std::complex<double>(above_one, -2.5));
  EXPECT_EQ(x[0], above_one);
  EXPECT_EQ(x[1], above_one);
}

TEST(ListRead, ComplexValues) {
  std::complex<float> c(9, 9);
  std::complex<double> d(9, 9), e(9, 9), f(9, 9);
  // The third value is spread over three records: the parenthesis with -3, the comma, then 4.0E1.
  // The bare 6 sets only the real part of f, whose imaginary part keeps its 9.
  Records records{"(1.5, 2.5) (1,2)", " ( -3 ", " , ", "4.0E1 ) 6 ,"};
  Statement s = records.read();
  EXPECT_EQ(s.item(c).item(d).item(e).item(f).end(), 0);
  EXPECT_EQ(c, std::complex<float>(1.5f, 2.5f));
  EXPECT_EQ(d, std::complex<double>(1.0, 2.0));
  EXPECT_EQ(e, std::complex<double>(-3.0, 40.0)) << "a complex value over several records";
  EXPECT_EQ(f, std::complex<double>(6.0, 9.0)) << "a number for a complex item is its real part";

  // A REAL item takes the real part; a null leaves both parts.
  float real = 0;
  std::complex<float> kept(7, 8);
  Records mixed{"(2.5,3.5),,"};
  Statement m = mixed.read();
  EXPECT_EQ(m.item(real).item(kept).end(), 0);
  EXPECT_EQ(real, 2.5f);
  EXPECT_EQ(kept, std::complex<float>(7, 8));
}

std::string read_characters(Records records, int length, uint32_t flags = 0, int32_t* iostat = nullptr) {
  // The question marks show whether blanks were stored up to the full length of the item.
  std::string value(static_cast<size_t>(length), '?');
  Statement s = records.read(flags);
  int32_t result = s.item(value).end();
  if (iostat != nullptr) *iostat = result;
  else EXPECT_EQ(result, 0);
  return value;
}

TEST(ListRead, CharacterValues) {
  EXPECT_EQ(read_characters({"'it''s'"}, 10), "it's      ");
  EXPECT_EQ(read_characters({"\"say \"\"hi\"\"\""}, 10), "say \"hi\"  ");
  EXPECT_EQ(read_characters({"'abcdefghij'"}, 4), "abcd") << "the leftmost characters";
  // Both records are 6 characters long, so no padding gets into the value between con and tinue.
  EXPECT_EQ(read_characters({"  'con", "tinue'"}, 10), "continue  ") << "the record end adds nothing";
  EXPECT_EQ(read_characters({"''"}, 3), "   ");
  EXPECT_EQ(read_characters({"3*'ab'"}, 3), "ab ");

  int32_t iostat = 0;
  read_characters({"word"}, 6, 0, &iostat);
  EXPECT_EQ(iostat, 59) << "an unquoted word without standard semantics";
  read_characters({"12"}, 6, 0, &iostat);
  EXPECT_EQ(iostat, 59) << "a number for a CHARACTER item";
  EXPECT_EQ(read_characters({"word,next"}, 6, QELVMDD_FLAG_STANDARD), "word  ");
  EXPECT_EQ(read_characters({"(a.b)/x"}, 6, QELVMDD_FLAG_STANDARD), "(a.b) ");
  // The repeat count is still recognised under standard semantics, but T is taken as text and not
  // as a logical.
  EXPECT_EQ(read_characters({"2*T"}, 3, QELVMDD_FLAG_STANDARD), "T  ");

  // 2048 characters are the most a value may have.
  std::string longest = "'" + std::string(2048, 'x') + "'";
  EXPECT_EQ(read_characters({longest}, 2048), std::string(2048, 'x'));
  read_characters({"'" + std::string(2049, 'x') + "'"}, 10, 0, &iostat);
  EXPECT_EQ(iostat, 59);
  read_characters({std::string(2049, 'x')}, 10, QELVMDD_FLAG_STANDARD, &iostat);
  EXPECT_EQ(iostat, 59);
}

TEST(ListRead, SyntaxErrors) {
  for (const char* text : {"1.5E+", "+", ".", "1.2.3", "1e5e", "+-1", "E5", "1x", ")", "*5", "2*3*4", "(1.5 2.5)",
                           "(1.5,2.5 3)", "((1,2),3)", "(T,F)"}) {
    int32_t iostat = 0;
    std::complex<float> c;
    int32_t n = 0;
    Records records{text};
    Statement s = records.read();
    // The bad text comes first in each record, so it is met while filling n. Passing c afterwards
    // must not replace the 59 with another status.
    s.item(n).item(c);
    iostat = s.end();
    EXPECT_EQ(iostat, 59) << text;
  }
}

TEST(ListRead, ConversionAndTypeConditions) {
  int32_t iostat = 0;
  read_integers({"'12'"}, 1, &iostat);
  EXPECT_EQ(iostat, 64) << "a character value for an integer";
  read_integers({"1.5*3"}, 1, &iostat);
  EXPECT_EQ(iostat, 64) << "a repeat count that is no integer";
  read_integers({"99999999999"}, 1, &iostat);
  EXPECT_EQ(iostat, 64) << "out of INTEGER(4) range";
  // The same text is 100 for a REAL item, but the integer conversion accepts no sign after a
  // digit.
  read_integers({"1+2"}, 1, &iostat);
  EXPECT_EQ(iostat, 64) << "a sign after digits: no integer";
  EXPECT_EQ(read_integers({"-2147483648 +0000000000000000000000000000007"}, 2), (Ints{INT32_MIN, 7}));
  int8_t small = 0;
  Records records{"300"};
  Statement s = records.read();
  EXPECT_EQ(s.item(small).end(), 64);

  float klx = 0;
  Records r{"1.0"};
  Statement k = r.read();
  k.items().raw(25, qelvmdd::pass::kAddress, {reinterpret_cast<qelvmdd_word>(&klx)});
  EXPECT_EQ(k.end(), 61);
  Statement none = r.read();
  none.items().raw(62, qelvmdd::pass::kAddress, {reinterpret_cast<qelvmdd_word>(&klx)});
  EXPECT_EQ(none.end(), 48) << "a type without a list-directed field";
}

TEST(ListRead, EndOfFile) {
  int32_t iostat = 0;
  EXPECT_EQ(read_integers({"1"}, 2, &iostat), (Ints{1, U}));
  EXPECT_EQ(iostat, -1);
  // The comma does not make a null at the end of the file, so the second item finds no value. A
  // final 2* differs: it supplies its nulls and ends with status 0.
  read_integers({"1,"}, 2, &iostat);
  EXPECT_EQ(iostat, -1);
  // A quoted value without its closing quote runs on through the records until the file ends,
  // which is reported as end of file and not as a syntax error.
  read_characters({"'never closed", "still not"}, 5, 0, &iostat);
  EXPECT_EQ(iostat, -1);
  // A complex value that the file ends in.
  std::complex<float> c;
  Records open_complex{"(1.5,2.5"};
  Statement s = open_complex.read();
  EXPECT_EQ(s.item(c).end(), -1);
  // Blank records only: the file ends while a value is sought.
  read_integers({"", " "}, 1, &iostat);
  EXPECT_EQ(iostat, -1);
}

}  // namespace
