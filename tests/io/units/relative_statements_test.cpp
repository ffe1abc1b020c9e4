// DEFINE FILE, FIND, DELETE, REWRITE, UNLOCK and EOF through their entry
// points, checked in the bytes of the files and in the unit's state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/host.h"
#include "io/units/lub.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"
#include "tests/support/child_process.h"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

using qelvmdd::Open;
using qelvmdd::Statement;

// Passed to the entry points so that a refusal comes back as the return value the tests compare,
// such as 25 or 53.
constexpr std::uint32_t kIostat = QELVMDD_FLAG_IOSTAT;
// Type code that goes with an INTEGER(4) associated variable. Code 7 goes with INTEGER(2), and
// codes 4 and 18 are refused with 48.
constexpr std::int32_t kInteger4 = 9;

// length counts two-byte words, so 20 gives records of 40 bytes. variable receives record numbers
// in later statements and must outlive them, which is why the tests keep it in a local of the
// whole test.
std::int32_t define_file(std::int32_t unit, std::int32_t records, std::int32_t length, void* variable,
                         std::int32_t type = kInteger4) {
  qelvmdd_io_block block{};
  return for_define_file(&block, unit, kIostat, records, length, variable, type);
}
std::int32_t find(std::int32_t unit, std::int32_t record) {
  qelvmdd_io_block block{};
  return for_find(&block, unit, kIostat, record);
}
// A caller's flags replace the default instead of adding to it, so a test that wants a further
// flag and still wants the status back must combine it with kIostat.
std::int32_t delete_record(std::int32_t unit, std::int32_t record, std::uint32_t flags = kIostat) {
  qelvmdd_io_block block{};
  return for_delete(&block, unit, flags, record);
}
// Gives -1 at the end of the input and 0 before it. The flags are 0 because IOSTAT= makes no
// difference to a failure of this entry point.
std::int32_t eof(std::int32_t unit) {
  qelvmdd_io_block block{};
  return for_eof(&block, unit, 0);
}

// Reads the offset by seeking zero bytes from the current position on the unit's own handle, which
// moves nothing. The unit must be connected. Starting at -1 keeps a seek that stores nothing from
// passing for offset 0.
std::int64_t file_position(std::int32_t unit) {
  std::int64_t here = -1;
  host::file_seek(UnitFileTest::lub(unit)->handle, 0, host::SeekFrom::kCurrent, &here);
  return here;
}

// Fixture for units of RELATIVE organization. Its helpers return void because the ASSERT macros
// need that; a failed ASSERT leaves the helper, not the test that called it.
class RelativeStatements : public UnitFileTest {
 protected:
  // OPEN (unit, FILE=name, ACCESS='DIRECT', FORM='FORMATTED',
  //       ORGANIZATION='RELATIVE', RECL=4, ASSOCIATEVARIABLE=next): records
  // of 5 bytes, the first their marker.  write_abc fills records 1 to 3.
  void open_relative(std::int32_t unit, const char* name, std::int32_t* next, const char* action = "READWRITE") {
    // RECL=4 counts the data alone. The marker byte comes on top, so record r starts at byte 5 *
    // (r - 1).
    ASSERT_EQ(Open(use(unit))
                  .text(QELVMDD_OPEN_FILE, path(name))
                  .text(QELVMDD_OPEN_ACCESS, "DIRECT")
                  .text(QELVMDD_OPEN_FORM, "FORMATTED")
                  .text(QELVMDD_OPEN_ORGANIZATION, "RELATIVE")
                  .text(QELVMDD_OPEN_ACTION, action)
                  .number(QELVMDD_OPEN_RECL, 4)
                  .address(QELVMDD_OPEN_ASSOCIATEVARIABLE, next)
                  .number(QELVMDD_OPEN_ASSOCIATEVARIABLE_TYPE, kInteger4)
                  .flags(QELVMDD_FLAG_UNIT_DEFAULT_7)
                  .call(),
              0);
  }
  // Each text fills three of the four data bytes and the last is blank. With the blank marker in
  // front, "AAA" is stored as the five bytes " AAA ".
  void write_abc(std::int32_t unit) {
    const char* texts[] = {"AAA", "BBB", "CCC"};
    for (int r = 0; r < 3; ++r) {
      std::string text = texts[r];
      ASSERT_EQ(Statement::write_direct_fmt(unit, r + 1, "(A3)").item(text).end(), 0);
    }
  }
};

