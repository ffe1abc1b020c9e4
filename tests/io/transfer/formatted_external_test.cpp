// Formatted READ and WRITE on external units, checked in the bytes of the
// file: sequential records of each record type and carriage control, the
// round trip through record input, and formatted direct access.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"
#include "tests/support/unit_files.h"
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

// Faults seen from outside: what an OPENed file holds after formatted
// statements that skip positions, meet an empty item, or fail after a held
// record.
namespace zandor {
namespace {

using qelvmdd::Open;

class FormattedFileTest : public UnitFileTest {
 protected:
  // OPEN (10, FILE=name) with Fortran 90 rules for ADVANCE=.
  void open(const char* name) {
    ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, name).flags(QELVMDD_FLAG_STANDARD).call(), 0);
  }
  std::int32_t close() {
    qelvmdd_io_block ios{};
    const std::int8_t desc[] = {qelvmdd::type::kEndOfList, 0};
    const qelvmdd_word args[1] = {0};
    return for_close(&ios, 10, QELVMDD_FLAG_IOSTAT, desc, args);
  }
  std::int32_t rewind() {
    qelvmdd_io_block ios{};
    return for_rewind(&ios, 10, QELVMDD_FLAG_IOSTAT);
  }
};

// Positions passed by X, T or TR and never written hold blanks; a record
// whose only content is a skip is empty.  No byte of another record shows.
TEST_F(FormattedFileTest, SkippedPositionsNeverShowEarlierRecords) {
  struct Case {
    const char* format;
    int items;             // of "ab"
    const char* expected;  // after the record "SECRETPASSWORD"
  };
  const Case cases[] = {
      {"(8X)", 0, "\r\n"},
      {"(TR5)", 0, "\r\n"},
      {"(T9)", 0, "\r\n"},
      {"(4X,/,A)", 1, "\r\nab\r\n"},
      {"(A,4X,/,2X)", 1, "ab\r\n\r\n"},
      {"(6X,A)", 1, "      ab\r\n"},
      {"(T5,A,T2,A)", 2, " ab ab\r\n"},
      {"(A,T10,A,TL4)", 2, "ab       ab\r\n"},
  };
  for (const Case& c : cases) {
    open("skips.txt");
    std::string secret = "SECRETPASSWORD", ab = "ab";
    ASSERT_EQ(Statement::write_fmt(10, "(A)").item(secret).end(), 0);
    Statement s = Statement::write_fmt(10, c.format);
    for (int i = 0; i < c.items; ++i) s.item(ab);
    ASSERT_EQ(s.end(), 0) << c.format;
    ASSERT_EQ(close(), 0);
    EXPECT_EQ(read_file("skips.txt"), "SECRETPASSWORD\r\n" + std::string(c.expected)) << c.format;
  }
  open("first.txt");
  ASSERT_EQ(Statement::write_fmt(10, "(5X)").end(), 0);  // the first record: no NUL bytes
  ASSERT_EQ(close(), 0);
  EXPECT_EQ(read_file("first.txt"), "\r\n");
}

// A position past the record end, then "/" or reversion: the next record
// is read whole.
TEST_F(FormattedFileTest, PositionPastTheEndDoesNotCarryIntoTheNextRecord) {
  open("after.txt");
  std::string first = "abcde", second = "12345";
  ASSERT_EQ(Statement::write_fmt(10, "(A/A)").item(first).item(second).end(), 0);
  for (const char* format : {"(A5,1X,/,A5)", "(A5,1X)", "(T10,A2,/,A5)", "(A5,TR3)", "(A5,T9,TL1)"}) {
    ASSERT_EQ(rewind(), 0);
    std::string a(5, '?'), b(5, '?');
    ASSERT_EQ(Statement::read_fmt(10, format).item(a).item(b).end(), 0) << format;
    EXPECT_EQ(b, "12345") << format;
  }
}

// Padded input fields of any width, from internal and external records.
TEST_F(FormattedFileTest, PaddedFieldsWiderThanAnyScratch) {
  std::string record(1500, 'r');
  record[0] = 'a';
  std::string line(2000, '?');
  ASSERT_EQ(Statement::read_internal_fmt(record.data(), 1500, "(A)").item(line).end(), 0);
  EXPECT_EQ(line, record + std::string(500, ' '));

  std::string short_record(800, 'x');
  std::string item(1000, '?');
  ASSERT_EQ(Statement::read_internal_fmt(short_record.data(), 800, "(A1500)").item(item).end(), 0);
  EXPECT_EQ(item, std::string(300, 'x') + std::string(700, ' '));  // the rightmost 1000 of 1500

  open("wide.txt");  // PAD='YES' by default
  ASSERT_EQ(Statement::write_fmt(10, "(A)").item(record).end(), 0);
  ASSERT_EQ(rewind(), 0);
  std::string read_back(2000, '?');
  ASSERT_EQ(Statement::read_fmt(10, "(A2000)").item(read_back).end(), 0);
  EXPECT_EQ(read_back, record + std::string(500, ' '));
  char digits[] = "  42";
  std::int32_t n = -1;
  ASSERT_EQ(Statement::read_internal_fmt(digits, 4, "(I1500)").item(n).end(), 0);
  EXPECT_EQ(n, 42);
}

