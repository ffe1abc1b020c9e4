/*
 * Connects a unit in the library's own unit table to a file or handle, for tests of record output.
 * The constructor takes the unit with begin_statement, fills its LUB and leaves it held; the write
 * methods begin a record, copy the bytes in and call the library's writer. A test can let the unit
 * go with release and get it back with take, and the destructor takes it again if needed before it
 * frees the buffers and discards the unit. Temporary paths come from one directory per test
 * program.
 */
#include "tests/support/unit_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "io/units/file_share.h"
#include "io/units/operation_codes.h"
#include "io/units/record_buffer.h"
#include "io/units/record_output.h"
#include "io/units/unit_table.h"
#include "runtime/lock_tables.h"
#include "runtime/memory.h"

namespace zandor::testing {

namespace {

// Made when the test program starts, before any test forks, and removed
// when it ends (by the program itself: child processes end without running
// destructors, and one that made the directory would leave it behind).  A
// program that a death test starts anew takes its parent's directory.
class TempDirectory {
 public:
  TempDirectory() {
    if (const char* inherited = getenv(kVariable)) {
      path_ = inherited;
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zandor-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    owned_ = true;
    setenv(kVariable, pattern.c_str(), 1);
  }
  ~TempDirectory() {
    std::error_code ignored;
    // A forked child inherits a copy with owned_ set, so the process number decides who may remove
    // the directory.
    if (owned_ && getpid() == creator_) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  static constexpr char kVariable[] = "ZANDOR_TEST_DIRECTORY";
  // Used when mkdtemp fails; owned_ stays false then, so /tmp itself is never removed.
  std::string path_ = "/tmp";
  bool owned_ = false;
  pid_t creator_ = getpid();
};

const TempDirectory program_directory;

const std::string& temp_directory() { return program_directory.path(); }

// Units up to kHighestDirectUnit are guarded by the lock of their table slot, higher ones by the
// lock in the LUB itself.
bool holds_unit(const LUB& lub) {
  if (lub.unit <= kHighestDirectUnit) return lock_held_by_caller(unit_slots()[unit_slot_index(lub.unit)].lock);
  return lock_held_by_caller(lub.lock);
}

}  // namespace

#if defined(_WIN32)
// Windows host: a child process runs its test anew (there is no fork), so a
// name depends only on the running test and the count of names it asked for
// before, and the child finds the files of its parent under the same names.
std::string temp_path(std::string_view name) {
  static std::string test;
  static int serial = 0;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string now = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "";
  if (now != test) {
    test = now;
    serial = 0;
  }
  // Names of parameterized tests contain slashes, which would read as directories:
  // Sizes/Read.Works/0 becomes Sizes_Read.Works_0. This comes after the comparison because `test`
  // keeps the name with its slashes.
  for (char& c : now)
    if (c == '/') c = '_';
  return temp_directory() + "/" + now + "-" + std::to_string(++serial) + "-" + std::string(name);
}
#else
std::string temp_path(std::string_view name) {
  static int serial = 0;
  // A forked child inherits the value of `serial`, so parent and child may both reach 4; the
  // process number keeps their paths apart.
  return temp_directory() + "/" + std::to_string(getpid()) + "-" + std::to_string(++serial) + "-" +
         std::string(name);
}
#endif

std::string file_contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TestUnit::TestUnit(const UnitConfig& config) : unit_(config.unit), path_(config.path) {
  // The unit stays held by this thread after the constructor returns, until release or the
  // destructor ends the statement.
  EXPECT_EQ(begin_statement(config.unit, op::kWrite, nullptr, &lub_), kSuccess) << config.unit;
  if (lub_ == nullptr) return;
  LUB& lub = *lub_;
  if (!path_.empty()) {
    host::FileOpenRequest request;
    request.path = path_.c_str();
    // kOpenExisting keeps the bytes a test has put in the file beforehand; otherwise the unit
    // starts with an empty file.
    request.creation = config.keep_contents ? host::FileCreation::kOpenExisting : host::FileCreation::kCreateAlways;
    EXPECT_TRUE(host::file_open(request, &own_handle_)) << path_;
  }
  lub.handle = own_handle_;
  // The name in the LUB can differ from the path that was opened; without one in the configuration
  // the path serves.
  std::string name = config.name.empty() ? path_ : config.name;
  EXPECT_EQ(allocate(name.size() + 1, &lub.file_name), kSuccess);
  std::memcpy(lub.file_name, name.c_str(), name.size() + 1);
  lub.name_length = static_cast<std::uint16_t>(name.size());

  lub.record_type = config.record_type;
  lub.carriage_control = config.carriage_control;
  lub.structure = config.structure;
  lub.record_size = config.record_size;
  lub.buffer_allocation = config.allocation;
  lub.device_code = device::kFile;
  lub.record_number = 1;
  EXPECT_EQ(allocate(config.allocation, &lub.buffer_start, true), kSuccess);
  lub.current = lub.buffer_start;
  // The limit follows the record size and not the allocation, so the allocation must be at least
  // as large.
  lub.record_limit = lub.buffer_start + config.record_size;

  lub.attr1 = attr1::kConnected | (config.direct ? attr1::kDirect : attr1::kSequential) |
              (config.formatted ? attr1::kFormatted : attr1::kUnformatted) |
              (config.recl_defaulted ? attr1::kReclDefaulted : 0) | config.attr1;
  lub.attr2 = config.attr2;
  lub.attr3 = config.attr3;
  if (config.formatted) {
    EXPECT_EQ(attach_file_share(lub), kSuccess);
  }
}

TestUnit::~TestUnit() {
  if (lub_ == nullptr) return;
  // A test may have called release, and the LUB must be held again before its fields are taken
  // apart.
  if (!holds_unit(*lub_)) {
    EXPECT_EQ(take(op::kDiscard), kSuccess);
  }
  LUB& lub = *lub_;
  detach_file_share(lub);
  zandor::release(lub.buffer_start);
  zandor::release(lub.file_name);
  zandor::release(lub.own_formatted_context);
  // The LUB is still used by end_statement and discard_unit below, so it must not keep pointers to
  // freed memory.
  lub.buffer_start = nullptr;
  lub.file_name = nullptr;
  lub.formatted_context = lub.own_formatted_context = nullptr;
  // Undoing a failed connection closes the handle itself.
  if (own_handle_ != host::kInvalidHandle && lub.handle == own_handle_) host::file_close(own_handle_);
  end_statement(lub);
  EXPECT_EQ(discard_unit(unit_), kSuccess);
}

void TestUnit::use_handle(host::Handle handle) {
  // The new handle stays the caller's to close: with own_handle_ invalid, the destructor leaves it
  // alone.
  if (own_handle_ != host::kInvalidHandle) host::file_close(own_handle_);
  own_handle_ = host::kInvalidHandle;
  lub_->handle = handle;
}

void TestUnit::begin_record() { begin_output_record(*lub_); }

void TestUnit::put(std::string_view bytes) {
  // Nothing checks the length here; the bytes must fit in what is left of the buffer after
  // `current`.
  std::memcpy(lub_->current, bytes.data(), bytes.size());
  lub_->current += bytes.size();
}

ConditionCode TestUnit::write_formatted(std::string_view bytes) {
  // Starting the record first sets the place where put stores the bytes; the writer then finds
  // their end from the advanced `current`.
  begin_record();
  put(bytes);
  return write_formatted_record(*lub_);
}

ConditionCode TestUnit::write_unformatted(std::string_view bytes) {
  begin_record();
  put(bytes);
  return write_unformatted_record(*lub_);
}

void TestUnit::release() {
  // The check makes a second release harmless, as the statement is ended only while the unit is
  // held.
  if (holds_unit(*lub_)) end_statement(*lub_);
}

ConditionCode TestUnit::take(std::uint8_t operation) {
  LUB* again = nullptr;
  ConditionCode taken = begin_statement(unit_, operation, nullptr, &again);
  if (taken == kSuccess) {
    // The other methods go on using lub_, so the table must give back the same LUB. A failure to
    // take the unit is only returned, which lets a test expect one.
    EXPECT_EQ(again, lub_);
  }
  return taken;
}

}  // namespace zandor::testing
