// Record input from files: every record type read back from bytes framed as
// record output writes them, large records, malformed files and
// direct-access records.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>
#include <vector>

#include "io/units/lub.h"
#include "io/units/record_input.h"
#include "tests/support/input_unit_fixture.h"

namespace zandor {
namespace {

using namespace std::string_literals;
using test::InputUnit;
using test::InputUnitOptions;

// The unit of recl follows from the structure: unformatted FIXED records count it in four-byte
// words, formatted ones in characters. So recl 2 gives eight-byte records in fixed_unformatted,
// while recl 4 gives four-character records in fixed_formatted. Record types without a fixed
// length leave it at 0.
InputUnitOptions options(std::uint8_t type, StructureKind structure, std::int32_t recl = 0) {
  InputUnitOptions result;
  result.record_type = type;
  result.structure = structure;
  result.recl = recl;
  return result;
}

InputUnitOptions formatted(std::uint8_t type) { return options(type, StructureKind::kFormattedSequential); }
InputUnitOptions unformatted(std::uint8_t type, std::int32_t recl = 0) {
  return options(type, StructureKind::kUnformattedSequential, recl);
}
InputUnitOptions with_attr(InputUnitOptions base, std::uint32_t attr1, std::uint32_t attr2 = 0) {
  base.attr1 |= attr1;
  base.attr2 |= attr2;
  return base;
}
// The choice matters to STREAM_CR reading: with kNone a record ends at the bare CR, while the
// default options also take the LF after it, as stream_cr_none and stream_cr_list show.
InputUnitOptions with_carriage_control(InputUnitOptions base, std::uint8_t control) {
  base.carriage_control = control;
  return base;
}

// One file and what reading it to the end must give. Binary framings hold zero bytes, so their
// literals need the s suffix, or the string would stop at the first zero.
struct FramingCase {
  const char* name;
  InputUnitOptions options;
  std::string file;
  std::vector<std::string> records;
  ConditionCode ended;
  // With stream_lf_crlf the four records take the number from 1 to 5. With ctrl_z_line_ends_file
  // two records give 3 and the Ctrl-Z record adds one more, hence 4; the record after it is not
  // read.
  std::int64_t final_record_number;  // 1 + records read, + 1 for an end mark
};

class FramingTest : public ::testing::TestWithParam<FramingCase> {};

// Reads until a condition stops it, then checks the records, the condition and the record number
// together. The number tells a Ctrl-Z end from the real end of the file, since both report the
// same condition.
TEST_P(FramingTest, ReadsTheRecordsBack) {
  const FramingCase& c = GetParam();
  InputUnit unit(c.file, c.options);
  ConditionCode ended = kSuccess;
  EXPECT_EQ(unit.read_all(&ended), c.records);
  EXPECT_EQ(ended, c.ended);
  EXPECT_EQ(unit.lub().record_number, c.final_record_number);
  // The end of the file is sticky; reading goes on past an end mark.
  const bool end_mark = c.final_record_number > 1 + std::int64_t(c.records.size());
  std::string record;
  // An end mark leaves the file position behind the mark, where more records may follow, as "C"
  // does in ctrl_z_line_ends_file. Only files without one must therefore give the same condition
  // again.
  if (!end_mark) {
    EXPECT_EQ(unit.read(&record), c.ended);
  }
}

constexpr ConditionCode kEof = cond::kEndOfFileDuringRead;

// The files are framed as record output writes each record type: CR LF after
// STREAM_LF records, CR (LIST adds LF) after STREAM_CR records, length words
// around VARIABLE data, count word, control word and pad byte for SEGMENTED,
// padding to the record size for FIXED.
INSTANTIATE_TEST_SUITE_P(
    RecordTypes, FramingTest,
    ::testing::Values(
        FramingCase{"stream_lf_crlf", formatted(record_type::kStreamLf), "A\r\nBC\r\n\r\nD\r\n",
                    {"A", "BC", "", "D"}, kEof, 5},
        FramingCase{"stream_lf_lf", formatted(record_type::kStreamLf), "A\nBC\n\nD\n", {"A", "BC", "", "D"},
                    kEof, 5},
        FramingCase{"stream_lf_last_line_open", formatted(record_type::kStreamLf), "A\r\nlast", {"A", "last"},
                    kEof, 3},
        FramingCase{"stream_lf_keeps_inner_cr", formatted(record_type::kStreamLf), "a\rb\r\r\n", {"a\rb\r"},
                    kEof, 2},
        FramingCase{"stream_lf_unformatted_open_end", unformatted(record_type::kStreamLf), "A\nB", {"A"}, kEof,
                    2},
        FramingCase{"stream_cr_none", with_carriage_control(formatted(record_type::kStreamCr), carriage_control::kNone),
                    "A\rBC\r\r", {"A", "BC", ""}, kEof, 4},
        FramingCase{"stream_cr_list", formatted(record_type::kStreamCr), "A\r\nBC\r\n\r\n", {"A", "BC", ""},
                    kEof, 4},
        FramingCase{"stream", formatted(record_type::kStream), "ABC\nDEF", {"ABC\nDEF"}, kEof, 2},
        FramingCase{"empty_file", formatted(record_type::kStreamLf), "", {}, kEof, 1},
        FramingCase{"variable_little_endian", unformatted(record_type::kVariable),
                    "\x05\0\0\0hello\x05\0\0\0"s "\0\0\0\0\0\0\0\0"s "\x0a\0\0\0" "0123456789\x0a\0\0\0"s,
                    {"hello", "", "0123456789"}, kEof, 4},
        FramingCase{"variable_big_endian", with_attr(unformatted(record_type::kVariable), 0, attr2::kBigEndian),
                    "\0\0\0\x05hello\0\0\0\x05"s "\0\0\0\x01Z\0\0\0\x01"s, {"hello", "Z"}, kEof, 3},
        FramingCase{"variable_code_2", unformatted(record_type::kVariableAlias), "\x02\0\0\0ab\x02\0\0\0"s, {"ab"},
                    kEof, 2},
        // The record starts with the segment's control word.
        FramingCase{"segmented", unformatted(record_type::kSegmented),
                    "\x05\0\x03\0abc\0"s "\x04\0\x03\0xy"s "\x02\0\x03\0"s,
                    {"\x03\0abc"s, "\x03\0xy"s, "\x03\0"s}, kEof, 4},
        FramingCase{"fixed_unformatted", unformatted(record_type::kFixed, 2), "12345678abcd\0\0\0\0"s,
                    {"12345678", "abcd\0\0\0\0"s}, kEof, 3},
        FramingCase{"fixed_formatted", options(record_type::kFixed, StructureKind::kFormattedSequential, 4),
                    "ab  cdef", {"ab  ", "cdef"}, kEof, 3},
        // Sequential reading of a formatted direct file with the line ends of
        // the compatibility attribute drops them.
        FramingCase{"fixed_direct_compatible_line_ends",
                    with_attr(options(record_type::kFixed, StructureKind::kFormattedDirect, 4), 0,
                              attr2::kCompatibility),
                    "ab  \r\ncdef\r\n", {"ab  ", "cdef"}, kEof, 3},
        FramingCase{"ctrl_z_line_ends_file", formatted(record_type::kStreamLf), "A\r\nB\r\n\x1a\r\nC\r\n",
                    {"A", "B"}, kEof, 4},
        FramingCase{"ctrl_z_as_data", with_attr(formatted(record_type::kStreamLf), attr1::kCtrlZRecordIsData),
                    "A\n\x1a\n", {"A", "\x1a"}, kEof, 3},
        FramingCase{"ctrl_z_stream_cr", formatted(record_type::kStreamCr), "A\r\n\x1a\r\n", {"A"}, kEof, 3},
        FramingCase{"ctrl_z_variable", unformatted(record_type::kVariable), "\x01\0\0\0\x1a\x01\0\0\0"s, {}, kEof,
                    2},
        FramingCase{"ctrl_z_segmented", unformatted(record_type::kSegmented), "\x02\0\x03\0\x01\0\x1a\0"s,
                    {"\x03\0"s}, kEof, 3},
        // A one-byte Ctrl-Z record of a FIXED unformatted file is data.
        FramingCase{"ctrl_z_fixed_unformatted", unformatted(record_type::kFixed, 1), "\x1a\0\0\0"s,
                    {"\x1a\0\0\0"s}, kEof, 2}),
    [](const ::testing::TestParamInfo<FramingCase>& p) { return std::string(p.param.name); });

// ---- read-ahead ------------------------------------------------------------------

TEST(RecordInputReadAhead, ReadsTheFileInBlocksAndServesRecordsFromTheBuffer) {
  std::string file;
  // The lines take 24890 bytes with their CR LF. The file has to be at least as long as the
  // buffer, or the first read would stop at the end of the file and the position below would not
  // equal the allocation.
  for (int i = 0; i < 2000; ++i) file += "record " + std::to_string(i) + "\r\n";
  InputUnit unit(file, formatted(record_type::kStreamLf));
  std::string record;
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "record 0");
  // One read filled the whole buffer; the rest waits as read-ahead.
  std::int64_t position = 0;
  ASSERT_TRUE(host::file_seek(unit.lub().handle, 0, host::SeekFrom::kCurrent, &position));
  EXPECT_EQ(position, unit.lub().buffer_allocation);
  EXPECT_TRUE(unit.lub().attr1 & attr1::kReadAhead);
  // "record 0" and its CR LF take 10 bytes, so that much of the full buffer is used up. The second
  // line is just as long, which makes it 20 below with no further read of the file.
  EXPECT_EQ(unconsumed_input(unit.lub()), unit.lub().buffer_allocation - 10);
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "record 1");
  EXPECT_EQ(unconsumed_input(unit.lub()), unit.lub().buffer_allocation - 20);
}

