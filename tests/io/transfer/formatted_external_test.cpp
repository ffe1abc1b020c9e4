// Formatted READ and WRITE on external units, checked in the bytes of the
// file: sequential records of each record type and carriage control, the
// round trip through record input, and formatted direct access.
#include <gtest/gtest.h>

#include <string>

#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using qelvmdd::Statement;
using testing::TestUnit;
using testing::UnitConfig;

UnitConfig config(const char* name, std::uint8_t record_type, std::uint8_t carriage) {
  UnitConfig c;
  c.unit = 21;
  c.path = testing::temp_path(name);
  c.record_type = record_type;
  c.carriage_control = carriage;
  return c;
}

TEST(FormattedExternal, WritesRecordsInEachFraming) {
  struct Case {
    std::uint8_t record_type, carriage;
    const char* expected;
  };
  const Case cases[] = {
      {record_type::kStreamLf, carriage_control::kList, "   42 3.50\r\n   43 4.50\r\n"},
      {record_type::kStreamCr, carriage_control::kList, "   42 3.50\r\n   43 4.50\r\n"},
      {record_type::kStream, carriage_control::kList, "   42 3.50\n   43 4.50\n"},
      {record_type::kStreamLf, carriage_control::kNone, "   42 3.50\r\n   43 4.50\r\n"},
      {record_type::kStream, carriage_control::kNone, "   42 3.50   43 4.50"},
  };
  for (const Case& c : cases) {
    TestUnit unit(config("framing.txt", c.record_type, c.carriage));
    unit.release();
    std::int32_t n = 42;
    double x = 3.5;
    // WRITE (21, '(I5,F5.2)') N, X  -- twice
    for (int i = 0; i < 2; ++i) {
      Statement s = Statement::write_fmt(21, "(I5,F5.2)");
      EXPECT_EQ(s.item(n).item(x).end(), 0);
      ++n;
      x += 1;
    }
    EXPECT_EQ(unit.contents(), c.expected) << int(c.record_type) << " " << int(c.carriage);
  }
}

TEST(FormattedExternal, FortranCarriageControlAndSlash) {
  TestUnit unit(config("fortran.txt", record_type::kStreamLf, carriage_control::kFortran));
  unit.release();
  // WRITE (21, '('' TITLE''/''0NEXT'')')
  Statement s = Statement::write_fmt(21, "(' TITLE'/'0NEXT'/'+OVER')");
  EXPECT_EQ(s.end(), 0);
  // Each line ends with a carriage return; the line feed it owes starts the
  // next record, whose control character adds its own line feeds.
  EXPECT_EQ(unit.contents(), "TITLE\r\n\nNEXT\rOVER\r");
}

TEST(FormattedExternal, RecordsGrowPastTheirDefaultSize) {
  TestUnit unit(config("long.txt", record_type::kStreamLf, carriage_control::kList));
  unit.release();
  std::string text(300, 'x');
  Statement s = Statement::write_fmt(21, "(A,A)");
  s.item(text).item(text);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(unit.contents(), std::string(600, 'x') + "\r\n");
}

TEST(FormattedExternal, ReadsBackWhatItWrote) {
  UnitConfig c = config("roundtrip.txt", record_type::kStreamLf, carriage_control::kList);
  TestUnit unit(c);
  unit.release();
  for (std::int32_t i = 1; i <= 3; ++i) {
    double x = i * 1.25;
    Statement s = Statement::write_fmt(21, "(I4,F8.3)");
    EXPECT_EQ(s.item(i).item(x).end(), 0);
  }
  // Back to the start, as REWIND would leave it.
  ASSERT_EQ(unit.take(op::kRead), kSuccess);
  LUB& lub = unit.lub();
  host::file_seek(lub.handle, 0, host::SeekFrom::kStart, nullptr);
  lub.record_number = 1;
  lub.current = lub.record_limit = lub.buffer_start;
  unit.release();
  for (std::int32_t i = 1; i <= 3; ++i) {
    std::int32_t n = 0;
    double x = 0;
    Statement s = Statement::read_fmt(21, "(I4,F8.3)");
    EXPECT_EQ(s.item(n).item(x).end(), 0);
    EXPECT_EQ(n, i);
    EXPECT_EQ(x, i * 1.25);
  }
  std::int32_t n = 0;
  Statement eof = Statement::read_fmt(21, "(I4)").end_label();
  EXPECT_EQ(eof.item(n).end(), -1);
}

TEST(FormattedExternal, NonAdvancingWriteContinuesTheRecord) {
  UnitConfig c = config("advance.txt", record_type::kStreamLf, carriage_control::kList);
  c.attr2 = attr2::kStandardSemantics;
  TestUnit unit(c);
  unit.release();
  std::string first = "abc", second = "def";
  Statement a = Statement::write_fmt(21, "(A)").advance("NO");
  EXPECT_EQ(a.item(first).end(), 0);
  EXPECT_EQ(unit.contents(), "") << "the record is held";
  Statement b = Statement::write_fmt(21, "(A)");
  EXPECT_EQ(b.item(second).end(), 0);
  EXPECT_EQ(unit.contents(), "abcdef\r\n");
}