// DEFINE FILE (8, 100, 20, U, NEXT) then FIND (8'5).
TEST_F(RelativeStatements, DefineFileThenFindConnectsTheDefaultFile) {
  std::int32_t next = 0;
  ASSERT_EQ(define_file(use(8), 100, 20, &next), 0);
  // DEFINE FILE just notes the attributes in the unit. The connection and fort.8 come with the
  // first FIND.
  EXPECT_FALSE(lub(8)->attr1 & attr1::kConnected);
  EXPECT_FALSE(exists("fort.8"));
  // A defined unit is neither defined again nor opened.
  EXPECT_EQ(define_file(8, 100, 20, &next), 21);
  EXPECT_EQ(Open(8).iostat().call(), 21);

  ASSERT_EQ(find(8, 5), 0);
  LUB* unit = lub(8);
  EXPECT_TRUE(unit->attr1 & attr1::kConnected);
  EXPECT_TRUE(unit->attr1 & attr1::kDirect);
  EXPECT_TRUE(unit->attr1 & attr1::kUnformatted);
  // 20 words of two bytes make 40 bytes.
  EXPECT_EQ(unit->record_size, 40u);
  EXPECT_EQ(unit->maximum_record, 100);
  EXPECT_TRUE(exists("fort.8"));
  // Record 5 starts after four records of 40 bytes, at 160. These records have no marker byte.
  EXPECT_EQ(file_position(8), 160);
  // FIND stores the number of the record it found, while READ and DELETE store the one after it.
  EXPECT_EQ(next, 5);

  // Out of range: 25, and the unit stays where it was.
  EXPECT_EQ(find(8, 0), 25);
  EXPECT_EQ(find(8, 101), 25);
  EXPECT_EQ(file_position(8), 160);
  EXPECT_EQ(next, 5);
  // The 64-bit form takes the record number in two words.
  qelvmdd_io_block block{};
  // Record 100 is the last one defined, so the upper limit itself is accepted. The low word comes
  // first, then the high word.
  EXPECT_EQ(for_find_i8(&block, 8, kIostat, 100, 0), 0);
  EXPECT_EQ(next, 100);
  EXPECT_EQ(file_position(8), 99 * 40);
  // With the high word dropped this would be record 5, which exists, and the call would wrongly
  // succeed.
  EXPECT_EQ(for_find_i8(&block, 8, kIostat, 5, 1), 25) << "record 2**32 + 5";

  // DEFINE FILE on a connected unit.
  EXPECT_EQ(define_file(8, 10, 20, &next), 34);
}

TEST_F(RelativeStatements, DefineFileRefusesBadArguments) {
  std::int32_t next = 0;
  struct Case {
    std::int32_t records, length, type, expected;
  };
  // Each row spoils one argument and keeps the others good, so the status can come from that
  // argument alone: 25 for the record count, 37 for the length, 48 for the type.
  const Case cases[] = {
      {0, 20, kInteger4, 25},
      {-3, 20, kInteger4, 25},
      {10, 0, kInteger4, 37},
      {10, -1, kInteger4, 37},
      {10, 0x40000000, kInteger4, 37},  // twice the length passes 32 bits
      {10, 20, 4, 48},
      {10, 20, 18, 48},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(define_file(use(9), c.records, c.length, &next, c.type), c.expected) << c.records << " " << c.length;
    // A refused call must leave no definition behind. Otherwise the next row, on the same unit,
    // would meet a defined unit and get 21 instead of its own status.
    EXPECT_FALSE(lub(9)->attr1 & attr1::kDefinedNotOpened);
  }
  // The associated variable in its own width: INTEGER(2).
  std::int16_t narrow[2] = {0, 0x7777};
  ASSERT_EQ(define_file(use(10), 10, 2, narrow, 7), 0);
  ASSERT_EQ(find(10, 3), 0);
  EXPECT_EQ(narrow[0], 3);
  // The second element is a guard. A four-byte store of 3 would overwrite it as well.
  EXPECT_EQ(narrow[1], 0x7777);
}

