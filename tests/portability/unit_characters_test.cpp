// The unit-level character routines: characters read and written one at a
// time, and the byte position of a unit, mixed with ordinary statements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qelvmdd.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

using qelvmdd::Open;
using qelvmdd::Statement;

using qelvmdd::ItemStream;

std::int32_t close_unit(std::int32_t unit) {
  ItemStream none;
  none.terminator(1);
  qelvmdd_io_block block{};
  return for_close(&block, unit, QELVMDD_FLAG_IOSTAT, none.desc(), none.args());
}

// Taking the text by value gives item() a named string that stays alive until end() has returned,
// even when the caller passes a temporary.
std::int32_t write_line(std::int32_t unit, std::string text) {
  return Statement::write_fmt(unit, "(A)").item(text).end();
}

class UnitCharactersTest : public UnitFileTest {
 protected:
  // Collects results up to and including the first negative one, which is why each expected list
  // ends in -2. The cap of 64 calls stops a reader that never reports an end from hanging the
  // test; the comparison fails instead.
  std::vector<int> read_all(std::int32_t unit) {
    std::vector<int> got;
    for (int i = 0; i < 64; ++i) {
      got.push_back(_msportlib_d_readchar(unit));
      if (got.back() < 0) break;
    }
    return got;
  }
};

TEST_F(UnitCharactersTest, ReaderTurnsLineEndsOfFormattedSequentialFiles) {
  // A CR directly before an LF vanishes into the single 10, and a CR before another byte is passed
  // on. So \r\r\n gives 13 for the first CR and 10 for the pair that follows.
  struct Case {
    const char* bytes;
    std::vector<int> expected;
  } cases[] = {
      {"A\r\nB", {65, 10, 66, -2}},
      {"\rx", {13, 120, -2}},
      {"ab\r", {97, 98, -2}},  // a CR that ends the file is dropped
      {"\r\r\n", {13, 10, -2}},
      {"", {-2}},
  };
  for (const Case& c : cases) {
    std::int32_t unit = use(31);
    write_file("in.txt", c.bytes);
    ASSERT_EQ(Open(unit).text(QELVMDD_OPEN_FILE, "in.txt").call(), 0);
    EXPECT_EQ(read_all(unit), c.expected) << c.bytes;
    // Each case rewrites in.txt and opens unit 31 again, so the unit must be closed before the
    // next round.
    ASSERT_EQ(close_unit(unit), 0);
  }
}

TEST_F(UnitCharactersTest, ReaderGivesDirectFileBytesUnchanged) {
  std::int32_t unit = use(32);
  write_file("direct.bin", "A\r\nB");
  ASSERT_EQ(Open(unit)
                .text(QELVMDD_OPEN_FILE, "direct.bin")
                .text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .text(QELVMDD_OPEN_FORM, "FORMATTED")
                .number(QELVMDD_OPEN_RECL, 4)
                .call(),
            0);
  EXPECT_EQ(read_all(unit), (std::vector<int>{65, 13, 10, 66, -2}));
}

TEST_F(UnitCharactersTest, UnopenedUnitOtherThanStandardFails) {
  std::int32_t unit = use(7);
  EXPECT_EQ(_msportlib_d_readchar(unit), -1);
  EXPECT_EQ(_msportlib_d_writechar(unit, 'x'), -1);
  EXPECT_EQ(_msportlib_d_gethandle(unit, nullptr, nullptr), -1);
  EXPECT_EQ(_msportlib_d_curpos_i8(unit), -1);
  EXPECT_EQ(_msportlib_d_fseek(unit, 0, 0), -1);
  // The failing calls must not leave a default-named file behind as a side effect of touching the
  // unit.
  EXPECT_FALSE(exists("fort.7"));
}