// Records that straddle every refill of a small buffer, in every framing.
TEST(RecordInputReadAhead, RecordsAcrossRefillsOfASmallBuffer) {
  std::vector<std::string> records;
  // Since 7 and 23 have no common factor, the lengths 0, 7, 14, 21, 5 and so on run through all
  // values from 0 to 22. The longest framing is VARIABLE with 22 + 8 = 30 bytes, so each record
  // fits the 32-byte buffer used below, and the refills fall at changing places within the
  // records.
  for (int i = 0; i < 300; ++i) records.push_back(std::string(static_cast<std::size_t>(i * 7 % 23), char('a' + i % 26)));
  std::string lines, variable, segmented;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& r = records[i];
    // Lines alternate between CR LF and a bare LF, so a refill can also fall between a CR and its
    // LF.
    lines += r + (i % 2 ? "\n" : "\r\n");
    std::string word(4, '\0');
    word[0] = static_cast<char>(r.size());
    variable += word + r + word;
    // The count covers the two-byte control word but neither itself nor the pad. A record of 7
    // bytes gets count 9, control word 3, its data and one zero byte that brings the next count
    // word to an even offset.
    std::string count = {static_cast<char>(r.size() + 2), '\0', '\3', '\0'};
    segmented += count + r + (r.size() % 2 ? "\0"s : ""s);
  }
  struct Layout {
    std::uint8_t type;
    StructureKind structure;
    const std::string& file;
    // What reading leaves in front of the data: SEGMENTED records keep their control word, the
    // other two framings are stripped whole.
    std::string prefix;
  } layouts[] = {
      {record_type::kStreamLf, StructureKind::kFormattedSequential, lines, ""},
      {record_type::kVariable, StructureKind::kUnformattedSequential, variable, ""},
      {record_type::kSegmented, StructureKind::kUnformattedSequential, segmented, "\3\0"s},
  };
  for (const Layout& layout : layouts) {
    InputUnitOptions small = options(layout.type, layout.structure);
    small.buffer_allocation = 32;
    InputUnit unit(layout.file, small);
    ConditionCode ended = kSuccess;
    std::vector<std::string> read = unit.read_all(&ended);
    EXPECT_EQ(ended, cond::kEndOfFileDuringRead);
    ASSERT_EQ(read.size(), records.size()) << int(layout.type);
    for (std::size_t i = 0; i < records.size(); ++i) ASSERT_EQ(read[i], layout.prefix + records[i]) << i;
  }
}