TEST_F(RelativeStatements, FindNeedsDirectAccess) {
  // FIND does not open a unit by itself; without an OPEN or DEFINE FILE it refuses and creates no
  // default file.
  EXPECT_EQ(find(use(11), 1), 26) << "neither opened nor defined";
  EXPECT_FALSE(exists("fort.11"));
  ASSERT_EQ(Open(use(12)).text(QELVMDD_OPEN_FILE, path("seq.txt")).call(), 0);
  EXPECT_EQ(find(12, 1), 26);
}

TEST_F(RelativeStatements, DeleteMarksTheRecordAndLeavesItsNeighbours) {
  std::int32_t next = 0;
  open_relative(20, "rel.dat", &next);
  write_abc(20);
  EXPECT_EQ(read_file("rel.dat"), " AAA  BBB  CCC ");

  ASSERT_EQ(delete_record(20, 2), 0);
  // The marker of record 2 turns from blank to '@' and its four data bytes are blanked. Bytes 0 to
  // 4 and 10 to 14 stay as they were.
  EXPECT_EQ(read_file("rel.dat"), " AAA @     CCC ");
  // The associated variable moves to the record after the deleted one, 2 + 1.
  EXPECT_EQ(next, 3);
  std::string text(3, '?');
  // Status 36 comes from the '@' marker, and the next READ shows that the record behind it can
  // still be reached.
  EXPECT_EQ(Statement::read_direct_fmt(20, 2, "(A3)").item(text).iostat().end(), 36);
  ASSERT_EQ(Statement::read_direct_fmt(20, 3, "(A3)").item(text).iostat().end(), 0);
  EXPECT_EQ(text, "CCC");
  // A record written again exists again.
  text = "XYZ";
  ASSERT_EQ(Statement::write_direct_fmt(20, 2, "(A3)").item(text).end(), 0);
  EXPECT_EQ(read_file("rel.dat"), " AAA  XYZ  CCC ");

  EXPECT_EQ(delete_record(20, 0), 25);
  // The same record number 0 gives 25 as a value but 55 when the flag says that the statement has
  // no record number.
  EXPECT_EQ(delete_record(20, 0, kIostat | QELVMDD_FLAG_NO_RECORD_NUMBER), 55);
  EXPECT_EQ(read_file("rel.dat"), " AAA  XYZ  CCC ");
}

TEST_F(RelativeStatements, DeleteOfAnUnformattedRecordWritesZeroBytes) {
  std::int32_t next = 0;
  // Without FORM= a direct-access file is unformatted, and RECL= then counts units of four bytes.
  // RECL=1 therefore gives five-byte records with the marker.
  ASSERT_EQ(Open(use(21))
                .text(QELVMDD_OPEN_FILE, path("rel.bin"))
                .text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .text(QELVMDD_OPEN_ORGANIZATION, "RELATIVE")
                .number(QELVMDD_OPEN_RECL, 1)
                .address(QELVMDD_OPEN_ASSOCIATEVARIABLE, &next)
                .number(QELVMDD_OPEN_ASSOCIATEVARIABLE_TYPE, kInteger4)
                .flags(QELVMDD_FLAG_UNIT_DEFAULT_7)
                .call(),
            0);
  ASSERT_EQ(delete_record(21, 2), 0);
  // Deleting record 2 of an empty file also creates record 1, as five zero bytes. The explicit
  // length 5 is needed because a plain literal would end at its first zero byte.
  EXPECT_EQ(read_file("rel.bin"), std::string(5, '\0') + std::string("@\0\0\0\0", 5));
  EXPECT_EQ(next, 3);
}