TEST_F(UnitCharactersTest, WriterBuildsLinesOnAFormattedFile) {
  std::int32_t unit = use(33);
  ASSERT_EQ(Open(unit).text(QELVMDD_OPEN_FILE, "out.txt").call(), 0);
  // Each '\n' is stored as CR LF and completes a line. The final x belongs to an unfinished line,
  // so it is missing from the file read below.
  for (char c : std::string("hi\n\nx")) ASSERT_EQ(_msportlib_d_writechar(unit, c), 0);
  EXPECT_EQ(read_file("out.txt"), "hi\r\n\r\n");
  // A WRITE statement goes on in the line the characters began.
  ASSERT_EQ(write_line(unit, std::string("yz")), 0);
  EXPECT_EQ(read_file("out.txt"), "hi\r\n\r\nxyz\r\n");
  ASSERT_EQ(_msportlib_d_writechar(unit, 'w'), 0);
  ASSERT_EQ(_msportlib_d_writechar(unit, '\n'), 0);
  ASSERT_EQ(close_unit(unit), 0);
  EXPECT_EQ(read_file("out.txt"), "hi\r\n\r\nxyz\r\nw\r\n");
}

TEST_F(UnitCharactersTest, WriterPutsBytesAtThePositionOfABinaryFile) {
  std::int32_t unit = use(34);
  write_file("bytes.bin", "abcdef");
  ASSERT_EQ(Open(unit).text(QELVMDD_OPEN_FILE, "bytes.bin").text(QELVMDD_OPEN_FORM, "BINARY").call(), 0);
  // Offset 2 is the c: the '\n' replaces it as one byte with no CR added, X replaces d, and the
  // position is then 4, where e is read. The bytes after it stay, so the file is still six long.
  ASSERT_EQ(_msportlib_d_fseek(unit, 2, 0), 0);
  ASSERT_EQ(_msportlib_d_writechar(unit, '\n'), 0);
  ASSERT_EQ(_msportlib_d_writechar(unit, 'X'), 0);
  EXPECT_EQ(_msportlib_d_curpos(unit), 4);
  EXPECT_EQ(_msportlib_d_readchar(unit), 'e');
  ASSERT_EQ(close_unit(unit), 0);
  EXPECT_EQ(read_file("bytes.bin"), "ab\nXef");
}

TEST_F(UnitCharactersTest, HandleAndNameOfTheUnit) {
  std::int32_t unit = use(35);
  ASSERT_EQ(Open(unit).text(QELVMDD_OPEN_FILE, "named.txt").call(), 0);
  char name[256];
  std::memset(name, '#', sizeof name);
  // On entry the length is the size of the buffer; on return it is that of the name without its
  // closing null.
  std::int32_t length = sizeof name;
  std::int32_t handle = _msportlib_d_gethandle(unit, name, &length);
  EXPECT_GE(handle, 0);
  ASSERT_GT(length, 0);
  ASSERT_LT(length, static_cast<std::int32_t>(sizeof name));
  EXPECT_EQ(name[length], '\0');
  EXPECT_NE(std::string(name).find("named.txt"), std::string::npos);
  // A buffer no longer than the name: nothing copied, the length as it was.
  char small[256];
  std::memset(small, '#', sizeof small);
  // A buffer of exactly the name's length has no room for the null. The handle is still returned,
  // and the '#' fill would reveal a copy made to its start.
  std::int32_t exact = length;
  EXPECT_EQ(_msportlib_d_gethandle(unit, small, &exact), handle);
  EXPECT_EQ(exact, length);
  EXPECT_EQ(small[0], '#');
}