TEST(FormattedExternal, DirectAccessRecordsHaveTheRecordLength) {
  UnitConfig c = config("direct.txt", record_type::kFixed, carriage_control::kNone);
  c.direct = true;
  c.recl_defaulted = false;
  c.record_size = 8;
  TestUnit unit(c);
  unit.lub().record_length = 8;
  unit.release();
  std::int32_t a = 7, b = 9;
  Statement second = Statement::write_direct_fmt(21, 2, "(I3)");
  EXPECT_EQ(second.item(a).end(), 0);
  Statement first = Statement::write_direct_fmt(21, 1, "(I3)");
  EXPECT_EQ(first.item(b).end(), 0);
  EXPECT_EQ(unit.contents(), "  9       7     ");
  std::int32_t n = 0;
  Statement read = Statement::read_direct_fmt(21, 2, "(I3)");
  EXPECT_EQ(read.item(n).end(), 0);
  EXPECT_EQ(n, 7);
  Statement over = Statement::write_direct_fmt(21, 1, "(I9)").iostat();
  EXPECT_EQ(over.item(a).end(), 66);
}

}  // namespace
}  // namespace zandor

namespace zandor {
namespace {

// OPEN (24, FILE=..., ACCESS='DIRECT', FORM='FORMATTED', RECL=6,
//       ASSOCIATEVARIABLE=NEXT)
TEST(FormattedExternalDirect, AssociateVariableFollowsTheRecords) {
  std::string path = testing::temp_path("associated.dat");
  std::int32_t next = 0;
  ASSERT_EQ(qelvmdd::Open(24)
                .text(QELVMDD_OPEN_FILE, path)
                .text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .text(QELVMDD_OPEN_FORM, "FORMATTED")
                .number(QELVMDD_OPEN_RECL, 6)
                .address(QELVMDD_OPEN_ASSOCIATEVARIABLE, &next)
                .number(QELVMDD_OPEN_ASSOCIATEVARIABLE_TYPE, 9)
                .call(),
            0);
  std::int32_t a = 11, b = 22;
  EXPECT_EQ(Statement::write_direct_fmt(24, 3, "(I6)").item(a).end(), 0);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(Statement::write_direct_fmt(24, 1, "(I6/I6)").item(b).item(a).end(), 0);
  EXPECT_EQ(next, 3) << "two records written from record 1";
  std::int32_t n = 0;
  EXPECT_EQ(Statement::read_direct_fmt(24, 3, "(I6)").item(n).end(), 0);
  EXPECT_EQ(n, 11);
  EXPECT_EQ(next, 4);
  qelvmdd::ItemStream none;
  none.terminator(1);
  qelvmdd_io_block block{};
  EXPECT_EQ(for_close(&block, 24, 0, none.desc(), none.args()), 0);
  EXPECT_EQ(testing::file_contents(path), "    22    11    11");
}

// A compiled format whose width comes from the program at run time:
// WRITE (line, '(I<W>)') N  with W = 6.
TEST(FormattedVariableExpressions, WidthComesFromTheExpressionTable) {
  std::int32_t width = 6;
  qelvmdd_word table[1] = {reinterpret_cast<qelvmdd_word>(&width)};
  std::uint8_t format[12 + 28 + 12] = {};
  format[0] = 1;  // format start
  std::uint8_t* i = format + 12;
  i[0] = 36;      // Iw
  i[1] = 0x2;     // the width is computed
  i[4] = 1;       // r = 1
  std::uint8_t* w_record = i + 12 + 4;  // the records for r, w, d, e follow
  w_record[0] = 0;                      // index 0 of the table
  w_record[2] = 3;                      // kind 3: the word addresses an INTEGER(4)
  w_record[3] = 9;                      // of type INTEGER(4)
  format[12 + 28] = 2;  // format end
  char line[10];
  std::int32_t n = 42;
  Statement s = Statement::write_internal_fmt(line, 10, "").compiled_format(format);
  s.block().word[2] = reinterpret_cast<qelvmdd_word>(table);
  EXPECT_EQ(s.item(n).end(), 0);
  EXPECT_EQ(std::string(line, 10), "    42    ");
  width = 40000;  // out of range
  Statement bad = Statement::write_internal_fmt(line, 10, "").compiled_format(format).iostat();
  bad.block().word[2] = reinterpret_cast<qelvmdd_word>(table);
  EXPECT_EQ(bad.item(n).end(), 68);
}

}  // namespace
}  // namespace zandor

namespace zandor {
namespace {

// READ (21, '(A5)', ADVANCE='NO', SIZE=N, EOR=...) of the record "ab": the
// item is padded, SIZE= counts the two characters, and the statement ends
// with end of record (-2); the next READ goes on with the next record.
TEST(FormattedExternalInput, NonAdvancingReadEndsWithEndOfRecord) {
  UnitConfig c = config("eor.txt", record_type::kStreamLf, carriage_control::kList);
  c.attr2 = attr2::kStandardSemantics | attr2::kPadYes;
  TestUnit unit(c);
  unit.release();
  std::string first = "ab", second = "next";
  EXPECT_EQ(Statement::write_fmt(21, "(A)").item(first).end(), 0);
  EXPECT_EQ(Statement::write_fmt(21, "(A)").item(second).end(), 0);
  ASSERT_EQ(unit.take(op::kRead), kSuccess);
  LUB& lub = unit.lub();
  host::file_seek(lub.handle, 0, host::SeekFrom::kStart, nullptr);
  lub.current = lub.record_limit = lub.buffer_start;
  unit.release();

  std::string text(5, '?');
  std::int32_t size = -1;
  Statement read = Statement::read_fmt(21, "(A5)").advance("NO").size(size).eor_label();
  EXPECT_EQ(read.item(text).end(), -2);
  EXPECT_EQ(text, "ab   ");
  EXPECT_EQ(size, 2);
  std::string after(4, '?');
  EXPECT_EQ(Statement::read_fmt(21, "(A4)").item(after).end(), 0);
  EXPECT_EQ(after, "next");
}

}  // namespace
}  // namespace zandor
