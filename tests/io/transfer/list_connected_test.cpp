// List-directed statements on units that OPEN connects, or that a
// statement connects implicitly: PRINT * on standard output, the line
// length and DELIM= of a connection, and the records read back.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "io/units/lub.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "tests/support/child_process.h"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

using qelvmdd::Open;
using qelvmdd::Statement;
using testing::run_in_child;

constexpr std::int32_t kPrintUnit = -1;

// CLOSE (unit)
std::int32_t close(std::int32_t unit) {
  qelvmdd_io_block ios{};
  const std::int8_t desc[] = {qelvmdd::type::kEndOfList, 0};
  const qelvmdd_word args[1] = {0};
  return for_close(&ios, unit, QELVMDD_FLAG_IOSTAT, desc, args);
}

class ListConnectedTest : public UnitFileTest {};

TEST_F(ListConnectedTest, PrintOnStandardOutput) {
  testing::ChildResult child = run_in_child([] {
    std::int32_t five = 5;
    float one = 1.0f, zero = 0.0f;
    std::complex<float> c(1.0f, 2.0f);
    qelvmdd::Logical<std::int32_t> yes{-1}, no{0};
    // PRINT *
    Statement::write_list(kPrintUnit).end();
    // PRINT *, 5
    Statement::write_list(kPrintUnit).item(five).end();
    // PRINT *, 1.0, 0.0
    Statement::write_list(kPrintUnit).item(one).item(zero).end();
    // WRITE (6, *) (1.0, 2.0), .TRUE., .FALSE.
    Statement::write_list(6).item(c).item(yes).item(no).end();
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.standard_output,
            " \r\n"
            "           5\r\n"
            "   1.000000      0.0000000E+00\r\n"
            " (1.000000,2.000000) T F\r\n");
}

TEST_F(ListConnectedTest, OpenedFileBreaksLinesAtEighty) {
  // OPEN (10, FILE='list.txt', STATUS='REPLACE')
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "list.txt").text(QELVMDD_OPEN_STATUS, "REPLACE").call(), 0);
  std::int32_t v[20];
  for (int k = 0; k < 20; ++k) v[k] = k + 1;
  Statement s = Statement::write_list(10);
  s.items().contiguous(v, 20);
  ASSERT_EQ(s.end(), 0);
  std::string text(200, 'x');
  ASSERT_EQ(Statement::write_list(10).item(text).end(), 0);
  ASSERT_EQ(Statement::write_list(10).end(), 0);
  ASSERT_EQ(Statement::write_list(10).flags(QELVMDD_FLAG_IOSTAT).end(), 0);

  std::string expected;
  for (int row = 0; row < 4; ++row) {
    for (int k = row * 6; k < row * 6 + 6 && k < 20; ++k)
      expected += std::string(k < 9 ? 11 : 10, ' ') + std::to_string(k + 1);
    expected += "\r\n";
  }
  expected += " " + std::string(79, 'x') + "\r\n " + std::string(79, 'x') + "\r\n " + std::string(42, 'x') + "\r\n";
  expected += " \r\n \r\n";
  ASSERT_EQ(close(10), 0);
  EXPECT_EQ(read_file("list.txt"), expected);
}

TEST_F(ListConnectedTest, DelimiterOfTheConnection) {
  // OPEN (11, FILE='quoted.txt', DELIM='QUOTE') with standard semantics
  ASSERT_EQ(Open(use(11))
                .text(QELVMDD_OPEN_FILE, "quoted.txt")
                .text(QELVMDD_OPEN_DELIM, "QUOTE")
                .flags(QELVMDD_FLAG_STANDARD)
                .call(),
            0);
  std::string abc = "abc", quote = "say \"hi\"";
  std::int32_t n = 7;
  ASSERT_EQ(Statement::write_list(11).flags(QELVMDD_FLAG_STANDARD).item(abc).item(quote).item(n).end(), 0);
  // The delimited text is built in the unit's own buffer, which the next
  // statement takes again instead of allocating one.
  const char* buffer = lub(11)->value_buffer.data();
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(Statement::write_list(11).flags(QELVMDD_FLAG_STANDARD).item(abc).end(), 0);
  EXPECT_EQ(lub(11)->value_buffer.data(), buffer);
  ASSERT_EQ(close(11), 0);
  EXPECT_EQ(read_file("quoted.txt"), " \"abc\" \"say \"\"hi\"\"\"           7\r\n \"abc\"\r\n");
}