// The end mark is consumed: the next READ meets the real end of the file and
// counts nothing more.
TEST(RecordInputReadAhead, EndMarkIsTakenOnce) {
  for (std::uint8_t type : {record_type::kStream, record_type::kStreamLf}) {
    InputUnit unit("\x1a", formatted(type));
    std::string record;
    EXPECT_EQ(unit.read(&record), cond::kEndOfFileDuringRead);
    // The mark counts as a record: the number is 1 before the READ and 2 after it. If the mark
    // were not consumed, the second READ would count it again and give 3.
    EXPECT_EQ(unit.lub().record_number, 2);
    EXPECT_EQ(unit.read(&record), cond::kEndOfFileDuringRead);
    EXPECT_EQ(unit.lub().record_number, 2) << int(type);
  }
}

TEST(RecordInputReadAhead, StreamRecordStaysUntilConsumed) {
  InputUnit unit("0123456789", formatted(record_type::kStream));
  std::string record;
  ASSERT_EQ(unit.read(&record), kSuccess);
  // Plays the part of the transfer, which moves current through the record. A STREAM record is
  // whatever lies between current and record_limit, so the next READ hands out the rest, "456789",
  // instead of going to the file.
  unit.lub().current += 4;  // the transfer took four bytes
  EXPECT_EQ(unconsumed_input(unit.lub()), 6u);
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "456789");
  unit.lub().current = unit.lub().record_limit;
  EXPECT_EQ(unit.read(&record), cond::kEndOfFileDuringRead);
}