TEST_F(RelativeStatements, DeleteRefusals) {
  std::int32_t next = 0;
  open_relative(22, "ro.dat", &next);
  write_abc(22);
  // A CLOSE without keywords is an item list holding just its terminator. The unit must be closed
  // before the same file can be opened again for reading only.
  qelvmdd::ItemStream none;
  none.terminator(1);
  qelvmdd_io_block block{};
  ASSERT_EQ(for_close(&block, 22, 0, none.desc(), none.args()), 0);
  open_relative(22, "ro.dat", &next, "READ");
  EXPECT_EQ(delete_record(22, 1), 47);

  // A direct-access file of SEQUENTIAL organization, and a sequential file.
  ASSERT_EQ(Open(use(23))
                .text(QELVMDD_OPEN_FILE, path("dir.dat"))
                .text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .number(QELVMDD_OPEN_RECL, 1)
                .call(),
            0);
  // DELETE needs RELATIVE organization. Direct access alone is not enough and gives 55, the same
  // as a sequential file.
  EXPECT_EQ(delete_record(23, 1), 55);
  ASSERT_EQ(Open(use(24)).text(QELVMDD_OPEN_FILE, path("seq.txt")).call(), 0);
  EXPECT_EQ(delete_record(24, 1), 55);
  EXPECT_EQ(read_file("ro.dat"), " AAA  BBB  CCC ");
  // OPEN created the file, and the refused DELETE added nothing to it.
  EXPECT_EQ(read_file("dir.dat"), "");
}

TEST_F(RelativeStatements, RewriteReplacesTheRecordLastRead) {
  std::int32_t next = 0;
  open_relative(25, "rw.dat", &next);
  write_abc(25);
  std::string text = "NEW";
  // No READ since the WRITE: no current record.
  EXPECT_EQ(Statement::rewrite_fmt(25, "(A3)").item(text).iostat().end(), 53);

  std::string got(3, '?');
  ASSERT_EQ(Statement::read_direct_fmt(25, 2, "(A3)").item(got).end(), 0);
  EXPECT_EQ(next, 3);
  // REWRITE goes to record 2, the one last read, although the associated variable already holds 3.
  // It leaves that variable alone.
  ASSERT_EQ(Statement::rewrite_fmt(25, "(A3)").item(text).end(), 0);
  EXPECT_EQ(read_file("rw.dat"), " AAA  NEW  CCC ");
  EXPECT_EQ(next, 3);
  // The record stays current for a second REWRITE.
  text = "2ND";
  ASSERT_EQ(Statement::rewrite_fmt(25, "(A3)").item(text).end(), 0);
  EXPECT_EQ(read_file("rw.dat"), " AAA  2ND  CCC ");

  // FIND, DELETE and WRITE each leave no current record.
  ASSERT_EQ(Statement::read_direct_fmt(25, 1, "(A3)").item(got).end(), 0);
  ASSERT_EQ(find(25, 2), 0);
  EXPECT_EQ(Statement::rewrite_fmt(25, "(A3)").item(text).iostat().end(), 53);
  ASSERT_EQ(Statement::read_direct_fmt(25, 1, "(A3)").item(got).end(), 0);
  ASSERT_EQ(delete_record(25, 3), 0);
  EXPECT_EQ(Statement::rewrite_fmt(25, "(A3)").item(text).iostat().end(), 53);
  ASSERT_EQ(Statement::read_direct_fmt(25, 1, "(A3)").item(got).end(), 0);
  ASSERT_EQ(Statement::write_direct_fmt(25, 3, "(A3)").item(got).end(), 0);
  EXPECT_EQ(Statement::rewrite_fmt(25, "(A3)").item(text).iostat().end(), 53);
  // Record 3 was deleted and then written from got, which held "AAA". Record 1 is still "AAA", so
  // none of the refused REWRITEs, which carried "2ND", reached it.
  EXPECT_EQ(read_file("rw.dat"), " AAA  2ND  AAA ");
}