TEST_F(ListConnectedTest, ImplicitOpenWritesAndReadsBack) {
  use(12);
  double values[4] = {0.1, -1.0e-300, 6.02214076e23, 42.0};
  std::string word = "it's";
  std::complex<double> z(1.5, -0.25);
  // WRITE (12, *) VALUES, 'it''s', Z  -- on fort.12
  Statement w = Statement::write_list(12);
  w.items().contiguous(values, 4);
  ASSERT_EQ(w.item(z).end(), 0);
  ASSERT_EQ(Statement::write_list(12).item(word).end(), 0);
  ASSERT_EQ(close(12), 0);
  EXPECT_EQ(read_file("fort.12"),
            "  0.100000000000000      -1.000000000000000E-300  6.022140760000000E+023\r\n"
            "   42.0000000000000      (1.50000000000000,-0.250000000000000)\r\n"
            " it's\r\n");

  double back[4] = {};
  std::complex<double> y;
  std::string got(6, '?');
  // The unit connected by this READ takes words as character values.
  Statement r = Statement::read_list(12).iostat().flags(QELVMDD_FLAG_STANDARD);
  r.items().contiguous(back, 4);
  ASSERT_EQ(r.item(y).end(), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(back[k], values[k]) << k;
  EXPECT_EQ(y, z);
  ASSERT_EQ(Statement::read_list(12).iostat().item(got).end(), 0);
  EXPECT_EQ(got, "it's  ");
  EXPECT_EQ(Statement::read_list(12).end_label().item(got).end(), -1);
}

TEST_F(ListConnectedTest, ReadLeavesTheRestOfItsLastRecord) {
  write_file("three.txt", "1 2 3\n4 5\n6\n");
  ASSERT_EQ(Open(use(13)).text(QELVMDD_OPEN_FILE, "three.txt").text(QELVMDD_OPEN_STATUS, "OLD").call(), 0);
  std::int32_t a = 0, b = 0, c = 0;
  // READ (13, *) A, B  then  READ (13, *) C: the 3 is never read.
  ASSERT_EQ(Statement::read_list(13).iostat().item(a).item(b).end(), 0);
  ASSERT_EQ(Statement::read_list(13).iostat().item(c).end(), 0);
  EXPECT_EQ((std::vector<std::int32_t>{a, b, c}), (std::vector<std::int32_t>{1, 2, 4}));
  // READ (13, *) with no items passes over a record.
  ASSERT_EQ(Statement::read_list(13).iostat().end(), 0);
  EXPECT_EQ(Statement::read_list(13).iostat().end_label().item(c).end(), -1);
}

// RECL= gives the line length: the record framing and carriage control
// are not part of it.
TEST_F(ListConnectedTest, LinesBreakAtTheRecordLengthGiven) {
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "recl23.txt").number(QELVMDD_OPEN_RECL, 23).call(), 0);
  std::int32_t one = 1, two = 2;
  EXPECT_EQ(Statement::write_list(10).iostat().item(one).item(two).end(), 0);
  ASSERT_EQ(close(10), 0);
  EXPECT_EQ(read_file("recl23.txt"), "           1\r\n           2\r\n");

  ASSERT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "recl80.txt").number(QELVMDD_OPEN_RECL, 80).call(), 0);
  std::string text(100, 'c');
  EXPECT_EQ(Statement::write_list(11).iostat().item(text).end(), 0);
  ASSERT_EQ(close(11), 0);
  EXPECT_EQ(read_file("recl80.txt"), " " + std::string(79, 'c') + "\r\n " + std::string(21, 'c') + "\r\n");

  ASSERT_EQ(Open(use(12))
                .text(QELVMDD_OPEN_FILE, "fortran.txt")
                .number(QELVMDD_OPEN_RECL, 80)
                .text(QELVMDD_OPEN_CARRIAGECONTROL, "FORTRAN")
                .call(),
            0);
  std::int32_t v[7] = {1, 2, 3, 4, 5, 6, 7};
  Statement seven = Statement::write_list(12).iostat();
  seven.items().contiguous(v, 7);
  EXPECT_EQ(seven.end(), 0);
  ASSERT_EQ(close(12), 0);
  std::string six;
  for (int k = 1; k <= 6; ++k) six += std::string(11, ' ') + std::to_string(k);
  // The first blank of each record is its carriage-control character.
  EXPECT_EQ(read_file("fortran.txt"), six.substr(1) + "\r\n" + std::string(10, ' ') + "7\r\n");
}

// Every type's list-directed field is the same on an external unit as on
// an internal file (whose records start blank).
TEST_F(ListConnectedTest, ExternalFieldsMatchInternalOnes) {
  std::int8_t i1 = -7;
  std::int16_t i2 = 300;
  std::int32_t i4 = -123456;
  std::int64_t i8 = 7, big = -1234567890123LL;
  float r4 = 2.5f;
  double r8 = -0.125;
  std::complex<float> c4(1.0f, -2.0f);
  std::complex<double> c8(0.5, 3.0);
  qelvmdd::Logical<std::int32_t> yes{-1};
  qelvmdd::Logical<std::int64_t> no{0};
  std::string text = "text";
  auto add_items = [&](Statement& s) {
    s.item(i1).item(i2).item(i4).item(i8).item(big).item(r4).item(r8).item(c4).item(c8).item(yes).item(no).item(text);
  };
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "fields.txt").call(), 0);
  Statement external = Statement::write_list(10);
  add_items(external);
  ASSERT_EQ(external.end(), 0);
  ASSERT_EQ(close(10), 0);

  std::vector<char> records(80 * 8, '?');
  Statement internal = Statement::write_internal_array_list(records.data(), 80, 8);
  add_items(internal);
  ASSERT_EQ(internal.end(), 0);
  std::string expected;
  for (int r = 0; r < 8; ++r) {
    std::string record(records.data() + 80 * r, 80);
    if (record.find_first_not_of(' ') == std::string::npos) break;
    expected += record.substr(0, record.find_last_not_of(' ') + 1) + "\r\n";
  }
  EXPECT_EQ(read_file("fields.txt"), expected);
  EXPECT_EQ(read_file("fields.txt").find('\0'), std::string::npos);
}

// External statements refuse unit -5, the internal files' own: nothing is
// created, nothing is held.
TEST_F(ListConnectedTest, InternalUnitNumberIsRefused) {
  testing::ChildResult child = run_in_child([] {
    std::int32_t n = 1;
    if (Statement::write_list(-5).iostat().item(n).end() != 32) std::_Exit(1);  // in a fresh process
    for (int i = 0; i < 3; ++i)
      if (Open(-5).iostat().call() != 32) std::_Exit(2);
    if (close(-5) != 32) std::_Exit(3);
    if (Statement::read_list(-5).iostat().item(n).end() != 32) std::_Exit(4);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_FALSE(exists("fort.-5"));
}

}  // namespace
}  // namespace zandor