TEST_F(UnitCharactersTest, PositionFollowsTheReaderAndTheStatements) {
  std::int32_t unit = use(36);
  // The lines start at offsets 0, 5 and 10 and the file is 15 bytes long; the positions checked
  // below follow from that.
  write_file("lines.txt", "abc\r\ndef\r\nghi\r\n");
  ASSERT_EQ(Open(unit).text(QELVMDD_OPEN_FILE, "lines.txt").call(), 0);
  EXPECT_EQ(_msportlib_d_curpos_i8(unit), 0);
  EXPECT_EQ(_msportlib_d_readchar(unit), 'a');
  EXPECT_EQ(_msportlib_d_readchar(unit), 'b');
  // The next byte the reader would give, not the end of the block read.
  EXPECT_EQ(_msportlib_d_curpos_i8(unit), 2);
  EXPECT_EQ(_msportlib_d_readchar(unit), 'c');
  EXPECT_EQ(_msportlib_d_readchar(unit), '\n');
  std::string line(3, ' ');
  ASSERT_EQ(Statement::read_fmt(unit, "(A)").item(line).end(), 0);
  EXPECT_EQ(line, "def");
  EXPECT_EQ(_msportlib_d_curpos(unit), 10);
  // A bad origin leaves the unit as it was.
  EXPECT_EQ(_msportlib_d_fseek(unit, 0, 3), -1);
  EXPECT_EQ(_msportlib_d_readchar(unit), 'g');
  // Offset 0 from the current position keeps the place.
  EXPECT_EQ(_msportlib_d_fseek(unit, 0, 1), 0);
  EXPECT_EQ(_msportlib_d_curpos(unit), 11);
  // Three bytes before the end is 15 - 3 = 12, the i of ghi.
  EXPECT_EQ(_msportlib_d_fseek_i8(unit, -3, 2), 0);
  EXPECT_EQ(_msportlib_d_readchar(unit), 'i');
  EXPECT_EQ(_msportlib_d_fseek(unit, 5, 0), 0);
  ASSERT_EQ(Statement::read_fmt(unit, "(A)").item(line).end(), 0);
  EXPECT_EQ(line, "def");
  // A record written after a seek ends the sequential file.
  ASSERT_EQ(_msportlib_d_fseek(unit, 5, 0), 0);
  ASSERT_EQ(write_line(unit, std::string("XY")), 0);
  ASSERT_EQ(close_unit(unit), 0);
  EXPECT_EQ(read_file("lines.txt"), "abc\r\nXY\r\n");
}

TEST_F(UnitCharactersTest, PositionCountsHeldRecords) {
  std::int32_t unit = use(37);
  ASSERT_EQ(Open(unit).text(QELVMDD_OPEN_FILE, "held.txt").text(QELVMDD_OPEN_BUFFERED, "YES").call(), 0);
  ASSERT_EQ(write_line(unit, std::string("one")), 0);
  EXPECT_EQ(_msportlib_d_curpos_i8(unit), 5);
  ASSERT_EQ(write_line(unit, std::string("two")), 0);
  // After the seek, both records must be in the file for another reader to see.
  ASSERT_EQ(_msportlib_d_fseek(unit, 0, 0), 0);
  EXPECT_EQ(read_file("held.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(_msportlib_d_readchar(unit), 'o');
}

TEST_F(UnitCharactersTest, DirectFileKeepsItsRecordsAfterASeekAndAWrite) {
  std::int32_t unit = use(38);
  ASSERT_EQ(Open(unit)
                .text(QELVMDD_OPEN_FILE, "records.dat")
                .text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .text(QELVMDD_OPEN_FORM, "FORMATTED")
                .number(QELVMDD_OPEN_RECL, 4)
                .call(),
            0);
  std::string text;
  // Records are 4 bytes with no line ends, so record n starts at offset 4 * (n - 1); record 2 is
  // bbbb at offset 4.
  for (int record = 1; record <= 3; ++record)
    ASSERT_EQ(Statement::write_direct_fmt(unit, record, "(A)").item(text = std::string(4, char('a' + record - 1))).end(), 0);
  ASSERT_EQ(_msportlib_d_fseek(unit, 4, 0), 0);
  ASSERT_EQ(Statement::write_direct_fmt(unit, 2, "(A)").item(text = "BBBB").end(), 0);
  // Unlike the sequential file, the write to record 2 leaves cccc in place. A seek to 0 then lets
  // one character replace just the first a.
  ASSERT_EQ(_msportlib_d_fseek(unit, 0, 0), 0);
  ASSERT_EQ(_msportlib_d_writechar(unit, 'A'), 0);
  ASSERT_EQ(close_unit(unit), 0);
  EXPECT_EQ(read_file("records.dat"), "AaaaBBBBcccc");
}

}  // namespace
}  // namespace zandor