// ---- large records -----------------------------------------------------------------

TEST(RecordInputLarge, LongLineDoublesTheBuffer) {
  std::string line(10000, 'x');
  // Distinct first and last characters show that the part read before the buffer grew was carried
  // over and that nothing was cut at the end.
  line[0] = 'a';
  line[9999] = 'z';
  InputUnit unit(line + "\r\nnext\r\n", formatted(record_type::kStreamLf));
  const std::uint32_t allocation = unit.lub().buffer_allocation;
  const std::uint32_t size = unit.lub().record_size;
  std::string record;
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, line);
  EXPECT_EQ(unit.lub().buffer_allocation, 2 * allocation);
  EXPECT_EQ(unit.lub().record_size, 2 * size);
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "next");
}

// An unformatted VARIABLE record longer than the buffer grows it (allocation
// and record size) to 128 KiB at once, so that later records of its length
// come many to a read.
TEST(RecordInputLarge, LongVariableRecordGrowsTheBufferToItsSize) {
  std::string data(50000, 'v');
  // Little-endian 0xC350: 0x50 + 0xC3 * 256 = 80 + 49920.
  std::string word = "\x50\xc3\0\0"s;  // 50000
  InputUnit unit(word + data + word + "\x01\0\0\0!\x01\0\0\0"s, unformatted(record_type::kVariable));
  std::string record;
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, data);
  EXPECT_EQ(unit.lub().buffer_allocation, 131072u);
  EXPECT_EQ(unit.lub().record_size, 131072u);
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "!");
}

TEST(RecordInputLarge, RecordsThatCannotGrowTheBufferAreTooLong) {
  InputUnitOptions segmented = unformatted(record_type::kSegmented);
  segmented.buffer_allocation = 64;
  // The count 0xF0 is 240 and includes the control word, which leaves 0xEE = 238 data bytes. 240
  // is even, so no pad byte follows, and it is far more than the 64-byte buffer holds.
  InputUnit too_long_segment("\xf0\0\x03\0"s + std::string(0xee, 's'), segmented);
  std::string record;
  EXPECT_EQ(too_long_segment.read(&record), cond::kInputRecordTooLong);

  InputUnitOptions fixed = unformatted(record_type::kFixed, 100);  // 400 bytes
  fixed.buffer_allocation = 256;
  InputUnit too_long_fixed(std::string(400, 'f'), fixed);
  EXPECT_EQ(too_long_fixed.read(&record), cond::kInputRecordTooLong);
}

// ---- malformed files -------------------------------------------------------------

struct MalformedCase {
  const char* name;
  InputUnitOptions options;
  std::string file;
  ConditionCode first_read;
};

class MalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTest, GivesAClearCondition) {
  const MalformedCase& c = GetParam();
  InputUnit unit(c.file, c.options);
  // Taken before the first READ as the base of the limit below. For variable_length_beyond_file
  // the length word claims 2147483647 bytes while the file has 12, so the limit is the larger of
  // this allocation and 2 * 12 + 512 = 536.
  const std::uint32_t allocation = unit.lub().buffer_allocation;
  std::string record;
  EXPECT_EQ(unit.read(&record), c.first_read);
  // A length word never makes the buffer larger than the file needs.
  EXPECT_LE(unit.lub().buffer_allocation, std::max<std::size_t>(allocation, 2 * c.file.size() + 512));
  EXPECT_EQ(unit.read(&record), c.first_read) << "the condition stays";
}

