#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "diagnostics/io_error.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/diagnostics.h"
#include "runtime/lock_tables.h"
#include "tests/support/child_process.h"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using testing::TestUnit;
using testing::UnitConfig;

// Two units on one console file: unit 11 holds a prompt, written without
// advancing, that unit 12's statement has to show first.
UnitConfig console_unit(std::int32_t unit, const std::string& path) {
  UnitConfig config;
  config.unit = unit;
  config.path = path;
  config.name = "console";
  config.record_type = record_type::kStreamLf;
  config.carriage_control = carriage_control::kFortran;
  config.record_size = 139;
  return config;
}

void hold_prompt(TestUnit& owner, const std::string& record) {
  owner.begin_record();
  owner.put(record);
  owner.lub().attr2 |= attr2::kNoAdvance | attr2::kPositionAsis;
  owner.lub().file_share->record_pending = true;
  owner.lub().file_share->pending_owner = &owner.lub();
}

bool held(std::int32_t unit) { return lock_held_by_caller(unit_slots()[unit_slot_index(unit)].lock); }

TEST(PrepareForOperation, HeldPromptIsWrittenForTheNextStatement) {
  struct Case {
    std::uint8_t operation;
    bool by_owner;
    bool written;
  };
  const Case cases[] = {
      {op::kRead, false, true},        {op::kRead, true, true},         {op::kClose, false, true},
      {op::kSequentialFormattedWrite, false, true}, {op::kSequentialFormattedWrite, true, false},
      {op::kInquire, false, false},    {op::kDiscard, false, false},    {op::kLastErrorQuery, false, false},
  };
  for (const Case& c : cases) {
    std::string path = testing::temp_path("console.txt");
    TestUnit owner(console_unit(11, path));
    TestUnit other(console_unit(12, path));
    hold_prompt(owner, " Name? ");
    owner.release();
    other.release();
    TestUnit& next = c.by_owner ? owner : other;
    ASSERT_EQ(next.take(c.operation), kSuccess);
    FileShare& share = *owner.lub().file_share;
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
  std::string path = testing::temp_path("console.txt");
  TestUnit owner(console_unit(11, path));
  TestUnit other(console_unit(12, path));
  hold_prompt(owner, "+Again: ");
  owner.release();
  other.release();
  ASSERT_EQ(other.take(op::kRead), kSuccess);
  ASSERT_EQ(owner.take(op::kWrite), kSuccess);
  ASSERT_EQ(owner.write_formatted(" X"), kSuccess);
  EXPECT_EQ(owner.contents(), "Again: \nX\r");
}

TEST(PrepareForOperation, FailedWriteOfTheHeldRecordIsRaisedOnItsOwner) {
  std::string path = testing::temp_path("console.txt");
  UnitConfig owner_config = console_unit(11, "/dev/full");
  owner_config.keep_contents = true;
  owner_config.name = "shared-console";
  TestUnit owner(owner_config);
  UnitConfig other_config = console_unit(12, path);
  other_config.name = "shared-console";
  TestUnit other(other_config);
  hold_prompt(owner, " Name? ");
  owner.lub().attr1 |= attr1::kErrOrIostat;
  other.release();

  // The owner stays held by whoever holds it: this thread here.
  EXPECT_EQ(other.take(op::kRead), cond::kErrorDuringWrite);
  EXPECT_FALSE(held(12)) << "the statement that met the failure ended";
  EXPECT_TRUE(held(11));
  EXPECT_FALSE(owner.lub().file_share->record_pending);
  std::int32_t number = 0, system_error = 0, unit = 0;
  for_errsns(&number, &system_error, nullptr, &unit, nullptr);
  EXPECT_EQ(number, 38);
  EXPECT_EQ(system_error, 112);
  EXPECT_EQ(unit, 11);
}

TEST(PrepareForOperation, FailedHeldRecordWithoutIostatEndsTheProgram) {
  testing::ChildResult child = testing::run_in_child([] {
    UnitConfig owner_config = console_unit(11, "/dev/full");
    owner_config.keep_contents = true;
    owner_config.name = "console";
    TestUnit owner(owner_config);
    UnitConfig other_config = console_unit(12, testing::temp_path("console.txt"));
    other_config.name = "console";
    TestUnit other(other_config);
    hold_prompt(owner, " Name? ");
    owner.release();
    other.release();
    other.take(op::kRead);
  });
  EXPECT_EQ(child.exit_status, 38);
  EXPECT_EQ(child.standard_error,
            "zandor: No space left on device\r\n"
            "zandor: severe (38): error during write, unit 11, file console\r\n");
}

}  // namespace
}  // namespace zandor
