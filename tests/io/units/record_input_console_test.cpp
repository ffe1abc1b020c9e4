// Record input from standard input (a disk file, a pipe), the console line
// state that output leaves open, and reading after writing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/record_input.h"
#include "io/units/record_output.h"
#include "tests/support/input_unit_fixture.h"

namespace zandor {
namespace {

using test::file_contents;
using test::InputUnit;
using test::InputUnitOptions;
using test::StandardInputRedirect;

// Read when used: a Windows host gives the redirected standard input a new
// handle value.
host::Handle standard_input() { return host::standard_handle(host::StandardHandle::kInput); }

InputUnitOptions text_lines(std::uint32_t allocation = 0) {
  InputUnitOptions options;
  options.buffer_allocation = allocation;
  return options;
}

host::Handle open_for_reading(const std::string& path) {
  host::FileOpenRequest request;
  request.path = path.c_str();
  request.access = host::FileAccess::kRead;
  request.creation = host::FileCreation::kOpenExisting;
  host::Handle handle = host::kInvalidHandle;
  EXPECT_TRUE(host::file_open(request, &handle));
  return handle;
}

std::string read_rest(host::Handle handle) {
  std::string rest;
  char block[512];
  std::size_t got = 0;
  while (host::file_read(handle, block, sizeof block, &got) && got > 0) rest.append(block, got);
  return rest;
}

// ---- standard input ----------------------------------------------------------------

// A program reading its standard input redirected from a file takes one line;
// whoever reads that input next (a child process) gets the line after it.
TEST(RecordInputStandardInput, DiskFileIsLeftRightAfterTheLineRead) {
  std::string long_line(1000, 'l');
  std::string path = test::make_temporary_file("first\n" + long_line + "\r\nthird\nrest\n");
  host::Handle file = open_for_reading(path);
  {
    StandardInputRedirect redirect(file);
    InputUnit unit("", text_lines());
    unit.read_from(standard_input());
    std::string record;
    ASSERT_EQ(unit.read(&record), kSuccess);
    EXPECT_EQ(record, "first");
    std::int64_t position = 0;
    ASSERT_TRUE(host::file_seek(standard_input(), 0, host::SeekFrom::kCurrent, &position));
    EXPECT_EQ(position, 6);
    EXPECT_EQ(unconsumed_input(unit.lub()), 0u);
    // A line longer than the 256-byte pieces.
    ASSERT_EQ(unit.read(&record), kSuccess);
    EXPECT_EQ(record, long_line);
    ASSERT_EQ(unit.read(&record), kSuccess);
    EXPECT_EQ(record, "third");
    EXPECT_EQ(read_rest(standard_input()), "rest\n");
  }
  host::file_close(file);
  host::file_delete(path.c_str());
}

// A pipe is read a byte at a time: nothing past the line is taken from it.
TEST(RecordInputStandardInput, PipeIsReadNoFurtherThanTheLine) {
  host::Handle read_end, write_end;
  ASSERT_TRUE(host::pipe_create(&read_end, &write_end));
  std::string long_line(300, 'p');
  std::string text = "one\r\n" + long_line + "\nrest";
  ASSERT_TRUE(host::file_write(write_end, text.data(), text.size()));
  host::file_close(write_end);
  {
    StandardInputRedirect redirect(read_end);
    InputUnit unit("", text_lines(64));
    unit.read_from(standard_input());
    std::string record;
    ASSERT_EQ(unit.read(&record), kSuccess);
    EXPECT_EQ(record, "one");
    ASSERT_EQ(unit.read(&record), kSuccess);
    EXPECT_EQ(record, long_line);
    EXPECT_GE(unit.lub().buffer_allocation, 301u);
    EXPECT_EQ(read_rest(standard_input()), "rest");
    EXPECT_EQ(unit.read(&record), cond::kEndOfFileDuringRead);
  }
  host::file_close(read_end);
}

TEST(RecordInputStandardInput, PipeLastLineWithoutLineEnd) {
  host::Handle read_end, write_end;
  ASSERT_TRUE(host::pipe_create(&read_end, &write_end));
  ASSERT_TRUE(host::file_write(write_end, "A\nB", 3));
  host::file_close(write_end);
  {
    StandardInputRedirect redirect(read_end);
    InputUnit unit("", text_lines());
    unit.read_from(standard_input());
    ConditionCode ended = kSuccess;
    EXPECT_EQ(unit.read_all(&ended), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ended, cond::kEndOfFileDuringRead);
  }
  host::file_close(read_end);
}

// The CR LF that ends a STREAM_CR record with LIST carriage control may
// arrive in two reads; its line feed is no record of its own.
TEST(RecordInputPipe, LineEndSplitAcrossReads) {
  host::Handle read_end, write_end;
  ASSERT_TRUE(host::pipe_create(&read_end, &write_end));
  InputUnitOptions options = text_lines();
  options.record_type = record_type::kStreamCr;
  InputUnit unit("", options);
  unit.read_from(read_end);
  ASSERT_TRUE(host::file_write(write_end, "A\r", 2));
  std::string record;
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "A");
  ASSERT_TRUE(host::file_write(write_end, "\n", 1));
  host::file_close(write_end);
  EXPECT_EQ(unit.read(&record), cond::kEndOfFileDuringRead);
  host::file_close(read_end);
}

// ---- console line state --------------------------------------------------------------

// The last output record ended with CR only (FORTRAN carriage control): the
// READ first completes that line through the unit that wrote it.
TEST(RecordInputLineState, OwedLineFeedIsWrittenThroughTheLastWriter) {
  InputUnit input("answer\n", text_lines());
  InputUnit console_output("", text_lines());
  FileShare& share = *input.lub().file_share;
  share.line_open_after_cr = true;
  share.line_open_without_cr = true;
  share.pending_shown = true;
  share.last_writer = &console_output.lub();
  std::string record;
  ASSERT_EQ(input.read(&record), kSuccess);
  EXPECT_EQ(record, "answer");
  EXPECT_EQ(file_contents(console_output.path()), "\n");
  EXPECT_FALSE(share.line_open_after_cr);
  EXPECT_FALSE(share.line_open_without_cr);
  EXPECT_FALSE(share.pending_shown);
  // Nothing is owed any more: the next READ writes nothing.
  ASSERT_EQ(input.read(&record), cond::kEndOfFileDuringRead);
  EXPECT_EQ(file_contents(console_output.path()), "\n");
}

TEST(RecordInputLineState, LineFeedThatCannotBeWrittenIsAWriteError) {
  InputUnit input("answer\n", text_lines());
  InputUnit console_output("", text_lines());
  console_output.read_from(host::kInvalidHandle);
  FileShare& share = *input.lub().file_share;
  share.line_open_after_cr = true;
  share.last_writer = &console_output.lub();
  std::string record;
  EXPECT_EQ(input.read(&record), cond::kErrorDuringWrite);
  EXPECT_TRUE(share.line_open_after_cr);
  EXPECT_NE(input.lub().last_system_error, 0u);
}

// ---- reading after writing ---------------------------------------------------------------

// Records held by BUFFERED output reach the file before the buffer takes input.
TEST(RecordInputAfterOutput, HeldRecordsAreWrittenBeforeReading) {
  InputUnit unit("", text_lines());
  LUB& lub = unit.lub();
  std::memcpy(lub.buffer_start, "one\r\ntwo\r\n", 10);
  lub.held_end = lub.buffer_start + 10;
  lub.attr1 |= attr1::kHoldingRecords;
  std::string record;
  EXPECT_EQ(unit.read(&record), cond::kEndOfFileDuringRead);
  EXPECT_EQ(file_contents(unit.path()), "one\r\ntwo\r\n");
  EXPECT_FALSE(lub.attr1 & attr1::kHoldingRecords);
  // Back at the start (as REWIND leaves it), the records read back.
  ASSERT_TRUE(host::file_seek(lub.handle, 0, host::SeekFrom::kStart, nullptr));
  lub.attr1 &= ~attr1::kReadAhead;
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "one");
  ASSERT_EQ(unit.read(&record), kSuccess);
  EXPECT_EQ(record, "two");
}

TEST(RecordInputAfterOutput, HeldRecordsThatCannotBeWritten) {
  InputUnit unit("", text_lines());
  LUB& lub = unit.lub();
  lub.held_end = lub.buffer_start + 4;
  lub.attr1 |= attr1::kHoldingRecords;
  unit.read_from(host::kInvalidHandle);
  std::string record;
  EXPECT_EQ(unit.read(&record), cond::kErrorDuringWrite);
  EXPECT_NE(lub.last_system_error, 0u);
}

}  // namespace
}  // namespace zandor