// The lengths are wrong in different ways. A trailing word of 4 contradicts the leading 3; a count
// of 9 promises seven data bytes where two are left; an odd count of 3 needs a pad byte that the
// file lacks. The big-endian word 00 10 00 00 means 1048576. Since a negative length marks a
// continued record, the most negative one is a case of its own: -2147483648 has no positive
// counterpart in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedTest,
    ::testing::Values(
        MalformedCase{"variable_trailing_length_disagrees", unformatted(record_type::kVariable),
                      "\x03\0\0\0abc\x04\0\0\0"s, cond::kErrorDuringRead},
        MalformedCase{"variable_ends_inside_data", unformatted(record_type::kVariable), "\x0a\0\0\0abc"s,
                      cond::kErrorDuringRead},
        MalformedCase{"variable_ends_before_trailing_length", unformatted(record_type::kVariable),
                      "\x03\0\0\0abc\x03\0"s, cond::kErrorDuringRead},
        MalformedCase{"variable_length_beyond_file", unformatted(record_type::kVariable),
                      "\xff\xff\xff\x7f" "abcdefgh"s, cond::kErrorDuringRead},
        MalformedCase{"variable_most_negative_length", unformatted(record_type::kVariable),
                      "\0\0\0\x80" "abcdefgh"s, cond::kErrorDuringRead},
        MalformedCase{"variable_big_endian_length_beyond_file",
                      with_attr(unformatted(record_type::kVariable), 0, attr2::kBigEndian),
                      "\0\x10\0\0" "abcd"s, cond::kErrorDuringRead},
        MalformedCase{"segmented_ends_inside_segment", unformatted(record_type::kSegmented), "\x09\0\x03\0ab"s,
                      cond::kErrorDuringRead},
        MalformedCase{"segmented_missing_pad_byte", unformatted(record_type::kSegmented), "\x03\0\x03\0a"s,
                      cond::kErrorDuringRead},
        MalformedCase{"fixed_ends_inside_record", unformatted(record_type::kFixed, 2), "1234567"s,
                      cond::kErrorDuringRead},
        // Less than a length word left is the end of the file.
        MalformedCase{"variable_partial_header", unformatted(record_type::kVariable), "\x03\0"s,
                      cond::kEndOfFileDuringRead}),
    [](const ::testing::TestParamInfo<MalformedCase>& p) { return std::string(p.param.name); });

TEST(RecordInputMalformed, ReadFailureStoresTheSystemError) {
  InputUnit unit("", formatted(record_type::kStreamLf));
  // A directory opens (for the system, not for OPEN) but cannot be read.
  host::Handle directory = ::open("/", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  // Replaces the handle of the empty file. Reading a directory gives an error and not zero bytes,
  // so the failure cannot pass for the end of the file.
  unit.read_from(directory);
  std::string record;
  EXPECT_EQ(unit.read(&record), cond::kErrorDuringRead);
  EXPECT_NE(unit.lub().last_system_error, 0u);
  host::file_close(directory);
}

// ---- continued and unfinished records -----------------------------------------------

TEST(RecordInputParts, VariableContinuationMarkAndSkippingTheRest) {
  // A record in two subrecords ("ab" continued, "cd"), then "ef".
  InputUnit unit("\xfe\xff\xff\xff" "ab\x02\0\0\0"s "\x02\0\0\0" "cd\xfe\xff\xff\xff"s "\x02\0\0\0" "ef\x02\0\0\0"s,
                 unformatted(record_type::kVariable));
  // The sign of a length word carries the continuation. A leading -2 (FE FF FF FF) says that two
  // bytes follow and another subrecord after them; a trailing -2 says that the subrecord continues
  // an earlier one.
  std::string record;
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "ab");
  EXPECT_TRUE(unit.lub().attr4 & attr4::kMorePartsFollow);
  // The transfer stopped inside the record: the next READ skips its rest.
  unit.lub().attr3 |= attr3::kUnformattedRecordOpen;
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "ef");
  EXPECT_FALSE(unit.lub().attr4 & attr4::kMorePartsFollow);
  EXPECT_FALSE(unit.lub().attr3 & attr3::kUnformattedRecordOpen);
}

