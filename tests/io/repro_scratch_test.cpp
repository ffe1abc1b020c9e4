/*
 * Runs small Fortran I/O statements end to end through the statement builders and checks the
 * status that comes back and the exact text produced. The text may land in a character buffer, in
 * a file of the test's own or in a child process's standard output. Where a file's contents are
 * compared, the unit is first closed through close_unit_, so the last record is complete before
 * read_file looks at it.
 */
#include <gtest/gtest.h>

#include <string>

#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/runtime.h"
#include "qelvmdd/statement_builder.hpp"
#include "tests/support/child_process.h"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

using qelvmdd::Open;
using qelvmdd::Statement;

// The option list holds just its end marker, so the single zero argument word is a placeholder.
// With the IOSTAT flag a failure comes back as the return value for the caller to assert on.
std::int32_t close_unit_(std::int32_t unit) {
  qelvmdd_io_block ios{};
  const std::int8_t desc[] = {qelvmdd::type::kEndOfList, 0};
  const qelvmdd_word args[1] = {0};
  return for_close(&ios, unit, QELVMDD_FLAG_IOSTAT, desc, args);
}

class Repro : public UnitFileTest {};

// A plain A takes its width from the item, so 2000 characters are asked of a 1500-character record
// and the last 500 are blank. With A1500 and a 1000-character item the field is wider than the
// item, and Fortran keeps the rightmost characters. The field is 800 x's and 700 padding blanks;
// dropping its first 500 leaves 300 x's and 700 blanks.
TEST_F(Repro, I1WideA) {
  std::string rec(1500, 'r');
  rec[0] = 'a';
  std::string line(2000, '?');
  EXPECT_EQ(Statement::read_internal_fmt(rec.data(), 1500, "(A)").item(line).end(), 0);
  EXPECT_EQ(line, rec + std::string(500, ' '));
  std::string r800(800, 'x');
  std::string c1000(1000, '?');
  EXPECT_EQ(Statement::read_internal_fmt(r800.data(), 800, "(A1500)").item(c1000).end(), 0);
  EXPECT_EQ(c1000, std::string(300, 'x') + std::string(700, ' '));
}

// X moves the position without writing, so a record with nothing after it stays empty. Text from
// the longer record before it must not show through.
TEST_F(Repro, I2Skip) {
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "s.txt").call(), 0);
  std::string secret = "SECRETPASSWORD";
  EXPECT_EQ(Statement::write_fmt(10, "(A)").item(secret).end(), 0);
  EXPECT_EQ(Statement::write_fmt(10, "(8X)").end(), 0);
  EXPECT_EQ(Statement::write_fmt(10, "(5X)").end(), 0);
  ASSERT_EQ(close_unit_(10), 0);
  EXPECT_EQ(read_file("s.txt"), "SECRETPASSWORD\r\n\r\n\r\n");
}

// Each integer fills 12 columns. Two would need 24, one more than the record length of 23, so the
// second value starts a new record.
TEST_F(Repro, I3ListRecl) {
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "r.txt").number(QELVMDD_OPEN_RECL, 23).call(), 0);
  std::int32_t one = 1, two = 2;
  EXPECT_EQ(Statement::write_list(10).iostat().item(one).item(two).end(), 0);
  ASSERT_EQ(close_unit_(10), 0);
  EXPECT_EQ(read_file("r.txt"), "           1\r\n           2\r\n");
}

TEST_F(Repro, I4Backspace) {
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "b.txt").call(), 0);
  std::string first = "first", second = "second", got(6, '?');
  EXPECT_EQ(Statement::write_fmt(10, "(A)").item(first).end(), 0);
  qelvmdd_io_block b{};
  EXPECT_EQ(for_rewind(&b, 10, QELVMDD_FLAG_IOSTAT), 0);
  EXPECT_EQ(Statement::read_fmt(10, "(A)").iostat().item(got).end(), 0);
  EXPECT_EQ(Statement::read_fmt(10, "(A)").iostat().end_label().item(got).end(), -1);
  // The read before this hit the end of the file, and this write must add its record after "first"
  // for the backspace and read below to find it.
  EXPECT_EQ(Statement::write_fmt(10, "(A)").item(second).end(), 0);
  EXPECT_EQ(for_backspace(&b, 10, QELVMDD_FLAG_IOSTAT), 0);
  EXPECT_EQ(Statement::read_fmt(10, "(A)").iostat().end_label().item(got).end(), 0);
  EXPECT_EQ(got, "second");
}

TEST_F(Repro, I5Minus5) {
  EXPECT_EQ(Open(-5).iostat().call(), 32);
  EXPECT_FALSE(exists("fort.-5"));
  std::int32_t n = 1;
  EXPECT_EQ(Statement::write_list(-5).iostat().item(n).end(), 32);
}

// With zero records there is no room for output, and the status is 67 whether or not an END= label
// is given.
TEST_F(Repro, I7Zero) {
  char a[1];
  std::int32_t n = 1;
  EXPECT_EQ(Statement::write_internal_array_list(a, 5, 0).iostat().item(n).end(), 67);
  EXPECT_EQ(Statement::write_internal_array_list(a, 5, 0).iostat().end_label().item(n).end(), 67);
}

