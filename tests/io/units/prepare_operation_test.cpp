/*
 * Checks what starting a statement on one unit does to an unfinished record still held by another
 * unit on the same console. HeldPrompt builds that state by hand: the owner buffers a prompt, and
 * the file share is marked as having a pending record that belongs to it. The tests then call
 * take() with an operation code and look at the owner's file, the share's flags and the locks.
 * Both outcomes of a failing write are covered: a condition code returned to the caller, and the
 * end of the program, which needs a child process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "io/statement/io_error.h"
#include "io/units/connection.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/diagnostics.h"
#include "runtime/lock_tables.h"
#include "tests/support/child_process.h"
#include "tests/support/unit_fixture.h"
#include "tests/support/system_text.h"

namespace zandor {
namespace {

using testing::TestUnit;
using testing::UnitConfig;

// Two units on one console: the owner (unit 11) holds a prompt written
// without advancing, which the next statement on either unit shows first.
UnitConfig console_unit(std::int32_t unit, const std::string& path) {
  UnitConfig config;
  config.unit = unit;
  config.path = path;
  // True only for paths that begin with "/dev/", so "/dev/full" counts and a temporary file does
  // not.
  config.keep_contents = path.rfind("/dev/", 0) == 0;
  config.name = "console";
  config.record_type = record_type::kStreamLf;
  config.carriage_control = carriage_control::kFortran;
  config.record_size = 139;
  return config;
}

struct HeldPrompt {
  // The two units have different paths but the same name, "console". Prompt text therefore shows
  // up in the owner's file even when unit 12 triggers the write.
  HeldPrompt(const std::string& owner_path, const std::string& prompt, bool release_owner = true)
      : owner(console_unit(11, owner_path)), other(console_unit(12, testing::temp_path("other.txt"))) {
    owner.begin_record();
    owner.put(prompt);
    owner.lub().attr2 |= attr2::kNoAdvance | attr2::kPositionAsis;
    share().record_pending = true;
    share().pending_owner = &owner.lub();
    // Passing false leaves unit 11 locked by the calling thread, so a test can check that the lock
    // survives a failure.
    if (release_owner) owner.release();
    other.release();
  }
  FileShare& share() { return *owner.lub().file_share; }
  TestUnit owner, other;
};

bool held(std::int32_t unit) { return lock_held_by_caller(unit_slots()[unit_slot_index(unit)].lock); }

TEST(PrepareForOperation, HeldPromptIsWrittenForTheNextStatement) {
  struct Case {
    std::uint8_t operation;
    bool by_owner;
    bool written;
  };
  // A write by the owner itself leaves the record pending, as do the inquire, discard and
  // last-error operations; the same write from unit 12 forces it out.
  const Case cases[] = {
      {op::kRead, false, true},        {op::kRead, true, true},         {op::kClose, false, true},
      {op::kSequentialFormattedWrite, false, true}, {op::kSequentialFormattedWrite, true, false},
      {op::kInquire, false, false},    {op::kDiscard, false, false},    {op::kLastErrorQuery, false, false},
  };
  for (const Case& c : cases) {
    HeldPrompt units(testing::temp_path("console.txt"), " Name? ");
    TestUnit& owner = units.owner;
    ASSERT_EQ((c.by_owner ? owner : units.other).take(c.operation), kSuccess);
    FileShare& share = units.share();
    EXPECT_EQ(owner.contents(), c.written ? "Name? " : "") << int(c.operation);
    EXPECT_EQ(share.record_pending, !c.written);
    if (c.written) {
      // A blank control character became "$": the prompt stays open.
      EXPECT_TRUE(share.line_open_without_cr);
      EXPECT_EQ(owner.lub().record_number, 2);
      EXPECT_FALSE(owner.lub().attr2 & (attr2::kNoAdvance | attr2::kPositionAsis));
    }
    share.record_pending = false;
  }
}

TEST(PrepareForOperation, OverprintPromptEndsWithoutCarriageReturn) {
  HeldPrompt units(testing::temp_path("console.txt"), "+Again: ");
  ASSERT_EQ(units.other.take(op::kRead), kSuccess);
  ASSERT_EQ(units.owner.take(op::kWrite), kSuccess);
  ASSERT_EQ(units.owner.write_formatted(" X"), kSuccess);
  // The "+" is consumed as carriage control, giving "Again: " with nothing after it; " X" then
  // adds a line feed, the text and a carriage return.
  EXPECT_EQ(units.owner.contents(), "Again: \nX\r");
}

TEST(PrepareForOperation, FailedWriteOfTheHeldRecordIsRaisedOnItsOwner) {
  // The owner stays held by whoever holds it: this thread here.
  HeldPrompt units("/dev/full", " Name? ", false);
  // With this bit set the failure comes back as a condition code; the next test leaves it clear
  // and the process exits with status 38.
  units.owner.lub().attr1 |= attr1::kErrOrIostat;
  EXPECT_EQ(units.other.take(op::kRead), cond::kErrorDuringWrite);
  EXPECT_FALSE(held(12)) << "the statement that met the failure ended";
  EXPECT_TRUE(held(11));
  EXPECT_FALSE(units.share().record_pending);
  std::int32_t number = 0, system_error = 0, unit = 0;
  for_errsns(&number, &system_error, nullptr, &unit, nullptr);
  EXPECT_EQ(number, 38);
  EXPECT_EQ(system_error, 112);
  // The error is recorded against unit 11, which owned the record, although unit 12's read met it.
  EXPECT_EQ(unit, 11);
}

TEST(PrepareForOperation, FailedHeldRecordWithoutIostatEndsTheProgram) {
  testing::ChildResult child = testing::run_in_child([] {
    // Earlier tests in this process may have opened units, which would make
    // the exit handler close unit 11 and report its held record once more.
    take_units_opened();
    HeldPrompt units("/dev/full", " Name? ");
    units.other.take(op::kRead);
  });
  EXPECT_EQ(child.exit_status, 38);
  EXPECT_EQ(child.standard_error,
            "zandor: " + testing::system_text(112, "No space left on device") + "\r\n"
            "zandor: severe (38): error during write, unit 11, file console\r\n");
}

}  // namespace
}  // namespace zandor