TEST(RecordInputParts, SkippingTheRestOfASegmentedRecord) {
  // Segments first (1), middle (0), last (2) of one record, then a record of one segment (3).
  InputUnit unit("\x04\0\x01\0ab"s "\x03\0\0\0m\0"s "\x04\0\x02\0cd"s "\x04\0\x03\0ef"s,
                 unformatted(record_type::kSegmented));
  std::string record;
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "\x01\0ab"s);
  // Tells the next READ that the program left this record unfinished. The skip then passes "m" and
  // "cd"; the count 3 of "m" is odd, so its pad byte has to be passed too, or the next count word
  // would be read one byte early.
  unit.lub().attr3 |= attr3::kUnformattedRecordOpen;
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "\x03\0ef"s);
}

// ---- direct access -------------------------------------------------------------------

TEST(RecordInputDirect, ReadsRecordsByNumber) {
  InputUnit unit("aaaabbbbccccdddd", options(record_type::kFixed, StructureKind::kFormattedDirect, 4));
  std::string record;
  // The numbers jump forward and back to show that the position comes from the record number:
  // record n starts at (n - 1) * 4, so 2 is at offset 4 and 4 at offset 12.
  ASSERT_EQ(unit.read_direct(2, &record), kSuccess);
  EXPECT_EQ(record, "bbbb");
  ASSERT_EQ(unit.read_direct(4, &record), kSuccess);
  EXPECT_EQ(record, "dddd");
  ASSERT_EQ(unit.read_direct(1, &record), kSuccess);
  EXPECT_EQ(record, "aaaa");
  EXPECT_EQ(unit.read_direct(5, &record), cond::kNonExistentRecord);
  // The offset (n - 1) * 4 of this number does not fit into 64 bits; wrapped round it would be -8.
  // The READ must report the record as non-existent and not seek to such an offset.
  EXPECT_EQ(unit.read_direct(0x7fffffffffffffffLL, &record), cond::kNonExistentRecord);
}

TEST(RecordInputDirect, RecordCutShortByTheEndOfTheFile) {
  InputUnit unit("aaaabb", options(record_type::kFixed, StructureKind::kUnformattedDirect, 1));
  std::string record;
  ASSERT_EQ(unit.read_direct(1, &record), kSuccess);
  // Records are one word of four bytes. Record 2 starts at offset 4, inside the six-byte file, but
  // only two of its bytes are there: that is an error, unlike a record that starts at or beyond
  // the end.
  EXPECT_EQ(unit.read_direct(2, &record), cond::kErrorDuringRead);
}

TEST(RecordInputDirect, DeletedAndUnwrittenRelativeRecords) {
  InputUnitOptions relative = options(record_type::kFixed, StructureKind::kFormattedDirect, 3);
  relative.organization = organization::kRelative;
  relative.attr1 = attr1::kRecordMarkers;  // record size 4: the marker and 3 characters
  // Four records of four bytes, told apart by the marker in front: a blank for a record that
  // exists, @ for a deleted one and a zero byte for one never written. The marker stays in the
  // record that read_direct returns.
  InputUnit unit(" abc@xyz\0\0\0\0 def"s, relative);
  std::string record;
  ASSERT_EQ(unit.read_direct(1, &record), kSuccess);
  EXPECT_EQ(record, " abc");
  EXPECT_EQ(unit.read_direct(2, &record), cond::kNonExistentRecord);
  EXPECT_EQ(unit.read_direct(3, &record), cond::kNonExistentRecord);
  ASSERT_EQ(unit.read_direct(4, &record), kSuccess);
  EXPECT_EQ(record, " def");
}

TEST(RecordInputDirect, DropsSequentialReadAhead) {
  InputUnit unit("ab  \r\ncd  \r\nef  \r\n",
                 with_attr(options(record_type::kFixed, StructureKind::kFormattedDirect, 4), 0, attr2::kCompatibility));
  std::string record;
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_GT(unconsumed_input(unit.lub()), 0u);
  ASSERT_EQ(unit.read_direct(3, &record), kSuccess);
  // Record 3 starts at 2 * 6 = 12, as the line end adds two bytes to the record size of 4. A
  // direct READ leaves the CR LF in the record, while sequential reading drops it.
  EXPECT_EQ(record, "ef  \r\n");
  EXPECT_EQ(unconsumed_input(unit.lub()), 0u);
}

}  // namespace
}  // namespace zandor
