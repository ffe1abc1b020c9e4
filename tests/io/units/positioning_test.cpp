// REWIND, BACKSPACE and ENDFILE through their entry points, on units of
// every record type, checked in the bytes of the file and in the records
// read afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/record_buffer.h"
#include "io/units/record_input.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"
#include "tests/support/child_process.h"
#include "tests/support/input_unit_fixture.h"
#include "tests/support/unit_files.h"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using qelvmdd::Statement;
using testing::TestUnit;
using testing::UnitConfig;

// The statement helpers below have this number built in, so a test that uses them must set up its
// unit as 31.
constexpr std::int32_t kUnit = 31;
// With this flag a failure comes back as the result of the call. With 0 it ends the program with a
// message, which is why that case runs in a child process.
constexpr std::uint32_t kIostat = QELVMDD_FLAG_IOSTAT;

// A new zeroed block for each call keeps one statement's status from reaching the next; the two
// helpers below do the same.
std::int32_t rewind_unit(std::uint32_t flags = kIostat) {
  qelvmdd_io_block block{};
  return for_rewind(&block, kUnit, flags);
}
std::int32_t backspace_unit(std::uint32_t flags = kIostat) {
  qelvmdd_io_block block{};
  return for_backspace(&block, kUnit, flags);
}
std::int32_t endfile_unit(std::uint32_t flags = kIostat) {
  qelvmdd_io_block block{};
  return for_endfile(&block, kUnit, flags);
}

// A sequential disk file as connection leaves it: PAD='YES' for formatted
// input, and the first record written cuts the file after it.
UnitConfig disk_unit(const char* name, std::uint8_t type, std::uint8_t carriage = carriage_control::kList) {
  UnitConfig c;
  c.unit = kUnit;
  c.path = testing::temp_path(name);
  c.record_type = type;
  c.carriage_control = carriage;
  c.attr1 = attr1::kOnDisk | attr1::kCutAtNextWrite;
  c.attr2 = attr2::kPadYes;
  return c;
}

// Starts from disk_unit() and replaces what differs, so the attribute bits for a disk file and for
// cutting at the next write are kept.
UnitConfig unformatted_unit(const char* name, std::uint8_t type) {
  UnitConfig c = disk_unit(name, type, carriage_control::kNone);
  c.formatted = false;
  c.structure = StructureKind::kUnformattedSequential;
  c.record_size = 2048;
  return c;
}

// A FIXED record takes `size` bytes whatever is written into it: with size 5, "one" becomes "one
// ". That size is also the step of a BACKSPACE.
UnitConfig fixed_unit(const char* name, std::uint32_t size, bool formatted) {
  UnitConfig c = formatted ? disk_unit(name, record_type::kFixed, carriage_control::kNone)
                           : unformatted_unit(name, record_type::kFixed);
  c.record_size = size;
  c.recl_defaulted = false;
  return c;
}

// The unit between statements, as OPEN leaves it.
void connect(TestUnit& unit) {
  unit.lub().organization = organization::kSequential;
  // The entry points take the unit themselves, so the test has to let go of it first.
  unit.release();
}

std::int32_t write_line(std::string text) {
  Statement s = Statement::write_fmt(kUnit, "(A)");
  return s.item(text).end();
}

