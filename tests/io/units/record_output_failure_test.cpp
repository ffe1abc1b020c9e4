/*
 * Makes record writes fail in known ways and checks the condition returned, the system error kept
 * in the unit and what still reached the other end. The failures come from a device that is always
 * full, an unused descriptor, a pipe whose reader has gone and a pipe that cannot be cut to
 * length. The unit gets its bad path or handle before the write that is to fail. Tests that end
 * the process or look at standard output run their body in a child process.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <string>

#include "io/statement/io_error.h"
#include "host/file_identity.h"
#include "host/host.h"
#include "io/units/lub.h"
#include "io/units/record_output.h"
#include "tests/support/child_process.h"
#include "tests/support/unit_fixture.h"
#include "tests/support/system_text.h"

namespace zandor {
namespace {

using testing::TestUnit;
using testing::UnitConfig;

// Windows error numbers, expected on other hosts too: the /dev/full test wants 112 and not the
// errno value.
constexpr std::uint32_t kDiskFull = 112;
constexpr std::uint32_t kInvalidHandle = 6;
constexpr std::uint32_t kBrokenPipe = 109;
constexpr std::uint32_t kSeekOnDevice = 132;

UnitConfig list_unit(std::int32_t unit = 10) {
  UnitConfig config;
  config.unit = unit;
  return config;
}

UnitConfig device_full() {
  UnitConfig config = list_unit();
  config.path = "/dev/full";
  config.keep_contents = true;
  return config;
}

// A pipe whose reader can be closed; where there is a SIGPIPE it is ignored
// meanwhile, so that a write to it fails instead of ending the process.
class Pipe {
 public:
  Pipe() {
#ifdef SIGPIPE
    previous_ = std::signal(SIGPIPE, SIG_IGN);
#endif
    EXPECT_TRUE(host::pipe_create(&reader_, &writer_));
  }
  // close_reader may have run already; it leaves the invalid handle behind, so a second call does
  // nothing. The signal handler goes back last, after the handles are closed.
  ~Pipe() {
    close_reader();
    host::file_close(writer_);
#ifdef SIGPIPE
    std::signal(SIGPIPE, previous_);
#endif
  }
  host::Handle writer() const { return writer_; }
  // One read of at most 256 bytes. The writer stays open, so on an empty pipe this waits: call it
  // only after a write.
  std::string read_some() {
    char bytes[256];
    std::size_t got = 0;
    host::file_read(reader_, bytes, sizeof bytes, &got);
    return std::string(bytes, got);
  }
  void close_reader() {
    if (reader_ != host::kInvalidHandle) host::file_close(reader_);
    reader_ = host::kInvalidHandle;
  }

 private:
  host::Handle reader_ = host::kInvalidHandle, writer_ = host::kInvalidHandle;
  void (*previous_)(int) = nullptr;
};

// The number is free only until something opens another handle, so it is to be used at once.
host::Handle unused_handle() {
  host::Handle handle = 900;
  while (host::handle_valid(handle)) ++handle;
  return handle;
}

TEST(RecordWriteFailure, DeviceFull) {
  if (!host::path_exists("/dev/full")) GTEST_SKIP() << "this host has no device that is always full";
  TestUnit unit(device_full());
  EXPECT_EQ(unit.write_formatted("abc"), cond::kErrorDuringWrite);
  EXPECT_EQ(unit.lub().last_system_error, kDiskFull);
  EXPECT_EQ(unit.write_unformatted("abc"), cond::kErrorDuringWrite);
  unit.lub().current = unit.lub().buffer_start;
  EXPECT_EQ(write_direct_record(unit.lub()), cond::kErrorDuringWrite);
  EXPECT_EQ(unit.lub().last_system_error, kDiskFull);
}

TEST(RecordWriteFailure, ClosedDescriptor) {
  TestUnit unit(list_unit());
  unit.use_handle(unused_handle());
  EXPECT_EQ(unit.write_formatted("abc"), cond::kErrorDuringWrite);
  EXPECT_EQ(unit.lub().last_system_error, kInvalidHandle);
}

TEST(RecordWriteFailure, PipeWithoutReaderKeepsWhatWentBefore) {
  Pipe pipe;
  TestUnit unit(list_unit());
  unit.use_handle(pipe.writer());
  ASSERT_EQ(unit.write_formatted("first"), kSuccess);
  EXPECT_EQ(pipe.read_some(), "first\r\n");
  pipe.close_reader();
  EXPECT_EQ(unit.write_formatted("second"), cond::kErrorDuringWrite);
  EXPECT_EQ(unit.lub().last_system_error, kBrokenPipe);
}

TEST(RecordWriteFailure, HeldRecordsAreLostAndTheBufferEmptied) {
  Pipe pipe;
  UnitConfig config = list_unit();
  config.attr3 = attr3::kBuffered;
  config.record_size = 10;
  TestUnit unit(config);
  unit.use_handle(pipe.writer());
  ASSERT_EQ(unit.write_formatted("kept"), kSuccess);
  EXPECT_TRUE(unit.lub().attr1 & attr1::kHoldingRecords);
  pipe.close_reader();
  // A null pointer with length 0 writes only what is held. The call gives kWriteFailed and not a
  // condition code, so the error is read from the host. The held record is dropped even so, which
  // leaves nothing for a later write to send again.
  EXPECT_EQ(write_bytes(&unit.lub(), nullptr, 0), kWriteFailed);
  EXPECT_EQ(host::last_error(), kBrokenPipe);
  EXPECT_EQ(unit.lub().held_end, nullptr);
  EXPECT_FALSE(unit.lub().attr1 & attr1::kHoldingRecords);
}

TEST(RecordWriteFailure, CutThatFails) {
  Pipe pipe;
  UnitConfig config = list_unit();
  config.attr1 = attr1::kCutAtNextWrite;
  TestUnit unit(config);
  unit.use_handle(pipe.writer());
  // The record goes out before the file is cut behind it. A pipe cannot be cut, so the statement
  // reports an error although its bytes arrived.
  EXPECT_EQ(unit.write_formatted("abc"), cond::kErrorDuringWrite);
  EXPECT_EQ(unit.lub().last_system_error, kSeekOnDevice);
  EXPECT_EQ(pipe.read_some(), "abc\r\n") << "the record itself went out";
}

TEST(RecordWriteFailure, WithoutIostatTheProgramEndsWithTheReport) {
  if (!host::path_exists("/dev/full")) GTEST_SKIP() << "this host has no device that is always full";
  testing::ChildResult child = testing::run_in_child([] {
    TestUnit unit(device_full());
    ConditionCode failure = unit.write_formatted("abc");
    raise_io_error(IoErrorKind::kEndStatement, failure, failure, unit.lub());
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 38);
  EXPECT_EQ(child.standard_error,
            "zandor: " + testing::system_text(112, "No space left on device") + "\r\n"
            "zandor: severe (38): error during write, unit 10, file /dev/full\r\n");
}

TEST(WriteBytes, WithoutAUnitToStandardOutput) {
  testing::ChildResult child = testing::run_in_child([] { write_bytes(nullptr, "to stdout", 9); });
  EXPECT_EQ(child.standard_output, "to stdout");
}

}  // namespace
}  // namespace zandor