// DEFINE FILE (13, 10, 2, U, NEXT); WRITE (13'1..3); READ (13'2); REWRITE.
TEST_F(RelativeStatements, UnformattedRewriteOfADefinedUnit) {
  std::int32_t next = 0;
  // A length of 2 words gives four-byte records, room for one INTEGER(4).
  ASSERT_EQ(define_file(use(13), 10, 2, &next), 0);
  for (std::int32_t r = 1; r <= 3; ++r) {
    std::int32_t value = 11 * r;
    ASSERT_EQ(Statement::write_direct(13, r).item(value).end(), 0);
  }
  std::int32_t value = 0;
  EXPECT_EQ(Statement::rewrite(13).item(value).iostat().end(), 53) << "after a WRITE";
  ASSERT_EQ(Statement::read_direct(13, 2).item(value).end(), 0);
  EXPECT_EQ(value, 22);
  value = 99;
  ASSERT_EQ(Statement::rewrite(13).item(value).end(), 0);
  EXPECT_EQ(next, 3);
  const std::int32_t expected[] = {11, 99, 33};
  // Three records without markers make 12 bytes, compared in the byte order of the machine that
  // runs the test.
  EXPECT_EQ(read_file("fort.13"), std::string(reinterpret_cast<const char*>(expected), sizeof expected));

  // Unformatted REWRITE of a formatted unit.
  std::int32_t formatted_next = 0;
  open_relative(14, "f.dat", &formatted_next);
  write_abc(14);
  std::string got(3, '?');
  ASSERT_EQ(Statement::read_direct_fmt(14, 1, "(A3)").item(got).end(), 0);
  // Record 1 is current here, so the status comes from the mismatch of form and not from a missing
  // record.
  EXPECT_EQ(Statement::rewrite(14).item(value).iostat().end(), 31);
  EXPECT_EQ(read_file("f.dat"), " AAA  BBB  CCC ");
}

TEST_F(RelativeStatements, RewriteRefusals) {
  std::string text = "NEW";
  EXPECT_EQ(Statement::rewrite_fmt(use(26), "(A3)").item(text).iostat().end(), 53) << "not connected";
  EXPECT_FALSE(exists("fort.26"));

  ASSERT_EQ(Open(use(27)).text(QELVMDD_OPEN_FILE, path("seq.txt")).call(), 0);
  // No record has been read on this unit either, yet the status is 31 and not 53: the kind of
  // connection is checked before the current record.
  EXPECT_EQ(Statement::rewrite_fmt(27, "(A3)").item(text).iostat().end(), 31);

  ASSERT_EQ(Open(use(28))
                .text(QELVMDD_OPEN_FILE, path("unf.dat"))
                .text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .number(QELVMDD_OPEN_RECL, 1)
                .call(),
            0);
  EXPECT_EQ(Statement::rewrite_fmt(28, "(A3)").item(text).iostat().end(), 31) << "formatted REWRITE, unformatted unit";

  std::int32_t next = 0;
  // Writing the bytes directly gives the read-only OPEN a file with records, without a writing
  // unit that would have to be closed first.
  write_file("ro.dat", " AAA  BBB  CCC ");
  open_relative(29, "ro.dat", &next, "READ");
  // Again nothing has been read, so 47 shows that the read-only check comes before the one for a
  // current record.
  EXPECT_EQ(Statement::rewrite_fmt(29, "(A3)").item(text).iostat().end(), 47);
}

TEST_F(RelativeStatements, UnlockChangesNothing) {
  std::int32_t next = 0;
  open_relative(30, "un.dat", &next);
  write_abc(30);
  std::string got(3, '?');
  ASSERT_EQ(Statement::read_direct_fmt(30, 2, "(A3)").item(got).end(), 0);
  qelvmdd_io_block block{};
  EXPECT_EQ(for_unlock(&block, 30, kIostat), 0);
  EXPECT_EQ(for_unlock(&block, use(31), 0), 0) << "a unit not connected";
  // Reading record 2 left 3 here, and UNLOCK must not change it.
  EXPECT_EQ(lub(30)->record_number, 3);
  std::string text = "NEW";
  ASSERT_EQ(Statement::rewrite_fmt(30, "(A3)").item(text).end(), 0) << "UNLOCK keeps the current record";
  EXPECT_EQ(read_file("un.dat"), " AAA  NEW  CCC ");
}