// READ (kUnit, '(A)', IOSTAT=..., END=...) into a variable of 8 characters;
// the text without its trailing blanks.
std::string read_line(std::int32_t* result) {
  std::string text(8, ' ');
  Statement s = Statement::read_fmt(kUnit, "(A)").iostat().end_label();
  *result = s.item(text).end();
  // PAD='YES' fills the variable after a short record: "two" leaves five blanks, which are removed
  // here. If the text is all blank, npos + 1 wraps to 0 and the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// For the places where a record must be there: an end of file or an error fails the test and shows
// the text.
std::string read_line() {
  std::int32_t result = 0;
  std::string text = read_line(&result);
  EXPECT_EQ(result, 0) << text;
  return text;
}

// An unformatted record written as a sequential WRITE will write it: after
// any input is given back, built in place and framed by the record writer.
void write_record(TestUnit& unit, std::string_view data) {
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_EQ(unit.take(op::kWrite), kSuccess);
  LUB& lub = unit.lub();
  // With input read ahead the file itself may stand beyond the record last taken, so the record
  // would land too far on if the input were not given back first.
  if (lub.attr1 & attr1::kReadAhead) {
    EXPECT_EQ(start_output_after_input(lub, 0), kSuccess);
  }
  EXPECT_EQ(unit.write_unformatted(data), kSuccess);
  // The record is counted by hand here. BACKSPACE relies on the count: it lowers it, and at record
  // 1 it stays where it is.
  ++lub.record_number;
  unit.release();
}

// The next record (one segment of a SEGMENTED file), taken whole and
// counted as a READ takes it.
ConditionCode read_record(TestUnit& unit, std::string* data) {
  EXPECT_EQ(unit.take(op::kRead), kSuccess);
  LUB& lub = unit.lub();
  // On success the record lies between `current` and `record_limit`. It is copied out before the
  // unit is released, and `current` is moved to the limit so that the next read starts with the
  // next record. On failure `data` and the count stay as they were.
  ConditionCode result = read_sequential_record(lub);
  if (result == kSuccess) {
    data->assign(lub.current, static_cast<std::size_t>(lub.record_limit - lub.current));
    lub.current = lub.record_limit;
    ++lub.record_number;
  }
  unit.release();
  return result;
}

std::string read_record(TestUnit& unit) {
  std::string data;
  EXPECT_EQ(read_record(unit, &data), kSuccess);
  return data;
}

// Gives the position of the file, not of the next record; the two can differ while input is read
// ahead. The tests therefore ask for it after a BACKSPACE or REWIND.
std::int64_t file_position(TestUnit& unit) {
  std::int64_t position = -1;
  EXPECT_TRUE(host::file_seek(unit.lub().handle, 0, host::SeekFrom::kCurrent, &position));
  return position;
}

// A file some other program wrote, opened where the unit's position is
// `position` and its record number not known (as after POSITION='APPEND').
void place_unit(TestUnit& unit, std::int64_t position) {
  ASSERT_TRUE(host::file_seek(unit.lub().handle, position, host::SeekFrom::kStart, nullptr));
  // Without a known number BACKSPACE cannot tell from the count where it is and has to find the
  // start of the record in the file itself.
  unit.lub().record_number = kRecordNumberUnknown;
}

// Builds one segment: a count, a control word, the data and a zero byte if the count is odd. The
// count includes the control word but not itself or the filler. For segment(3, "one") it is 3 + 2
// = 5, and the bytes are 05 00 03 00, "one" and 00, eight in all. Control 3 marks a record of a
// single segment; 1, 0 and 2 mark the first, a middle and the last segment.
std::string segment(std::uint16_t control, std::string_view data) {
  std::string bytes;
  std::size_t count = data.size() + 2;
  bytes += static_cast<char>(count & 0xFF);
  bytes += static_cast<char>(count >> 8);
  bytes += static_cast<char>(control & 0xFF);
  bytes += static_cast<char>(control >> 8);
  bytes += data;
  if (count % 2 != 0) bytes += '\0';
  return bytes;
}

// Takes the two length words separately from the data, so that a test can build parts of a record
// with negative words, or words that do not agree.
std::string variable(std::int32_t leading, std::string_view data, std::int32_t trailing, bool big_endian = false) {
  auto word = [big_endian](std::int32_t value) {
    std::string bytes(4, '\0');
    // Shifting the unsigned value gives the bytes of a negative length in two's complement: -3
    // becomes FD FF FF FF in little-endian order.
    auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[big_endian ? 3 - i : i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return bytes;
  };
  return word(leading) + std::string(data) + word(trailing);
}

// A complete record, with its length before and after the data: variable("ab") is 4 + 2 + 4 = 10
// bytes.
std::string variable(std::string_view data, bool big_endian = false) {
  auto n = static_cast<std::int32_t>(data.size());
  return variable(n, data, n, big_endian);
}

// ---- formatted records ----------------------------------------------------------

struct FormattedCase {
  const char* name;
  std::uint8_t type;
  std::uint8_t carriage;
  std::uint32_t record_size;  // 0: the default RECL
  // The bytes of the file after "one", "two" and "three" are written.
  const char* three_records;
  // The bytes after the unit went back to the second record and "new" was written there; "three"
  // must be gone too.
  const char* first_and_new;
};

// Carriage control changes the line end of STREAM_CR, which is "\r\n" with LIST and "\r" with
// NONE, but not that of STREAM_LF. The FIXED row has size 5, so "three" fills its record exactly
// and the others are filled with blanks.
const FormattedCase kFormattedCases[] = {
    {"stream_lf", record_type::kStreamLf, carriage_control::kList, 0, "one\r\ntwo\r\nthree\r\n", "one\r\nnew\r\n"},
    {"stream_lf_none", record_type::kStreamLf, carriage_control::kNone, 0, "one\r\ntwo\r\nthree\r\n", "one\r\nnew\r\n"},
    {"stream_cr", record_type::kStreamCr, carriage_control::kList, 0, "one\r\ntwo\r\nthree\r\n", "one\r\nnew\r\n"},
    {"stream_cr_none", record_type::kStreamCr, carriage_control::kNone, 0, "one\rtwo\rthree\r", "one\rnew\r"},
    {"fixed", record_type::kFixed, carriage_control::kNone, 5, "one  two  three", "one  new  "},
};

// The FIXED row's carriage control is not passed on, because fixed_unit() sets NONE itself, as the
// row does.
UnitConfig formatted_config(const FormattedCase& c) {
  return c.type == record_type::kFixed ? fixed_unit(c.name, c.record_size, true) : disk_unit(c.name, c.type, c.carriage);
}

// The record number names the next record: three WRITEs take it from 1 to 4 and two BACKSPACEs
// bring it to 2. The second half repeats the walk after READs, when the unit holds input instead
// of having just written.
TEST(Backspace, TwiceAfterThreeRecordsRereadsTheSecond) {
  for (const FormattedCase& c : kFormattedCases) {
    SCOPED_TRACE(c.name);
    TestUnit unit(formatted_config(c));
    connect(unit);
    for (const char* text : {"one", "two", "three"}) EXPECT_EQ(write_line(text), 0);
    EXPECT_EQ(unit.contents(), c.three_records);
    EXPECT_EQ(unit.lub().record_number, 4);

    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(unit.lub().record_number, 2);
    EXPECT_EQ(read_line(), "two");
    EXPECT_EQ(read_line(), "three");
    // Back over "three" and "two" with input read ahead; the WRITE then
    // cuts the file after its record.
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(write_line("new"), 0);
    EXPECT_EQ(unit.contents(), c.first_and_new);
  }
}

// Record 1 has nothing before it, so BACKSPACE succeeds there without moving. After one READ the
// number is 2, and BACKSPACE returns to the start.
TEST(Backspace, AtTheFirstRecordStaysAndAfterItGoesToTheStart) {
  TestUnit unit(disk_unit("first.txt", record_type::kStreamLf));
  // The text is put in once the unit exists; tests that write the file beforehand set
  // keep_contents.
  testing::write_file(unit.path(), "alpha\nbeta\n");
  connect(unit);
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(unit.lub().record_number, 1);
  EXPECT_EQ(file_position(unit), 0);
  EXPECT_EQ(read_line(), "alpha");
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(unit.lub().record_number, 1);
  EXPECT_EQ(read_line(), "alpha");
  EXPECT_EQ(read_line(), "beta");
}

// A WRITE that follows a READ must start right behind the record that was read, wherever reading
// ahead has left the file, and must cut off what comes after its own record.
TEST(Rewind, ThenReadOneAndWriteOneLeavesTwoRecords) {
  for (const FormattedCase& c : kFormattedCases) {
    SCOPED_TRACE(c.name);
    TestUnit unit(formatted_config(c));
    connect(unit);
    for (const char* text : {"one", "two", "three"}) EXPECT_EQ(write_line(text), 0);
    EXPECT_EQ(rewind_unit(), 0);
    EXPECT_EQ(unit.lub().record_number, 1);
    EXPECT_EQ(read_line(), "one");
    EXPECT_EQ(write_line("new"), 0);
    EXPECT_EQ(unit.contents(), c.first_and_new);
  }
}

// The READ that met the end returned -1 and left the unit past the end. BACKSPACE undoes that step
// and no more, so it does not go back over "two" and the WRITE adds a third record.
TEST(Backspace, AfterEndOfFileTakenByEndStaysAndWriteAppends) {
  TestUnit unit(disk_unit("append.txt", record_type::kStreamLf));
  connect(unit);
  EXPECT_EQ(write_line("one"), 0);
  EXPECT_EQ(write_line("two"), 0);
  EXPECT_EQ(rewind_unit(), 0);
  EXPECT_EQ(read_line(), "one");
  EXPECT_EQ(read_line(), "two");
  std::int32_t result = 0;
  read_line(&result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(unit.lub().attr1 & attr1::kEndTaken, 0u);
  EXPECT_EQ(write_line("three"), 0);
  EXPECT_EQ(unit.contents(), "one\r\ntwo\r\nthree\r\n");
}

// BACKSPACE and REWIND look at or move the file, so records still in the buffer must be written
// before either does its work.
TEST(Positioning, WritesHeldBufferedRecordsFirst) {
  UnitConfig c = disk_unit("buffered.txt", record_type::kStreamLf);
  c.attr3 = attr3::kBuffered;
  TestUnit unit(c);
  connect(unit);
  EXPECT_EQ(write_line("one"), 0);
  EXPECT_EQ(write_line("two"), 0);
  EXPECT_EQ(unit.contents(), "") << "held in the buffer";
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(unit.contents(), "one\r\ntwo\r\n");
  // The unit stands before "two", so "new" takes its place; it is held in the buffer until the
  // REWIND writes it.
  EXPECT_EQ(write_line("new"), 0);
  EXPECT_EQ(rewind_unit(), 0);
  EXPECT_EQ(unit.contents(), "one\r\nnew\r\n");
}

// Lines of a file that this library did not write, walked back from its end:
// a line longer than the buffer, and no line end before the first line.
TEST(Backspace, FindsLinesLongerThanTheBufferAndTheFirstLine) {
  UnitConfig c = disk_unit("long.txt", record_type::kStreamLf);
  // The line of 300 characters is more than four times this buffer, so the search for the line end
  // before it has to go on through several reads.
  c.allocation = 64;
  c.record_size = 60;
  c.keep_contents = true;
  testing::write_file(c.path, "a\n" + std::string(300, 'b') + "\r\nc");
  TestUnit unit(c);
  connect(unit);
  place_unit(unit, 305);
  // The file has 305 bytes: "a\n" takes 0 to 1, the long line with its "\r\n" 2 to 303, and "c"
  // stands at 304 without a line end. The fourth BACKSPACE finds nothing more and stays at 0.
  const std::int64_t expected[] = {304, 2, 0, 0};
  for (std::int64_t position : expected) {
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(file_position(unit), position);
    // The number stays unknown even at position 0: it is not worked out again from the place
    // reached.
    EXPECT_EQ(unit.lub().record_number, kRecordNumberUnknown);
  }
}

TEST(Backspace, StreamCrWithListSkipsTheLineFeedOfEachRecord) {
  UnitConfig c = disk_unit("cr.txt", record_type::kStreamCr);
  c.keep_contents = true;
  testing::write_file(c.path, "one\r\ntwo\r\nthree\r\n");
  TestUnit unit(c);
  connect(unit);
  // The records start at 0, 5 and 10, and the file ends at 17.
  place_unit(unit, 17);
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(file_position(unit), 10);
  // The reader leaves the line feed of the record it took unread.
  EXPECT_EQ(read_line(), "three");
  // The unit stands at 16, between the "\r" and the "\n" of the third record, and must come to 10
  // just as it did from 17. Taking that "\r" for the end of an earlier record would leave it at
  // 16.
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(file_position(unit), 10);
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(file_position(unit), 5);
  EXPECT_EQ(read_line(), "two");
}

// STREAM records have no marks between them, so the step is the record size: from 12 back to 8,
// where "dddd" replaces "cccc". The size has to be given, not defaulted.
TEST(Backspace, StreamGoesBackOneRecordSize) {
  UnitConfig c = disk_unit("stream.txt", record_type::kStream, carriage_control::kNone);
  c.record_size = 4;
  c.recl_defaulted = false;
  TestUnit unit(c);
  connect(unit);
  for (const char* text : {"aaaa", "bbbb", "cccc"}) EXPECT_EQ(write_line(text), 0);
  EXPECT_EQ(unit.contents(), "aaaabbbbcccc");
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(write_line("dddd"), 0);
  EXPECT_EQ(unit.contents(), "aaaabbbbdddd");
}

// ---- unformatted records ----------------------------------------------------------

TEST(Backspace, UnformattedRecordsOfEachType) {
  struct Case {
    const char* name;
    UnitConfig config;
    // What the record writer is handed; the framing is found in three_records.
    const char* records[3];
    std::string three_records;
    std::string first_and_new;
  };
  // Big-endian order applies to the length words; the data bytes are the same in both rows.
  UnitConfig big_endian = unformatted_unit("variable_be", record_type::kVariable);
  big_endian.attr2 |= attr2::kBigEndian;
  const std::string segment_one = segment(3, "one"), segment_two = segment(3, "two");
  const std::string segment_three = segment(3, "three"), segment_new = segment(3, "new");
  // The unformatted FIXED records have 6 bytes and are filled with zero bytes, three after "one"
  // and one after "three". The literals contain NULs, so their lengths 18 and 12 have to be given.
  const Case cases[] = {
      {"variable",
       unformatted_unit("variable", record_type::kVariable),
       {"one", "two", "three"},
       variable("one") + variable("two") + variable("three"),
       variable("one") + variable("new")},
      {"variable_be",
       big_endian,
       {"one", "two", "three"},
       variable("one", true) + variable("two", true) + variable("three", true),
       variable("one", true) + variable("new", true)},
      // The segments' control words are part of their data.
      {"segmented",
       unformatted_unit("segmented", record_type::kSegmented),
       {"\3\0one", "\3\0two", "\3\0three"},
       segment_one + segment_two + segment_three,
       segment_one + segment_new},
      {"fixed",
       fixed_unit("fixed", 6, false),
       {"one", "two", "three"},
       std::string("one\0\0\0two\0\0\0three\0", 18),
       std::string("one\0\0\0new\0\0\0", 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestUnit unit(c.config);
    connect(unit);
    const bool segmented = c.config.record_type == record_type::kSegmented;
    // A segment's data starts with "\3\0", where strlen would stop after one byte. The length is
    // therefore 2 plus that of the rest: 5 for "\3\0one".
    for (const char* data : c.records)
      write_record(unit, segmented ? std::string_view(data, 2 + std::strlen(data + 2)) : data);
    EXPECT_EQ(unit.contents(), c.three_records);
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(unit.lub().record_number, 2);
    std::string second = read_record(unit);
    // The text is searched for, not compared, because the record also carries its control word in
    // a SEGMENTED file and its filling in a FIXED one.
    EXPECT_NE(second.find("two"), std::string::npos) << second;
    // Takes the third record, so that the next two BACKSPACEs start from the end with input in the
    // buffer.
    read_record(unit);
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(backspace_unit(), 0);
    write_record(unit, segmented ? std::string_view("\3\0new", 5) : "new");
    EXPECT_EQ(unit.contents(), c.first_and_new);
  }
}

// A record written in parts (negative length words) is stepped over whole.
TEST(Backspace, VariableRecordInPartsIsOneRecord) {
  UnitConfig c = unformatted_unit("parts.bin", record_type::kVariable);
  c.keep_contents = true;
  // The pieces take 10, 11, 10 and 9 bytes and start at 0, 10, 21 and 31; the file ends at 40. A
  // negative leading word says that the record goes on after this part, a negative trailing word
  // that it began before it.
  testing::write_file(c.path, variable("ab") + variable(-3, "cde", 3) + variable(2, "fg", -2) + variable("h"));
  TestUnit unit(c);
  connect(unit);
  place_unit(unit, 40);
  // From 31 the trailing word -2 leads to 21 and tells BACKSPACE to go on; the 3 before that is
  // positive, so the record starts at 10. Stopping at 21 would leave the unit inside the record.
  const std::int64_t expected[] = {31, 10, 0};
  for (std::int64_t position : expected) {
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(file_position(unit), position);
  }
  EXPECT_EQ(read_record(unit), "ab");
}

TEST(Backspace, SegmentedRecordOfSeveralSegmentsIsOneRecord) {
  UnitConfig c = unformatted_unit("segments.bin", record_type::kSegmented);
  c.keep_contents = true;
  const std::string first = segment(3, "abc");
  // Three segments of 6 bytes each: the middle one has the odd count 3 and needs a filler byte.
  // The record starts at 8 and ends at 26.
  const std::string second = segment(1, "de") + segment(0, "f") + segment(2, "gh");
  testing::write_file(c.path, first + second + segment(3, "i"));
  TestUnit unit(c);
  connect(unit);
  // Read all three records, segment by segment, as the transfer does.
  std::string data;
  int segments = 0;
  while (read_record(unit, &data) == kSuccess) ++segments;
  EXPECT_EQ(segments, 5);
  // read_record() counted each of the five segments as a record. Three records were read, so the
  // next one is number 4.
  unit.lub().record_number = 4;

  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(file_position(unit), static_cast<std::int64_t>(first.size() + second.size()));
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(file_position(unit), static_cast<std::int64_t>(first.size()));
  EXPECT_EQ(unit.lub().record_number, 2);
  // The read starts with the first segment of the second record: control word 1 and "de".
  EXPECT_EQ(read_record(unit), std::string("\1\0de", 4));
}

// For damaged framing the answer must be an error, not a guessed position. A trailing word of 99
// would need 99 + 8 = 107 bytes in a file of 10.
TEST(Backspace, FailsWithTwentyThreeOnFramingThatLeadsNowhere) {
  struct Case {
    const char* name;
    UnitConfig config;
    std::string contents;
  };
  UnitConfig stream = disk_unit("stream_default", record_type::kStream, carriage_control::kNone);
  const Case cases[] = {
      // The trailing length word does not match the leading one.
      {"variable_mismatch", unformatted_unit("mismatch", record_type::kVariable), variable(5, "abcde", 4)},
      // A trailing length word longer than the file before it.
      {"variable_too_long", unformatted_unit("too_long", record_type::kVariable), variable(2, "ab", 99)},
      // STREAM records of a unit whose RECL was defaulted have no size.
      {"stream_default_recl", stream, "abcdefgh"},
  };
  // A copy, because the configuration is changed below and the table is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    c.config.keep_contents = true;
    testing::write_file(c.config.path, c.contents);
    TestUnit unit(c.config);
    connect(unit);
    place_unit(unit, static_cast<std::int64_t>(c.contents.size()));
    EXPECT_EQ(backspace_unit(), 23);
  }
}

// A binary stream has neither marks nor a record size, so the step is one byte: from 6 back to 5,
// where "X" replaces the "f".
TEST(Backspace, BinaryStreamGoesBackOneByteAndCanBeEnded) {
  UnitConfig c = unformatted_unit("binary.bin", record_type::kStream);
  c.structure = StructureKind::kBinarySequential;
  c.attr2 |= attr2::kFormBinary;
  TestUnit unit(c);
  // The configuration comes from an unformatted unit, but a binary one is told by kFormBinary, so
  // the other bit is cleared. It matters for ENDFILE, which the refusals below show failing with
  // 33 on an unformatted STREAM unit.
  unit.lub().attr1 &= ~attr1::kUnformatted;
  connect(unit);
  for (const char* data : {"ab", "cd", "ef"}) write_record(unit, data);
  EXPECT_EQ(backspace_unit(), 0);
  write_record(unit, "X");
  EXPECT_EQ(unit.contents(), "abcdeX");
  // A binary STREAM file can be ended where the unit stands.
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(endfile_unit(), 0);
  EXPECT_EQ(unit.contents(), "abcde");
}

// The block format: a header byte, blocks of at most 128 bytes between two
// copies of their length byte (129: a full block the record continues
// after), and an end-of-file byte.
TEST(Backspace, BlockFormatWalksBackOverTheBlocksOfARecord) {
  UnitConfig c = unformatted_unit("blocks.bin", record_type::kStream);
  c.structure = StructureKind::kUnformattedBinaryCompatible;
  c.attr2 |= attr2::kBinaryLayout;
  c.keep_contents = true;
  const std::string first = "\3abc\3";
  const std::string second = "\x81" + std::string(128, 'x') + "\x81" + "\2yz\2";
  // The header "K" is at 0, the first record at 1 to 5, the second at 6 to 139 in blocks of 130
  // and 4 bytes, and the end-of-file byte at 140. The unit is placed behind it, at 141.
  testing::write_file(c.path, "K" + first + second + "\x82");
  TestUnit unit(c);
  unit.lub().attr1 &= ~attr1::kUnformatted;
  connect(unit);
  const std::int64_t end = static_cast<std::int64_t>(1 + first.size() + second.size());
  place_unit(unit, end + 1);
  // After the end-of-file byte: back before it; then record by record.
  const std::int64_t expected[] = {end, static_cast<std::int64_t>(1 + first.size()), 1, 1};
  for (std::int64_t position : expected) {
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(file_position(unit), position);
  }
  // REWIND goes before the header byte, to 0, where BACKSPACE stops at 1; the attribute records
  // that the header is still ahead.
  EXPECT_EQ(rewind_unit(), 0);
  EXPECT_EQ(file_position(unit), 0);
  EXPECT_NE(unit.lub().attr3 & attr3::kAtStartOfBinaryFile, 0u);
}

// ---- ENDFILE ----------------------------------------------------------------------

struct EndfileCase {
  const char* name;
  UnitConfig config;
  std::string two_records;
  // What ENDFILE adds in place of a bare cut when the unit has flag 7.
  std::string end_of_file_record;
};

// Built anew for each call, so a test may change the configurations it gets.
std::vector<EndfileCase> endfile_cases() {
  // The end-of-file record is a Ctrl-Z in the framing of its type, filled with blanks to 3 bytes
  // for FIXED. The SEGMENTED one is not made by segment(): it has a count of 1, the Ctrl-Z and a
  // filler byte, and no control word.
  auto segmented_record = [](const char* text) { return segment(3, text); };
  return {
      {"stream_lf", disk_unit("e_lf", record_type::kStreamLf), "r1\r\nr2\r\n", std::string("\x1A\r\n")},
      {"stream_cr", disk_unit("e_cr", record_type::kStreamCr), "r1\r\nr2\r\n", std::string("\x1A\r\n")},
      {"stream_cr_none", disk_unit("e_crn", record_type::kStreamCr, carriage_control::kNone), "r1\rr2\r",
       std::string("\x1A\r")},
      {"fixed", fixed_unit("e_fixed", 3, true), "r1 r2 ", std::string("\x1A  ")},
      {"variable", unformatted_unit("e_var", record_type::kVariable), variable("r1") + variable("r2"),
       variable("\x1A")},
      {"segmented", unformatted_unit("e_seg", record_type::kSegmented), segmented_record("r1") + segmented_record("r2"),
       std::string("\1\0\x1A\0", 4)},
  };
}

// Five records, REWIND, two READs: the unit stands after the second.
void write_five_read_two(TestUnit& unit) {
  // The READs leave the unit behind record 2 while the file holds three more, so ENDFILE has to
  // act where the unit stands and not where the file ends or the reader has got to.
  const bool formatted = unit.lub().formatted();
  const bool segmented = unit.lub().record_type == record_type::kSegmented;
  for (int i = 1; i <= 5; ++i) {
    std::string text = "r" + std::to_string(i);
    if (formatted)
      EXPECT_EQ(write_line(text), 0);
    else
      write_record(unit, segmented ? std::string("\3\0", 2) + text : text);
  }
  EXPECT_EQ(rewind_unit(), 0);
  for (int i = 1; i <= 2; ++i) {
    std::string expected = "r" + std::to_string(i);
    std::string got = formatted ? read_line() : read_record(unit);
    // An unformatted record can come back with its control word or more in it, so the text is
    // looked for inside it.
    EXPECT_NE(got.find(expected), std::string::npos) << got;
  }
}

// The next READ meets the end of the file.
void expect_end_of_file(TestUnit& unit) {
  // The two kinds of unit report the end differently: a formatted READ statement returns -1, while
  // the record reader used for unformatted units returns its condition code.
  if (unit.lub().formatted()) {
    std::int32_t result = 0;
    read_line(&result);
    EXPECT_EQ(result, -1);
  } else {
    std::string data;
    EXPECT_EQ(read_record(unit, &data), cond::kEndOfFileDuringRead) << data;
  }
}

// Without flag 7 ENDFILE writes nothing: it cuts the file at the unit's position, and the record
// number stays at 3.
TEST(Endfile, AfterTheSecondOfFiveRecordsLeavesTwo) {
  for (EndfileCase& c : endfile_cases()) {
    SCOPED_TRACE(c.name);
    TestUnit unit(c.config);
    connect(unit);
    write_five_read_two(unit);
    EXPECT_EQ(endfile_unit(), 0);
    EXPECT_EQ(unit.contents(), c.two_records);
    EXPECT_EQ(unit.lub().record_number, 3);
    expect_end_of_file(unit);
    // The unit stands at the end: BACKSPACE stays, a WRITE appends.
    EXPECT_EQ(endfile_unit(), 0);
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(unit.contents(), c.two_records);
    EXPECT_EQ(unit.lub().record_number, 3);
  }
}

// With flag 7 the file is cut at the same place, but a record is written there, so the number goes
// on from 3 to 4.
TEST(Endfile, WithControlFlagSevenWritesAnEndOfFileRecord) {
  for (EndfileCase& c : endfile_cases()) {
    SCOPED_TRACE(c.name);
    c.config.attr1 |= attr1::kUnitDefault7;
    TestUnit unit(c.config);
    connect(unit);
    write_five_read_two(unit);
    EXPECT_EQ(endfile_unit(), 0);
    EXPECT_EQ(unit.contents(), c.two_records + c.end_of_file_record);
    EXPECT_EQ(unit.lub().record_number, 4);
    if (c.config.record_type == record_type::kFixed) continue;  // a FIXED record is padded: no end mark
    // Read again from the start: the Ctrl-Z record is the end of the file,
    // and it counts as a record.
    EXPECT_EQ(rewind_unit(), 0);
    for (int i = 0; i < 2; ++i) {
      if (unit.lub().formatted())
        read_line();
      else
        read_record(unit);
    }
    expect_end_of_file(unit);
    // Two records and the end-of-file record have been read, which makes the next one number 4.
    EXPECT_EQ(unit.lub().record_number, 4);
    // The end-of-file record is a record: BACKSPACE goes back before it.
    EXPECT_EQ(backspace_unit(), 0);
    EXPECT_EQ(unit.lub().record_number, 3);
  }
}

// With FORTRAN carriage control the first character, here a blank, steers the line and is not
// written. A record ends in "\r", and its line feed is owed until the next record or a REWIND.
TEST(Endfile, FortranCarriageControlEndOfFileRecordReadsBackAsTheEnd) {
  UnitConfig c = disk_unit("fortran.txt", record_type::kStreamLf, carriage_control::kFortran);
  c.attr1 |= attr1::kUnitDefault7;
  TestUnit unit(c);
  connect(unit);
  EXPECT_EQ(write_line(" A"), 0);
  EXPECT_EQ(endfile_unit(), 0);
  EXPECT_EQ(unit.contents(), "A\r\n\x1A\r");
  // The line feed the last record owes is written where that record ended.
  EXPECT_EQ(rewind_unit(), 0);
  EXPECT_EQ(unit.contents(), "A\r\n\x1A\r\n");
  EXPECT_EQ(read_line(), "A");
  std::int32_t result = 0;
  read_line(&result);
  EXPECT_EQ(result, -1);
  // A record written after REWIND starts the file, without a line feed.
  EXPECT_EQ(rewind_unit(), 0);
  EXPECT_EQ(write_line(" B"), 0);
  // Nothing is owed at the start of the file, so no line feed comes first; the one after "B" is
  // still owed.
  EXPECT_EQ(unit.contents(), "B\r");
}

// ---- refusals ---------------------------------------------------------------------

TEST(Positioning, RefusalsAndTheirIostatValues) {
  enum Which { kRewind, kBackspace, kEndfile };
  struct Case {
    const char* name;
    Which statement;
    // Attribute bits to set and to clear on the finished unit: the direct row, for instance, gains
    // kDirect and loses kSequential.
    std::uint32_t add1, remove1;
    std::uint8_t organization;
    bool formatted;
    std::uint8_t record_type;
    std::int32_t iostat;
  };
  using namespace attr1;
  // The same condition has a code for each statement: a pipe gives 264 for BACKSPACE and 20 for
  // REWIND. The last row sets kUnitDefault7, so ENDFILE has a record to write, and the refusal is
  // 44 instead of 33.
  const Case cases[] = {
      {"backspace_direct", kBackspace, kDirect, kSequential, organization::kSequential, true, record_type::kFixed, 265},
      {"backspace_relative", kBackspace, 0, 0, organization::kRelative, true, record_type::kStreamLf, 265},
      {"backspace_pipe", kBackspace, 0, kOnDisk, organization::kSequential, true, record_type::kStreamLf, 264},
      {"rewind_keyed", kRewind, kKeyed, kSequential, organization::kIndexed, true, record_type::kVariable, 20},
      {"rewind_pipe", kRewind, 0, kOnDisk, organization::kSequential, true, record_type::kStreamLf, 20},
      {"endfile_keyed", kEndfile, kKeyed, kSequential, organization::kIndexed, true, record_type::kVariable, 33},
      {"endfile_unformatted_fixed", kEndfile, 0, 0, organization::kSequential, false, record_type::kFixed, 33},
      {"endfile_unformatted_stream", kEndfile, 0, 0, organization::kSequential, false, record_type::kStream, 33},
      {"endfile_formatted_segmented", kEndfile, kUnitDefault7, 0, organization::kSequential, true,
       record_type::kSegmented, 44},
  };
  host::Handle read_end = host::kInvalidHandle, write_end = host::kInvalidHandle;
  ASSERT_TRUE(host::pipe_create(&read_end, &write_end));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitConfig config = c.formatted ? disk_unit(c.name, c.record_type) : unformatted_unit(c.name, c.record_type);
    TestUnit unit(config);
    const std::string before = "data\n";
    testing::write_file(unit.path(), before);
    LUB& lub = unit.lub();
    lub.attr1 = (lub.attr1 | c.add1) & ~c.remove1;
    lub.organization = c.organization;
    // The rows that lose kOnDisk get a real pipe, so that the handle fits the attribute.
    if (!(lub.attr1 & kOnDisk)) unit.use_handle(read_end);
    unit.release();
    std::int32_t result = c.statement == kRewind      ? rewind_unit()
                          : c.statement == kBackspace ? backspace_unit()
                                                      : endfile_unit();
    EXPECT_EQ(result, c.iostat);
    // A refused statement must leave the file as it was, which matters most for ENDFILE, as it
    // would cut it.
    EXPECT_EQ(unit.contents(), before);
    EXPECT_EQ(unit.take(op::kInquire), kSuccess) << "the statement released the unit";
  }
  // Two rows share this end of the pipe, so it is closed once, after the loop.
  host::file_close(read_end);
  host::file_close(write_end);
}

// REWIND and BACKSPACE have nothing to do on a unit that is not connected and succeed. ENDFILE is
// left out of that part, because it opens the unit, as the tests further down show. A negative
// unit number gives 32 for all three.
TEST(Positioning, UnitsNotConnectedAndInvalidUnits) {
  EXPECT_EQ(rewind_unit(), 0);
  EXPECT_EQ(backspace_unit(), 0);
  qelvmdd_io_block block{};
  EXPECT_EQ(for_rewind(&block, -7, kIostat), 32);
  EXPECT_EQ(for_backspace(&block, -7, kIostat), 32);
  EXPECT_EQ(for_endfile(&block, -7, kIostat), 32);
}

// Without IOSTAT= the failure ends the process, so it runs in a child. The message and the exit
// status carry 23, where the same statement on a pipe gives 264 through IOSTAT in the test above.
TEST(Positioning, FailureWithoutIostatIsReportedWithItsMessage) {
  testing::ChildResult child = testing::run_in_child([] {
    UnitConfig c = disk_unit("pipe", record_type::kStreamLf);
    c.name = "pipe";
    // Without kOnDisk the unit does not count as a disk file, which is what makes BACKSPACE refuse
    // it.
    c.attr1 = 0;
    TestUnit unit(c);
    host::Handle read_end, write_end;
    host::pipe_create(&read_end, &write_end);
    unit.use_handle(read_end);
    connect(unit);
    backspace_unit(0);
  });
  EXPECT_EQ(child.exit_status, 23);
  EXPECT_EQ(child.standard_error, "zandor: severe (23): BACKSPACE error, unit 31, file pipe\r\n");
}

// ---- units connected by OPEN -------------------------------------------------------

class PositioningOpen : public UnitFileTest {};

// The same walk as in the table tests, but on a unit set up by a real OPEN. After "two" is read
// again the unit stands at record 3, so "new" replaces "three".
TEST_F(PositioningOpen, ThreeRecordsBackspaceTwiceRereadsTheSecond) {
  use(kUnit);
  ASSERT_EQ(qelvmdd::Open(kUnit).text(QELVMDD_OPEN_FILE, "three.txt").iostat().call(), 0);
  for (const char* text : {"one", "two", "three"}) EXPECT_EQ(write_line(text), 0);
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(backspace_unit(), 0);
  EXPECT_EQ(read_line(), "two");
  EXPECT_EQ(write_line("new"), 0);
  EXPECT_EQ(read_file("three.txt"), "one\r\ntwo\r\nnew\r\n");
}

// A WRITE after READ met the end of the file moves off the end: BACKSPACE
// then steps back over the record just written, whatever the record type.
TEST_F(PositioningOpen, BackspaceAfterAWriteThatFollowsEndOfFile) {
  use(kUnit);
  int file = 0;
  for (const char* record_type : {"STREAM_LF", "STREAM_CR", "VARIABLE"}) {
    for (const char* buffered : {"NO", "YES"}) {
      // A new name for each combination, eof0.dat to eof5.dat, so no file starts with the records
      // of an earlier one.
      std::string name = "eof" + std::to_string(file++) + ".dat";
      std::string what = std::string(record_type) + " BUFFERED=" + buffered;
      ASSERT_EQ(qelvmdd::Open(kUnit)
                    .text(QELVMDD_OPEN_FILE, name)
                    .text(QELVMDD_OPEN_RECORDTYPE, record_type)
                    .text(QELVMDD_OPEN_BUFFERED, buffered)
                    .iostat()
                    .call(),
                0)
          << what;
      std::string first = "first!", second = "second", got(6, '?');
      EXPECT_EQ(Statement::write_fmt(kUnit, "(A)").item(first).end(), 0) << what;
      EXPECT_EQ(rewind_unit(), 0) << what;
      EXPECT_EQ(Statement::read_fmt(kUnit, "(A)").iostat().end_label().item(got).end(), 0) << what;
      EXPECT_EQ(Statement::read_fmt(kUnit, "(A)").iostat().end_label().item(got).end(), -1) << what;
      // This WRITE must take the unit off the end of the file. If the end mark stayed, the
      // BACKSPACE would just step off the end without passing "second", and the READ would return
      // -1 again.
      EXPECT_EQ(Statement::write_fmt(kUnit, "(A)").item(second).end(), 0) << what;
      EXPECT_EQ(backspace_unit(), 0) << what;
      EXPECT_EQ(Statement::read_fmt(kUnit, "(A)").iostat().end_label().item(got).end(), 0) << what;
      EXPECT_EQ(got, "second") << what;
      qelvmdd_io_block ios{};
      const std::int8_t desc[] = {qelvmdd::type::kEndOfList, 0};
      const qelvmdd_word args[1] = {0};
      // Closing with an empty keyword list frees the unit, so that the next OPEN in the loop
      // starts from an unconnected unit and is no re-OPEN.
      EXPECT_EQ(for_close(&ios, kUnit, kIostat, desc, args), 0);
    }
  }
}

// ENDFILE connects the unit by itself, to fort.17, as an unformatted sequential unit with VARIABLE
// records. It stands at the start of the file, so the cut removes all the old contents.
TEST_F(PositioningOpen, EndfileOnAUnitNeverOpenedCutsItsDefaultFile) {
  write_file("fort.17", "old contents");
  qelvmdd_io_block block{};
  // ENDFILE 17, with an extension word whose bit 0 the unit takes.
  EXPECT_EQ(for_endfile(&block, use(17), kIostat | QELVMDD_FLAG_EXTENSION, qelvmdd_word{1}), 0);
  EXPECT_EQ(read_file("fort.17"), "");
  LUB* unit = lub(17);
  ASSERT_NE(unit, nullptr);
  EXPECT_NE(unit->attr1 & attr1::kConnected, 0u);
  EXPECT_NE(unit->attr1 & attr1::kUnformatted, 0u);
  EXPECT_NE(unit->attr1 & attr1::kSequential, 0u);
  EXPECT_EQ(unit->record_type, record_type::kVariable);
  EXPECT_NE(unit->attr3 & attr3::kKeepNegativeZeroSign, 0u);

  // With control-flag bit 7 the file gets an end-of-file record instead.
  write_file("fort.18", "old contents");
  EXPECT_EQ(for_endfile(&block, use(18), kIostat | QELVMDD_FLAG_UNIT_DEFAULT_7), 0);
  // The old contents are gone here too: the Ctrl-Z record, 4 + 1 + 4 = 9 bytes, is all that is
  // left.
  EXPECT_EQ(read_file("fort.18"), variable("\x1A"));
}

// FORT19 gives the file name for unit 19. Its directory does not exist, so the implicit OPEN fails
// and ENDFILE returns that error, 29.
TEST_F(PositioningOpen, EndfileWhoseImplicitOpenFailsLeavesTheUnitUnconnected) {
  set_env("FORT19", "no-such-directory/file.dat");
  qelvmdd_io_block block{};
  EXPECT_EQ(for_endfile(&block, use(19), kIostat), 29);
  LUB* unit = lub(19);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->attr1 & attr1::kConnected, 0u);
  // The unit's block stays in the table, but the failed OPEN must not leave a buffer attached to
  // it.
  EXPECT_EQ(unit->buffer_start, nullptr);
}

// The file was written with "\n" line ends. The records that are kept are not changed, while the
// end-of-file record gets the "\r\n" this library writes, and both kinds read back.
TEST_F(PositioningOpen, EndfileRecordOfAUnitOpenedWithFlagSeven) {
  use(kUnit);
  write_file("five.txt", "r1\nr2\nr3\nr4\nr5\n");
  ASSERT_EQ(qelvmdd::Open(kUnit).text(QELVMDD_OPEN_FILE, "five.txt").flags(QELVMDD_FLAG_UNIT_DEFAULT_7).iostat().call(),
            0);
  EXPECT_EQ(read_line(), "r1");
  EXPECT_EQ(read_line(), "r2");
  EXPECT_EQ(endfile_unit(), 0);
  EXPECT_EQ(read_file("five.txt"), "r1\nr2\n\x1A\r\n");
  EXPECT_EQ(rewind_unit(), 0);
  EXPECT_EQ(read_line(), "r1");
  EXPECT_EQ(read_line(), "r2");
  std::int32_t result = 0;
  read_line(&result);
  EXPECT_EQ(result, -1);
}

TEST_F(PositioningOpen, StandardInputFromAPipeCannotBeRewoundOrBackspaced) {
  host::Handle read_end, write_end;
  ASSERT_TRUE(host::pipe_create(&read_end, &write_end));
  ASSERT_TRUE(host::file_write(write_end, "line\n", 5));
  // With the writing end closed, a reader that asks for more than the five bytes meets the end of
  // the data instead of waiting.
  host::file_close(write_end);
  {
    // The inner scope ends the redirection before read_end is closed below.
    test::StandardInputRedirect redirect(read_end);
    use(5);
    std::string text(4, ' ');
    Statement read = Statement::read_fmt(5, "(A)").iostat();
    EXPECT_EQ(read.item(text).end(), 0);
    EXPECT_EQ(text, "line");
    qelvmdd_io_block block{};
    // The codes are the ones the refusal table expects for a pipe, reached here through a unit
    // that its first READ connected.
    EXPECT_EQ(for_rewind(&block, 5, kIostat), 20);
    EXPECT_EQ(for_backspace(&block, 5, kIostat), 264);
  }
  host::file_close(read_end);
}

}  // namespace
}  // namespace zandor