TEST_F(Repro, I8Held) {
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "h.txt").flags(QELVMDD_FLAG_STANDARD).call(), 0);
  std::string tail = "tail";
  EXPECT_EQ(Statement::write_fmt(10, "(A)").advance("NO").item(tail).end(), 0);
  std::int32_t n = 1;
  // An integer does not fit F5.1, which gives 61. The held "tail" must survive that failure and be
  // completed by the close.
  EXPECT_EQ(Statement::write_fmt(10, "(F5.1)").iostat().item(n).end(), 61);
  ASSERT_EQ(close_unit_(10), 0);
  EXPECT_EQ(read_file("h.txt"), "tail\r\n");
}

TEST_F(Repro, I12Int8) {
  auto child = testing::run_in_child([] {
    std::int64_t a = 1, b = 7;
    Statement::write_list(6).item(a).item(b).end();
  });
  EXPECT_EQ(child.standard_output, std::string(22, ' ') + "1" + std::string(22, ' ') + "7\r\n");
}

TEST_F(Repro, I13XSlash) {
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "x.txt").call(), 0);
  std::string a = "abcde", b = "12345";
  EXPECT_EQ(Statement::write_fmt(10, "(A/A)").item(a).item(b).end(), 0);
  qelvmdd_io_block blk{};
  EXPECT_EQ(for_rewind(&blk, 10, QELVMDD_FLAG_IOSTAT), 0);
  std::string s1(5, '?'), s2(5, '?');
  // The 1X steps past the end of a five-character record. That is no error because no data is read
  // there, and the slash moves on to the next record.
  EXPECT_EQ(Statement::read_fmt(10, "(A5,1X,/,A5)").item(s1).item(s2).end(), 0);
  EXPECT_EQ(s2, "12345");
  char lines[10];
  std::memcpy(lines, "ab   12345", 10);
  std::int32_t x = -1, y = -1;
  EXPECT_EQ(Statement::read_internal_array_fmt(lines, 5, 2, "(T10,I2,/,I5)").item(x).item(y).end(), 0);
  EXPECT_EQ(y, 12345);
}

TEST_F(Repro, I14E) {
  // The field has an exponent but no digits before it and reads as zero. Starting x at 5 shows
  // that the zero was really stored.
  char f[] = "    E+00   ";
  float x = 5;
  EXPECT_EQ(Statement::read_internal_fmt(f, 11, "(F11.4)").iostat().item(x).end(), 0);
  EXPECT_EQ(x, 0.0f);
}

TEST_F(Repro, I15Zero) {
  char s[4] = {'?', '?', '?', '?'};
  std::string empty;
  std::int32_t seven = 7;
  Statement w = Statement::write_internal_fmt(s, 4, "(A,I1)");
  // A zero-length item still uses up the A descriptor although its address is null, so 7 meets I1
  // and the rest of the buffer is blank.
  w.items().chars(nullptr, 0);
  EXPECT_EQ(w.item(seven).end(), 0);
  EXPECT_EQ(std::string(s, 4), "7   ");
}

}  // namespace
}  // namespace zandor
namespace zandor { namespace {
TEST_F(Repro, I3b) {
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "r.txt").number(QELVMDD_OPEN_RECL, 80).call(), 0);
  std::string t(100, 'c');
  EXPECT_EQ(Statement::write_list(10).iostat().item(t).end(), 0);
  ASSERT_EQ(close_unit_(10), 0);
  EXPECT_EQ(read_file("r.txt"), "");
  ASSERT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "f.txt").number(QELVMDD_OPEN_RECL, 80).text(QELVMDD_OPEN_CARRIAGECONTROL, "FORTRAN").call(), 0);
  std::int32_t v[7] = {1,2,3,4,5,6,7};
  Statement s = Statement::write_list(11).iostat();
  s.items().contiguous(v, 7);
  EXPECT_EQ(s.end(), 0);
  ASSERT_EQ(close_unit_(11), 0);
  EXPECT_EQ(read_file("f.txt"), "");
}
}}
namespace zandor { namespace {
TEST_F(Repro, I15b) {
  ASSERT_EQ(Open(use(77)).text(QELVMDD_OPEN_FILE, "z.txt").call(), 0);
  Statement w = Statement::write_fmt(77, "(A)");
  w.items().chars(nullptr, 0).chars(nullptr, 0);
  EXPECT_EQ(w.end(), 0);
  Statement l = Statement::write_list(77);
  std::string x = "x";
  l.items().chars(nullptr, 0).chars(x).chars(nullptr, 0);
  EXPECT_EQ(l.end(), 0);
  ASSERT_EQ(close_unit_(77), 0);
  EXPECT_EQ(read_file("z.txt"), "");
  char in[] = "'a' 'b' 5";
  std::string c1 = "?";
  std::int32_t n = 0;
  Statement r = Statement::read_internal_list(in, 9);
  // The zero-length item consumes 'a', so c1 receives 'b' and n receives 5. The length 9 leaves
  // out the string's closing null.
  r.items().chars(nullptr, 0).chars(c1).ref(n);
  EXPECT_EQ(r.end(), 0);
  EXPECT_EQ(c1, "b");
  EXPECT_EQ(n, 5);
}
}}