// A zero-length CHARACTER item is an item: it takes its edit descriptor and
// transfers nothing.
TEST_F(FormattedFileTest, ZeroLengthItemTakesItsDescriptor) {
  char s[4] = {'?', '?', '?', '?'};
  std::int32_t seven = 7;
  Statement internal = Statement::write_internal_fmt(s, 4, "(A,I1)");
  internal.items().chars(nullptr, 0);
  ASSERT_EQ(internal.item(seven).end(), 0);
  EXPECT_EQ(std::string(s, 4), "7   ");

  open("empty.txt");
  Statement two = Statement::write_fmt(10, "(A)");
  two.items().chars(nullptr, 0).chars(nullptr, 0);
  ASSERT_EQ(two.end(), 0);
  Statement colon = Statement::write_fmt(10, "(A,:,'more')");  // the empty item is the list
  colon.items().chars(nullptr, 0);
  ASSERT_EQ(colon.end(), 0);
  std::int32_t none[1];
  Statement zero_sized = Statement::write_fmt(10, "(I3,:,'more')");
  zero_sized.items().contiguous(qelvmdd::type::kInteger4, none, 0, 4);
  ASSERT_EQ(zero_sized.end(), 0);
  ASSERT_EQ(close(), 0);
  EXPECT_EQ(read_file("empty.txt"), "\r\n\r\n\r\n\r\n");

  char in[] = "'a' 'b' 5";
  std::string c = "?";
  std::int32_t n = 0;
  Statement list = Statement::read_internal_list(in, 9);
  list.items().chars(nullptr, 0).chars(c).ref(n);
  ASSERT_EQ(list.end(), 0);
  EXPECT_EQ(c, "b");
  EXPECT_EQ(n, 5);
}

// A statement that fails after non-advancing output keeps what the earlier
// statements wrote on a file.
TEST_F(FormattedFileTest, FailedStatementKeepsTheHeldRecord) {
  struct Case {
    const char* name;
    std::int32_t (*fail)();
    std::int32_t iostat;
  };
  const Case cases[] = {
      {"type mismatch", [] {
         std::int32_t n = 1;
         return Statement::write_fmt(10, "(F5.1)").iostat().item(n).end();
       }, 61},
      {"mismatch after a field", [] {
         std::string x = "x";
         std::int32_t n = 1;
         return Statement::write_fmt(10, "(A,F5.1)").iostat().item(x).item(n).end();
       }, 61},
      {"ADVANCE='MAYBE'", [] {
         std::string x = "x";
         return Statement::write_fmt(10, "(A)").advance("MAYBE").iostat().item(x).end();
       }, 48},
  };
  for (const Case& c : cases) {
    open("held.txt");
    std::string tail = "tail";
    ASSERT_EQ(Statement::write_fmt(10, "(A)").advance("NO").item(tail).end(), 0);
    EXPECT_EQ(c.fail(), c.iostat) << c.name;
    ASSERT_EQ(close(), 0);
    EXPECT_EQ(read_file("held.txt"), "tail\r\n") << c.name;
  }
  open("held.txt");
  std::string head = "head", more = "more";
  ASSERT_EQ(Statement::write_fmt(10, "(A)").advance("NO").item(head).end(), 0);
  std::int32_t n = 1;
  EXPECT_EQ(Statement::write_fmt(10, "(F5.1)").iostat().item(n).end(), 61);
  ASSERT_EQ(Statement::write_fmt(10, "(A)").item(more).end(), 0);  // goes on in the held record
  ASSERT_EQ(close(), 0);
  EXPECT_EQ(read_file("held.txt"), "headmore\r\n");
}

}  // namespace
}  // namespace zandor

namespace zandor {
namespace {

// "$" ends the record without advancing; with the compatibility attribute a
// sequential unit holds the record instead (the next WRITE goes on in it),
// and a direct-access unit writes its record as always.
TEST(FormattedDollar, CompatibilityAttributeHoldsTheRecord) {
  {
    TestUnit unit(config("dollar.txt", record_type::kStreamLf, carriage_control::kList));
    unit.release();
    std::string prompt = "Name? ", answer = "x";
    ASSERT_EQ(Statement::write_fmt(21, "(A,$)").item(prompt).end(), 0);
    EXPECT_EQ(unit.contents(), "Name? ") << "written at once, without its line end";
    ASSERT_EQ(Statement::write_fmt(21, "(A)").item(answer).end(), 0);
    EXPECT_EQ(unit.contents(), "Name? x\r\n");
  }
  {
    UnitConfig c = config("dollar_compat.txt", record_type::kStreamLf, carriage_control::kList);
    c.attr2 = attr2::kCompatibility;
    TestUnit unit(c);
    unit.release();
    std::string prompt = "Name? ", answer = "x";
    ASSERT_EQ(Statement::write_fmt(21, "(A,$)").item(prompt).end(), 0);
    EXPECT_EQ(unit.contents(), "") << "held for the terminal";
    ASSERT_EQ(Statement::write_fmt(21, "(A)").item(answer).end(), 0);
    EXPECT_EQ(unit.contents(), "Name? x\r\n");
  }
  {
    UnitConfig c = config("dollar_direct.txt", record_type::kFixed, carriage_control::kNone);
    c.direct = true;
    c.recl_defaulted = false;
    c.record_size = 6;
    c.attr2 = attr2::kCompatibility;
    TestUnit unit(c);
    unit.lub().record_length = 6;
    unit.release();
    std::string ab = "ab";
    ASSERT_EQ(Statement::write_direct_fmt(21, 1, "(A,$)").item(ab).end(), 0);
    ASSERT_EQ(Statement::write_direct_fmt(21, 2, "(A)").item(ab).end(), 0);
    EXPECT_EQ(unit.contents(), "ab  \r\nab  \r\n");
  }
}

}  // namespace
}  // namespace zandor