TEST_F(RelativeStatements, EofFollowsTheInput) {
  write_file("empty.txt", "");
  ASSERT_EQ(Open(use(32)).text(QELVMDD_OPEN_FILE, path("empty.txt")).call(), 0);
  EXPECT_EQ(eof(32), -1);

  write_file("two.txt", "one\ntwo\n");
  ASSERT_EQ(Open(use(33)).text(QELVMDD_OPEN_FILE, path("two.txt")).call(), 0);
  std::string line(3, ' ');
  EXPECT_EQ(eof(33), 0);
  ASSERT_EQ(Statement::read_fmt(33, "(A)").item(line).end(), 0);
  EXPECT_EQ(eof(33), 0);
  ASSERT_EQ(Statement::read_fmt(33, "(A)").item(line).end(), 0);
  // The second READ succeeded and no READ has failed yet. On a disk file EOF sees that nothing
  // follows the last record.
  EXPECT_EQ(eof(33), -1);
  EXPECT_EQ(Statement::read_fmt(33, "(A)").item(line).flags(QELVMDD_FLAG_END).end(), -1);
  EXPECT_EQ(eof(33), -1) << "after END=";
  qelvmdd_io_block block{};
  ASSERT_EQ(for_rewind(&block, 33, 0), 0);
  // REWIND also clears the state left by the READ that hit the end.
  EXPECT_EQ(eof(33), 0);
}

TEST_F(RelativeStatements, EofOnAPipeIsTrueOnlyAfterTheEnd) {
  host::Handle read_end, write_end;
  // The record fits in the pipe's buffer, so it can be written before anyone reads. Closing the
  // write end is what lets a later READ meet the end instead of waiting.
  ASSERT_TRUE(host::pipe_create(&read_end, &write_end));
  host::file_write(write_end, "x\n", 2);
  host::file_close(write_end);
  // The pipe stands in for a file that cannot be moved.
  ASSERT_EQ(Open(use(34)).text(QELVMDD_OPEN_FILE, path("p.txt")).call(), 0);
  LUB* unit = lub(34);
  // The unit's own handle is closed before it is replaced, since nothing would refer to it
  // afterwards. From here the unit reads from the pipe.
  host::file_close(unit->handle);
  unit->handle = read_end;
  // With this bit cleared, EOF must not treat the handle as a disk file whose position and size
  // can be compared.
  unit->attr1 &= ~attr1::kOnDisk;
  EXPECT_EQ(eof(34), 0);
  std::string line(1, ' ');
  ASSERT_EQ(Statement::read_fmt(34, "(A)").item(line).end(), 0);
  // Only this failing READ finds the end. Before it, EOF has no way to know, so it is not asked
  // between the two READs.
  EXPECT_EQ(Statement::read_fmt(34, "(A)").item(line).flags(QELVMDD_FLAG_END).end(), -1);
  EXPECT_EQ(eof(34), -1);
}

TEST(RelativeStatementsReports, EofFailuresAreAlwaysReported) {
  struct Case {
    std::int32_t unit;
    int status;
    const char* report;
  };
  const Case cases[] = {
      {41, 606, "zandor: severe (606): unknown unit number\r\n"},
      {5, 606, "zandor: severe (606): unknown unit number\r\n"},
      {6, 587, "zandor: severe (587): EOF illegal on terminal device\r\n"},
  };
  for (const Case& c : cases) {
    // The failure ends the process, so each case runs in a child whose exit status and error
    // output are compared.
    testing::ChildResult child = testing::run_in_child([&] {
      // Writing an empty record first connects unit 6. Unit 5 is used by no statement before EOF
      // and so counts as unknown.
      if (c.status == 587) Statement::write_list(c.unit).end();
      qelvmdd_io_block block{};
      for_eof(&block, c.unit, kIostat);  // IOSTAT= does not hand the failure back
    });
    // The system keeps eight bits of an exit status: 606 becomes 94 and 587 becomes 75.
    EXPECT_EQ(child.exit_status, c.status % 256) << c.unit;
    EXPECT_EQ(child.standard_error, c.report) << c.unit;
  }
}

}  // namespace
}  // namespace zandor
