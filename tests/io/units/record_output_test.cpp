/*
 * Writes records to units on temporary files and compares the exact bytes, or sets up the state of
 * a unit by hand and checks how it changes. Carriage control is split over two records: a record
 * may leave a line feed owed in the FileShare, which units on the same file have in common, and
 * the next record pays it. The remaining tests cover framing by record type, direct records,
 * growth of the record buffer, the change from input to output, and records held back until a
 * flush or a full buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/statement/io_error.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/record_buffer.h"
#include "io/units/record_output.h"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using testing::TestUnit;
using testing::UnitConfig;
using testing::temp_path;

UnitConfig disk_unit(std::uint8_t type, std::uint8_t carriage, std::uint32_t record_size = 134) {
  UnitConfig config;
  config.path = temp_path("records.dat");
  config.record_type = type;
  config.carriage_control = carriage;
  config.record_size = record_size;
  config.attr1 = attr1::kOnDisk;
  return config;
}

UnitConfig fortran_unit() { return disk_unit(record_type::kStreamLf, carriage_control::kFortran, 139); }

// Records written one after another; the file holds exactly `expected`.
void expect_formatted(TestUnit& unit, const std::vector<std::string>& records, const std::string& expected) {
  for (const std::string& record : records) ASSERT_EQ(unit.write_formatted(record), kSuccess) << record;
  EXPECT_EQ(unit.contents(), expected);
}

// The first character is the control and is not written. Each record ends with CR, and its line
// feed comes with the next record: " A" gives A CR, "0B" two line feeds for the double space and B
// CR, "1C" a form feed in place of the line feed, "+D" nothing before D so that it overprints, and
// " E" one line feed.
TEST(FortranCarriageControl, DiskFileRecords) {
  TestUnit unit(fortran_unit());
  expect_formatted(unit, {" A", "0B", "1C", "+D", " E"}, "A\r\n\nB\r\fC\rD\r\nE\r");
  EXPECT_TRUE(unit.lub().file_share->line_open_after_cr);
  EXPECT_EQ(unit.lub().file_share->last_writer, &unit.lub());
}

// The $ record ends without CR to keep the cursor on its line; the next record still starts with
// the line feed that is owed.
TEST(FortranCarriageControl, PromptThenRecord) {
  TestUnit unit(fortran_unit());
  expect_formatted(unit, {"$Name? ", " X"}, "Name? \nX\r");
}

TEST(FortranCarriageControl, NormalTable) {
  // One record "T" after a record that left a line end owed or not; plain
  // and with the compatibility attribute.
  struct Case {
    char control;
    bool owed;
    bool compatible;
    const char* bytes;
    bool open_after_cr;
  };
  // An owed line feed is paid by blank, by 0 in addition to its own, and by X, which acts like a
  // blank. A form feed replaces it except with the compatibility attribute, + drops it, and a zero
  // control writes the text with neither line feed nor CR.
  const Case cases[] = {
      {' ', false, false, "T\r", true},        {' ', true, false, "\nT\r", true},
      {'X', true, false, "\nT\r", true},       {'0', false, false, "\nT\r", true},
      {'0', true, false, "\n\nT\r", true},     {'0', false, true, "\r\nT\r", true},
      {'0', true, true, "\n\r\nT\r", true},    {'1', false, false, "\fT\r", true},
      {'1', true, false, "\fT\r", true},       {'1', false, true, "\f\r \rT\r", true},
      {'1', true, true, "\n\f\r \rT\r", true}, {'+', false, false, "T\r", true},
      {'+', true, true, "T\r", true},          {'$', false, false, "T", false},
      {'$', true, true, "\nT", false},         {'\0', true, false, "T", false},
  };
  for (const Case& c : cases) {
    UnitConfig config = fortran_unit();
    if (c.compatible) config.attr2 = attr2::kCompatibility;
    TestUnit unit(config);
    FileShare& share = *unit.lub().file_share;
    share.line_open_without_cr = c.owed;
    share.pending_shown = true;  // cleared outside terminal mode
    std::string record(1, c.control);
    expect_formatted(unit, {record + "T"}, c.bytes);
    EXPECT_EQ(share.line_open_after_cr, c.open_after_cr) << c.control;
    EXPECT_EQ(share.line_open_without_cr, !c.open_after_cr) << c.control;
    EXPECT_FALSE(share.pending_shown);
  }
}

TEST(FortranCarriageControl, EmptyRecordCountsAsBlank) {
  TestUnit unit(fortran_unit());
  expect_formatted(unit, {"", ""}, "\r\n\r");
}

// A terminal unit with standard semantics: a prompt held by a "$" record and
// written early (for the READ that follows) stays on its line.
UnitConfig terminal_unit(bool compatible) {
  UnitConfig config = fortran_unit();
  config.structure = StructureKind::kTerminal;
  config.attr2 = attr2::kStandardSemantics | (compatible ? attr2::kCompatibility : 0);
  return config;
}

// pending_shown takes the vertical movement away from one record, which uses the flag up. With the
// compatibility attribute the blank and the 1 come out as text in front of the T, but $ does not.
TEST(FortranCarriageControl, TerminalAfterShownPrompt) {
  struct Case {
    char control;
    bool compatible;
    const char* bytes;
  };
  // The line typed after the prompt ended it: no line feed or form feed.
  const Case cases[] = {{' ', false, "T\r"}, {'0', false, "T\r"}, {'1', false, "T\r"}, {'+', false, "T\r"},
                        {'$', false, "T"},   {'\0', false, "T"},  {' ', true, " T\r"}, {'1', true, "1T\r"},
                        {'$', true, "T"}};
  for (const Case& c : cases) {
    TestUnit unit(terminal_unit(c.compatible));
    FileShare& share = *unit.lub().file_share;
    share.line_open_without_cr = true;
    share.pending_shown = true;
    expect_formatted(unit, {std::string(1, c.control) + "T"}, c.bytes);
    EXPECT_FALSE(share.pending_shown);
    EXPECT_EQ(share.last_writer, &unit.lub());
  }
}

// While record_pending is set, a record goes out without CR. pending_shown ends true even where it
// began false, last_writer is not touched, and both open-line flags end clear. An owed line feed
// may still be paid although pending_shown is set, as "0T" with its two line feeds shows.
TEST(FortranCarriageControl, TerminalWhileHeldRecordIsWritten) {
  struct Case {
    char control;
    bool compatible;
    bool shown;
    bool owed;
    const char* bytes;
  };
  const Case cases[] = {
      {' ', false, false, false, "T"},    {' ', false, false, true, "\nT"},  {'0', false, true, true, "\n\nT"},
      {'1', true, false, true, "\n\f\r \rT"}, {'+', false, false, true, "T"}, {'\0', false, false, true, "T"},
      {' ', true, true, true, " T"},      {'+', true, true, false, "+T"},   {'$', true, true, true, "\nT"},
      {'$', true, true, false, "T"},      {'\0', true, true, true, "T"},
  };
  for (const Case& c : cases) {
    TestUnit unit(terminal_unit(c.compatible));
    FileShare& share = *unit.lub().file_share;
    LUB other;
    share.last_writer = &other;
    share.line_open_after_cr = c.owed;
    share.pending_shown = c.shown;
    share.record_pending = true;
    expect_formatted(unit, {std::string(1, c.control) + "T"}, c.bytes);
    EXPECT_FALSE(share.line_open_after_cr);
    EXPECT_FALSE(share.line_open_without_cr);
    EXPECT_TRUE(share.pending_shown);
    EXPECT_EQ(share.last_writer, &other) << "the last writer stays";
    share.record_pending = false;
  }
}

TEST(ListCarriageControl, LineFeedOwedByAPromptOnTheSameFile) {
  // A prompt on the console through one unit, then list output through
  // another unit on the same file.
  UnitConfig prompt_config = fortran_unit();
  // Both units get the same name and share one FileShare, and the second is given the handle of
  // the first. The line feed that the prompt owes is therefore seen by the list unit: it comes
  // before "abc" and is paid only once, as "def" has none.
  prompt_config.name = "console";
  TestUnit prompt(prompt_config);
  UnitConfig list_config = disk_unit(record_type::kStreamLf, carriage_control::kList);
  list_config.unit = 11;
  list_config.name = "console";
  TestUnit list(list_config);
  list.use_handle(prompt.lub().handle);
  ASSERT_EQ(prompt.lub().file_share, list.lub().file_share);

  ASSERT_EQ(prompt.write_formatted("$Value: "), kSuccess);
  ASSERT_EQ(list.write_formatted("abc"), kSuccess);
  ASSERT_EQ(list.write_formatted("def"), kSuccess);
  EXPECT_EQ(prompt.contents(), "Value: \nabc\r\ndef\r\n");
}

TEST(ListCarriageControl, RecordTypesAndNoAdvance) {
  struct Case {
    std::uint8_t type;
    std::uint8_t carriage;
    bool no_advance;
    const char* bytes;
  };
  const Case cases[] = {
      {record_type::kStreamLf, carriage_control::kList, false, "ab\r\n"},
      {record_type::kStreamCr, carriage_control::kList, false, "ab\r\n"},
      {record_type::kStream, carriage_control::kList, false, "ab\n"},
      {record_type::kStreamLf, carriage_control::kNone, false, "ab\r\n"},
      {record_type::kStreamCr, carriage_control::kNone, false, "ab\r"},
      {record_type::kStream, carriage_control::kNone, false, "ab"},
      {record_type::kStreamLf, carriage_control::kList, true, "ab"},
      {record_type::kStreamCr, carriage_control::kList, true, "ab"},
      {record_type::kStream, carriage_control::kList, true, "ab"},
      {record_type::kStreamLf, carriage_control::kNone, true, "ab"},
  };
  for (const Case& c : cases) {
    TestUnit unit(disk_unit(c.type, c.carriage));
    if (c.no_advance) unit.lub().attr2 |= attr2::kNoAdvance;
    expect_formatted(unit, {"ab"}, c.bytes);
    // LIST uses the no-advance request up with the record, so the one after it ends its line
    // again.
    if (c.carriage == carriage_control::kList) {
      EXPECT_FALSE(unit.lub().attr2 & attr2::kNoAdvance);
    }
  }
}

TEST(FormattedFraming, FixedRecordsArePaddedWithBlanks) {
  TestUnit plain(disk_unit(record_type::kFixed, carriage_control::kNone, 6));
  expect_formatted(plain, {"ab", "abcdef"}, "ab    abcdef");

  UnitConfig config = disk_unit(record_type::kFixed, carriage_control::kList, 6);
  config.unit = 11;
  config.direct = true;
  config.attr2 = attr2::kCompatibility;
  TestUnit compatible(config);
  // The line end counts within the record size: two characters, two blanks and CR LF make 6.
  expect_formatted(compatible, {"ab"}, "ab  \r\n");
}

TEST(FormattedFraming, VariableRecordCarriesItsLengthTwice) {
  const std::string data = "0123456789";
  // The length is given explicitly, since the literals hold zero bytes and would otherwise stop at
  // the first one.
  const std::string little = std::string("\x0A\0\0\0", 4), big = std::string("\0\0\0\x0A", 4);
  TestUnit unit(disk_unit(record_type::kVariable, carriage_control::kNone, 140));
  expect_formatted(unit, {data}, little + data + little);
  EXPECT_EQ(unit.contents().size(), 18u);

  UnitConfig config = disk_unit(record_type::kVariable, carriage_control::kNone, 140);
  config.unit = 11;
  config.attr2 = attr2::kBigEndian;
  TestUnit big_endian(config);
  expect_formatted(big_endian, {data}, big + data + big);
}

TEST(UnformattedFraming, RecordTypes) {
  auto unformatted = [](std::uint8_t type, std::uint32_t record_size) {
    UnitConfig config = disk_unit(type, carriage_control::kNone, record_size);
    config.formatted = false;
    config.structure = StructureKind::kUnformattedSequential;
    return config;
  };
  struct Case {
    std::uint8_t type;
    std::string data;
    std::string bytes;
  };
  const std::string ten = "0123456789";
  const Case cases[] = {
      {record_type::kVariable, ten, std::string("\x0A\0\0\0", 4) + ten + std::string("\x0A\0\0\0", 4)},
      // Count word 3, the segment's control word and one data byte, a pad.
      {record_type::kSegmented, std::string("\x01\0Z", 3), std::string("\x03\0\x01\0Z\0", 6)},
      {record_type::kSegmented, std::string("\x01\0YZ", 4), std::string("\x04\0\x01\0YZ", 6)},
      {record_type::kFixed, "ab", std::string("ab\0\0\0\0", 6)},
      {record_type::kStream, "ab", "ab"},
      {record_type::kStreamLf, "ab", "ab\r\n"},
      {record_type::kStreamCr, "ab", "ab\r"},
  };
  for (const Case& c : cases) {
    // The record size of 6 shows in the FIXED case, where "ab" gets four zero bytes, not blanks as
    // in formatted records. STREAM has no line end in an unformatted file, though STREAM_LF and
    // STREAM_CR keep theirs.
    TestUnit unit(unformatted(c.type, 6));
    ASSERT_EQ(unit.write_unformatted(c.data), kSuccess);
    EXPECT_EQ(unit.contents(), c.bytes) << int(c.type);
  }
}

// Part one is framed by -2 and 2, part two by 3 and -3, where FE FF FF FF is -2 in little-endian
// order. The minus in front says that a part follows, the minus behind that one came before;
// VARIABLE input reads the same signs.
TEST(UnformattedFraming, RecordWrittenInPartsCarriesSigns) {
  UnitConfig config = disk_unit(record_type::kVariable, carriage_control::kNone, 18);
  config.formatted = false;
  config.structure = StructureKind::kUnformattedSequential;
  TestUnit unit(config);
  LUB& lub = unit.lub();
  // First part, another follows: leading length negative.
  lub.attr4 |= attr4::kMorePartsFollow;
  ASSERT_EQ(unit.write_unformatted("ab"), kSuccess);
  EXPECT_FALSE(lub.attr4 & attr4::kMorePartsFollow);
  // Last part: trailing length negative.
  lub.record_parts_written = 1;
  ASSERT_EQ(unit.write_unformatted("cde"), kSuccess);
  const std::string minus2("\xFE\xFF\xFF\xFF", 4), plus2("\x02\0\0\0", 4);
  const std::string minus3("\xFD\xFF\xFF\xFF", 4), plus3("\x03\0\0\0", 4);
  EXPECT_EQ(unit.contents(), minus2 + "ab" + plus2 + plus3 + "cde" + minus3);
}

TEST(DirectRecords, PaddedAndWrittenAtTheirPlace) {
  struct Case {
    bool formatted;
    std::uint8_t carriage;
    std::uint32_t attr2;
    std::string record;
  };
  const Case cases[] = {
      {true, carriage_control::kNone, 0, "abc       "},
      {true, carriage_control::kList, 0, "abc      \n"},
      {true, carriage_control::kList, attr2::kCompatibility, "abc     \r\n"},
      {false, carriage_control::kNone, 0, std::string("abc\0\0\0\0\0\0\0", 10)},
  };
  for (const Case& c : cases) {
    UnitConfig config = disk_unit(record_type::kFixed, c.carriage, 10);
    config.direct = true;
    config.formatted = c.formatted;
    config.attr2 = c.attr2;
    TestUnit unit(config);
    // Record 3 of ten-byte records starts at 2 * 10 = 20. Nothing wrote records 1 and 2, and the
    // file system gives the gap as zero bytes.
    unit.lub().record_number = 3;
    unit.lub().current = unit.lub().buffer_start;
    unit.put("abc");
    ASSERT_EQ(write_direct_record(unit.lub()), kSuccess);
    EXPECT_EQ(unit.contents(), std::string(20, '\0') + c.record);
  }
}

TEST(DirectRecords, FullRecordKeepsItsLastByte) {
  UnitConfig config = disk_unit(record_type::kFixed, carriage_control::kList, 4);
  config.direct = true;
  TestUnit unit(config);
  unit.lub().current = unit.lub().buffer_start;
  unit.put("wxyz");
  ASSERT_EQ(write_direct_record(unit.lub()), kSuccess);
  // The four characters fill the record, so the line feed that LIST would put into the last byte
  // gives way to the data.
  EXPECT_EQ(unit.contents(), "wxyz");
}

TEST(RecordBuffer, LongRecordGrowsTheBufferWhenReclWasDefaulted) {
  TestUnit unit(disk_unit(record_type::kStreamLf, carriage_control::kList, 134));
  LUB& lub = unit.lub();
  lub.buffer_allocation = 1024;
  unit.begin_record();
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    // As the transfer does: at the record limit the buffer grows.
    if (lub.current == lub.record_limit) {
      ASSERT_EQ(grow_record_buffer(lub, 100), kSuccess);
    }
    char c = static_cast<char>('a' + i % 26);
    unit.put(std::string(1, c));
    expected += c;
  }
  EXPECT_GE(lub.buffer_allocation, 3000u);
  // The limit starts one below the record size, at 133. 28 steps of 100 would reach only 2933, so
  // 29 are needed for 3000 characters: 2900 in all.
  EXPECT_EQ(lub.record_size, 134u + 2900u);
  ASSERT_EQ(write_formatted_record(lub), kSuccess);
  EXPECT_EQ(unit.contents(), expected + "\r\n");
}

TEST(RecordBuffer, GrowthFillsBlanksAndMovesEveryPointer) {
  TestUnit unit(disk_unit(record_type::kStreamLf, carriage_control::kList, 16));
  LUB& lub = unit.lub();
  lub.buffer_allocation = 16;
  unit.begin_record();
  unit.put("abcd");
  lub.high_water = lub.current;
  ASSERT_EQ(grow_record_buffer(lub, 10), kSuccess);
  EXPECT_EQ(lub.buffer_allocation, 26u);
  EXPECT_EQ(lub.current, lub.buffer_start + 4);
  EXPECT_EQ(lub.high_water, lub.buffer_start + 4);
  // The limit was 15, one below the record size, and moves up by the 10 bytes asked for; the new
  // bytes from 15 on are blank.
  EXPECT_EQ(lub.record_limit, lub.buffer_start + 25);
  EXPECT_EQ(std::string(lub.buffer_start + 15, 10), std::string(10, ' '));
  EXPECT_EQ(lub.record_length, 10);

  // Unformatted units grow by whole words; FIXED and SEGMENTED units and a
  // given RECL do not grow.
  lub.attr1 = (lub.attr1 & ~attr1::kFormatted) | attr1::kUnformatted;
  std::uint32_t size = lub.record_size;
  ASSERT_EQ(grow_record_buffer(lub, 5), kSuccess);
  // The 5 bytes asked for are rounded up to two words of four.
  EXPECT_EQ(lub.record_size, size + 8);
  EXPECT_EQ(lub.record_length, 12);
  for (std::uint8_t type : {record_type::kFixed, record_type::kSegmented}) {
    lub.record_type = type;
    EXPECT_EQ(grow_record_buffer(lub, 4), cond::kInsufficientMemory);
  }
  lub.record_type = record_type::kStreamLf;
  lub.attr1 &= ~attr1::kReclDefaulted;
  EXPECT_EQ(grow_record_buffer(lub, 4), cond::kInsufficientMemory);
}

TEST(RecordBuffer, RecordPastAGivenReclOverflows) {
  UnitConfig config = disk_unit(record_type::kStreamLf, carriage_control::kList, 100);
  config.recl_defaulted = false;
  config.allocation = 100;
  TestUnit unit(config);
  unit.begin_record();
  unit.lub().record_limit = unit.lub().buffer_start + 100;
  unit.put(std::string(98, 'x'));
  // The 98 characters with CR LF make 100, the whole allocation, which already counts as overflow.
  // As the record length was given, the buffer may not grow, and nothing is written.
  EXPECT_EQ(write_formatted_record(unit.lub()), cond::kOutputOverflowsRecord);
  EXPECT_EQ(unit.contents(), "");
}

TEST(RecordBuffer, WriteAfterReadGivesBackReadAheadAndCutsTheFile) {
  UnitConfig config = disk_unit(record_type::kStream, carriage_control::kList, 20);
  config.keep_contents = true;
  testing::write_file(config.path, "line1\nline2\nline3\n");
  config.attr1 = attr1::kOnDisk | attr1::kCutAtNextWrite;
  TestUnit unit(config);
  LUB& lub = unit.lub();
  // The input side read the whole file ahead and took the first line.
  std::size_t got = 0;
  // Imitates the input side: the read takes all 18 bytes and leaves the file position at the end,
  // 12 bytes beyond the first line of 6.
  ASSERT_TRUE(host::file_read(lub.handle, lub.buffer_start, 100, &got));
  lub.current = lub.buffer_start + 6;
  lub.record_limit = lub.buffer_start + got;
  lub.attr1 |= attr1::kReadAhead;
  // Moves the file back over the 12 unread bytes to offset 6, so the next record lands directly
  // behind "line1". Without this it would be appended at 18.
  ASSERT_EQ(start_output_after_input(lub, 0), kSuccess);
  EXPECT_FALSE(lub.attr1 & attr1::kReadAhead);
  EXPECT_EQ(lub.current, lub.buffer_start);
  ASSERT_EQ(unit.write_formatted("XY"), kSuccess);
  // The cut happens once, with the first record, and removes what is left of line2 and line3.
  EXPECT_FALSE(lub.attr1 & attr1::kCutAtNextWrite);
  ASSERT_EQ(unit.write_formatted("Z"), kSuccess);
  EXPECT_EQ(unit.contents(), "line1\nXY\nZ\n");
}

TEST(RecordBuffer, ReadAheadCountOfRecordFiles) {
  UnitConfig config = disk_unit(record_type::kStreamLf, carriage_control::kList, 20);
  config.keep_contents = true;
  testing::write_file(config.path, "0123456789");
  TestUnit unit(config);
  LUB& lub = unit.lub();
  ASSERT_TRUE(host::file_seek(lub.handle, 8, host::SeekFrom::kStart, nullptr));
  lub.read_ahead_count = 5;
  lub.attr1 |= attr1::kReadAhead;
  // Here the unread part comes from read_ahead_count and not from the buffer pointers. The file
  // stands at 8, goes back 5 and takes the argument -1 as a further step: 8 - 5 - 1 = 2.
  ASSERT_EQ(start_output_after_input(lub, -1), kSuccess);
  std::int64_t position = 0;
  ASSERT_TRUE(host::file_seek(lub.handle, 0, host::SeekFrom::kCurrent, &position));
  EXPECT_EQ(position, 2);
  EXPECT_EQ(lub.read_ahead_count, 0);
}

TEST(BufferedOutput, RecordsAreGatheredAndWrittenTogether) {
  UnitConfig config = disk_unit(record_type::kStream, carriage_control::kList, 10);
  config.allocation = 64;
  config.attr3 = attr3::kBuffered;
  TestUnit unit(config);
  LUB& lub = unit.lub();
  for (const char* record : {"a", "bb", "ccc"}) ASSERT_EQ(unit.write_formatted(record), kSuccess);
  EXPECT_EQ(unit.contents(), "") << "held in the buffer";
  EXPECT_TRUE(lub.attr1 & attr1::kHoldingRecords);
  // Each record takes its line feed with it: 2 + 3 + 4 = 9 bytes.
  EXPECT_EQ(lub.held_end, lub.buffer_start + 9);
  ASSERT_EQ(write_bytes(&lub, nullptr, 0), 1);
  EXPECT_EQ(unit.contents(), "a\nbb\nccc\n");
  EXPECT_EQ(lub.held_end, nullptr);
  EXPECT_FALSE(lub.attr1 & attr1::kHoldingRecords);
  EXPECT_EQ(write_bytes(&lub, nullptr, 0), 1) << "nothing held";
}

TEST(BufferedOutput, FullBufferWritesHeldRecordsWithTheNext) {
  UnitConfig config = disk_unit(record_type::kStream, carriage_control::kList, 10);
  // With record size 10, two more records need 20 bytes. After "one" and "two" 8 of the 30 are
  // used and 22 remain, so both are held; after "three" 14 are used, 16 remain and the buffer is
  // written.
  config.allocation = 30;
  config.attr3 = attr3::kBuffered;
  TestUnit unit(config);
  ASSERT_EQ(unit.write_formatted("one"), kSuccess);
  ASSERT_EQ(unit.write_formatted("two"), kSuccess);
  EXPECT_EQ(unit.contents(), "");
  // No room for two more records after this one: all go out in one write.
  ASSERT_EQ(unit.write_formatted("three"), kSuccess);
  EXPECT_EQ(unit.contents(), "one\ntwo\nthree\n");
  EXPECT_EQ(unit.lub().held_end, nullptr);
}

TEST(BufferedOutput, DataFromElsewhereFlushesHeldRecordsFirst) {
  UnitConfig config = disk_unit(record_type::kStream, carriage_control::kList, 10);
  config.attr3 = attr3::kBuffered;
  TestUnit unit(config);
  ASSERT_EQ(unit.write_formatted("one"), kSuccess);
  // The byte does not come from the unit's buffer, so the held record must go first to keep the
  // order in the file.
  ASSERT_EQ(write_bytes(&unit.lub(), "!", 1), 1);
  EXPECT_EQ(unit.contents(), "one\n!");
}

TEST(WriteBytes, LargeRecordIsWrittenWhole) {
  // Longer than two pieces by 1000 bytes, so writing in pieces of kWritePiece takes more than two
  // writes and ends with a short one.
  const std::size_t size = 2 * kWritePiece + 1000;
  UnitConfig config = disk_unit(record_type::kStream, carriage_control::kNone, size);
  config.allocation = size + 16;
  TestUnit unit(config);
  std::string data(size, 'q');
  // A letter that changes from one 4096-byte block to the next makes a piece written twice or in
  // the wrong place show up in the comparison.
  for (std::size_t i = 0; i < size; i += 4096) data[i] = static_cast<char>('a' + (i / 4096) % 26);
  ASSERT_EQ(unit.write_formatted(data), kSuccess);
  EXPECT_EQ(unit.contents(), data);
}

}  // namespace
}  // namespace zandor
