/*
 * Checks how raise_io_error settles a failed statement. If the unit's attribute bits say that the
 * statement takes the condition, a status is returned and the unit is let go; otherwise a report
 * goes to standard error and, for a severe condition, the process exits. Cases that may exit
 * therefore run in a child process. The failure is also kept in a last-error record, which the
 * tests read back through for_errsns and for__gerror.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "io/statement/io_error.h"
#include "diagnostics/last_error.h"
#include "host/host.h"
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

using testing::ChildResult;
using testing::run_in_child;
using testing::TestUnit;
using testing::UnitConfig;

constexpr ConditionCode kFileNotFound = severe(29);
constexpr ConditionCode kOpenFailure = severe(30);

// The unit number is left at the UnitConfig default, which the tests expect to be 10.
UnitConfig unit_10() {
  UnitConfig config;
  config.path = testing::temp_path("in.dat");
  return config;
}

// Tells whether the caller still holds the lock of the unit's slot. A statement that has ended
// must have released it.
bool held(std::int32_t unit) { return lock_held_by_caller(unit_slots()[unit_slot_index(unit)].lock); }

struct LastError {
  std::int32_t number, system_error, word3, unit, word5;
};
// Every field starts at -1, so an expected zero proves that the call stored it. The call also
// clears the record, so a second call in a row yields zeros.
LastError errsns() {
  LastError e{-1, -1, -1, -1, -1};
  for_errsns(&e.number, &e.system_error, &e.word3, &e.unit, &e.word5);
  return e;
}

TEST(RaiseIoError, ConditionGoesBackWhenTheStatementTakesIt) {
  struct Case {
    std::uint32_t attr1, attr2;
    ConditionCode code;
    std::int32_t result;
    bool end_taken;
  };
  using namespace attr1;
  // End of file gives -1 and end of record gives -2, even when IOSTAT= is present as well. On a
  // unit with the kUnitDefault7 bit, kEndTaken is set only in the row that also has kEndfileMark,
  // although both rows return -1.
  const Case cases[] = {
      {kErrOrIostat, 0, kFileNotFound, 29, false},
      {kEndSpecifier, 0, cond::kEndOfFileDuringRead, -1, true},
      {kEndSpecifier | kErrOrIostat, 0, cond::kEndOfFileDuringRead, -1, true},
      {kEndSpecifier, 0, cond::kTooManyRecords, -1, true},
      {kEndSpecifier, 0, cond::kEndOfFileEncountered, -1, true},
      {kEndSpecifier | kUnitDefault7, 0, cond::kEndOfFileDuringRead, -1, false},
      {kEndSpecifier | kUnitDefault7 | kEndfileMark, 0, cond::kEndOfFileDuringRead, -1, true},
      {0, attr2::kEorSpecifier, cond::kEndOfRecordDuringRead, -2, true},
      {kErrOrIostat, attr2::kEorSpecifier, cond::kEndOfRecordEncountered, -2, true},
      {0, attr2::kSuppressConversionErrors, cond::kOutputConversion, 63, false},
      {kErrOrIostat, 0, 0xC000FFFF, -1, false},  // the IOSTAT value is the signed low half
  };
  for (const Case& c : cases) {
    TestUnit unit(unit_10());
    LUB& lub = unit.lub();
    lub.attr1 |= c.attr1;
    lub.attr2 |= c.attr2;
    // The system error must move from the unit into the last-error record: 5 is read back through
    // errsns, while the unit's own field returns to 0.
    lub.last_system_error = 5;
    EXPECT_EQ(raise_io_error(IoErrorKind::kEndStatement, c.code, c.code, lub), c.result) << std::hex << c.code;
    EXPECT_EQ((lub.attr1 & attr1::kEndTaken) != 0, c.end_taken) << std::hex << c.code;
    EXPECT_EQ(lub.last_system_error, 0u);
    EXPECT_FALSE(held(10)) << "the statement ended";
    LastError e = errsns();
    EXPECT_EQ(e.number, static_cast<std::int32_t>(c.code & 0xFFFF));
    EXPECT_EQ(e.system_error, 5);
    EXPECT_EQ(e.unit, 10);
    EXPECT_EQ(e.word3, 0);
    EXPECT_EQ(e.word5, 0);
  }
}

TEST(RaiseIoError, ErrsnsClearsTheRecord) {
  {
    // The unit goes out of scope before the record is read, which shows that the number and unit
    // outlive it.
    TestUnit unit(unit_10());
    unit.lub().attr1 |= attr1::kErrOrIostat;
    EXPECT_EQ(raise_io_error(IoErrorKind::kEndStatement, kFileNotFound, kFileNotFound, unit.lub()), 29);
  }
  std::int16_t number = -1, unit = -1;
  // The 16-bit entry point accepts null for the values that the caller does not want.
  for_errsns_w(&number, nullptr, nullptr, &unit, nullptr);
  EXPECT_EQ(number, 29);
  EXPECT_EQ(unit, 10);
  LastError e = errsns();
  EXPECT_EQ(e.number, 0);
  EXPECT_EQ(e.unit, 0);
}

TEST(RaiseIoError, ReportedConditions) {
  // The path is computed once, outside the child, so that the unit's name and the expected text
  // agree.
  std::string path = testing::temp_path("in.dat");
  struct Case {
    std::uint32_t attr1;
    ConditionCode code;
    std::uint32_t system_error;
    bool named;
    std::string text;
    // Only the low eight bits of the condition number are compared: 268 & 0xFF is 12.
    int status;
  };
  const Case cases[] = {
      // IOSTAT= alone does not take an end of file.
      {attr1::kErrOrIostat, cond::kEndOfFileDuringRead, 0, true,
       "zandor: severe (24): end-of-file during read, unit 10, file " + path + "\r\n", 24},
      {attr1::kEndSpecifier, cond::kEndOfRecordDuringRead, 0, true,
       "zandor: severe (268): end of record during read, unit 10, file " + path + "\r\n", 268 & 0xFF},
      {0, kOpenFailure, 5, true,
       "zandor: " + testing::system_text(5, "Permission denied") + "\r\nzandor: severe (30): open failure, unit 10, file " + path + "\r\n", 30},
      {0, kFileNotFound, 0, false, "zandor: severe (29): file not found, unit 10, file \"Unknown\"\r\n", 29},
      // A warning is shown and the statement goes on.
      {0, cond::kOutputConversion, 0, true,
       "zandor: error (63): output conversion error, unit 10, file " + path + "\r\n", 0},
  };
  for (const Case& c : cases) {
    ChildResult child = run_in_child([&] {
      UnitConfig config = unit_10();
      config.path = path;
      TestUnit unit(config);
      LUB& lub = unit.lub();
      lub.attr1 |= c.attr1;
      lub.last_system_error = c.system_error;
      // A zero name length stands for a unit without a file name, and the report then says
      // "Unknown".
      if (!c.named) lub.name_length = 0;
      // This prints only if raise_io_error returns, so the 63 expected on standard output proves
      // that the statement went on after the warning.
      std::printf("%d", raise_io_error(IoErrorKind::kEndStatement, c.code, c.code, lub));
    });
    EXPECT_EQ(child.exit_status, c.status);
    EXPECT_EQ(child.standard_error, c.text);
    if (c.status == 0) {
      EXPECT_EQ(child.standard_output, "63");
    }
  }
}

TEST(RaiseIoError, OpenConsoleLineIsEndedBeforeTheReport) {
  ChildResult child = run_in_child([] {
    // Unit 0 left a prompt open on standard error.
    UnitConfig console;
    console.unit = 0;
    console.name = "console";
    TestUnit error_unit(console);
    error_unit.use_handle(host::standard_handle(host::StandardHandle::kError));
    // The failure is raised on unit 10, so the open line has to be noticed through the state of
    // unit 0, which shares standard error.
    error_unit.lub().file_share->line_open_without_cr = true;
    error_unit.release();
    TestUnit unit(unit_10());
    std::fputs("Prompt: ", stderr);
    // Flushing puts the prompt into the captured stream ahead of the report, so the order in the
    // comparison is fixed.
    std::fflush(stderr);
    raise_io_error(IoErrorKind::kEndStatement, kFileNotFound, kFileNotFound, unit.lub());
  });
  EXPECT_EQ(child.exit_status, 29);
  // The 30 characters cover the prompt, the added line end and the start of the report, and stop
  // before the message text.
  EXPECT_EQ(child.standard_error.substr(0, 30), "Prompt: \nzandor: severe (29): ");
}

// A record held on the console (a prompt) is given up by a failure other
// than a conversion error; a file keeps the record earlier statements held.
TEST(RaiseIoError, HeldRecordIsGivenUpOnlyOnTheConsole) {
  for (StructureKind structure : {StructureKind::kTerminal, StructureKind::kFormattedSequential}) {
    for (ConditionCode code : {kFileNotFound, cond::kOutputConversion}) {
      UnitConfig config = unit_10();
      config.structure = structure;
      TestUnit unit(config);
      LUB& lub = unit.lub();
      lub.attr1 |= attr1::kErrOrIostat;
      lub.file_share->record_pending = true;
      lub.file_share->read_pending = true;
      raise_io_error(IoErrorKind::kEndStatement, code, code, lub);
      bool conversion = code == cond::kOutputConversion;
      EXPECT_EQ(lub.file_share->record_pending, conversion || structure != StructureKind::kTerminal);
      // Unlike the pending record, a pending read does not depend on the structure: a file loses
      // it too unless the failure is a conversion error.
      EXPECT_EQ(lub.file_share->read_pending, conversion);
    }
  }
}

TEST(RaiseIoError, UndoConnectionLeavesTheUnitEmpty) {
  TestUnit unit(unit_10());
  LUB& lub = unit.lub();
  // The handle is saved first because undoing the connection zeroes the unit's copy, and the test
  // still has to ask whether it was closed.
  host::Handle handle = lub.handle;
  lub.attr1 |= attr1::kErrOrIostat;
  lub.record_number = 7;
  EXPECT_EQ(raise_io_error(IoErrorKind::kUndoConnection, kFileNotFound, kFileNotFound, lub), 29);
  EXPECT_FALSE(held(10));
  EXPECT_EQ(lub.unit, 10);
  EXPECT_EQ(lub.attr1, 0u);
  EXPECT_EQ(lub.buffer_start, nullptr);
  EXPECT_EQ(lub.file_name, nullptr);
  EXPECT_EQ(lub.file_share, nullptr);
  EXPECT_EQ(lub.handle, 0);
  EXPECT_EQ(lub.record_number, 0);
  EXPECT_FALSE(host::handle_valid(handle)) << "the handle was closed";
}

// This is a global because the close routine is installed as a plain function and has nowhere else
// to leave its result.
LUB* closed_unit = nullptr;
// Notes which unit it was given, then ends the statement, which is what releases the unit's lock.
void record_close(LUB& lub) {
  closed_unit = &lub;
  end_statement(lub);
}

TEST(RaiseIoError, CloseUnitGoesThroughTheCloseRoutine) {
  TestUnit unit(unit_10());
  unit.lub().attr1 |= attr1::kErrOrIostat;
  set_unit_closer(record_close);
  raise_io_error(IoErrorKind::kCloseUnit, kFileNotFound, kFileNotFound, unit.lub());
  // Uninstalling the routine sets up the second half of the test and keeps it from being called by
  // later tests.
  set_unit_closer(nullptr);
  EXPECT_EQ(closed_unit, &unit.lub());
  EXPECT_FALSE(held(10));
  // The first failure released the unit, so it has to be taken again before another one can be
  // raised on it.
  ASSERT_EQ(unit.take(op::kWrite), kSuccess);
  raise_io_error(IoErrorKind::kCloseUnit, kFileNotFound, kFileNotFound, unit.lub());
  EXPECT_FALSE(held(10)) << "without a close routine the statement ends";
}

TEST(RaiseIoError, UnknownKindIsAnInternalFailure) {
  ChildResult child = run_in_child([] {
    TestUnit unit(unit_10());
    unit.lub().attr1 |= attr1::kErrOrIostat;
    // IOSTAT= is set, yet the process exits with 8: an unknown kind is not handed back to the
    // statement as a status.
    raise_io_error(static_cast<IoErrorKind>(9), kFileNotFound, kFileNotFound, unit.lub());
  });
  EXPECT_EQ(child.exit_status, 8);
  // rfind from position 0 can match only at the start, so this compares the prefix and ignores
  // whatever follows.
  EXPECT_EQ(child.standard_error.rfind("zandor: severe (8): internal consistency check failure, file for_diags", 0),
            0u);
}

// The buffer is filled with question marks first, so bytes that the call leaves untouched show up
// in the comparison.
std::string gerror(qelvmdd_charlen length) {
  std::string text(static_cast<std::size_t>(length), '?');
  for__gerror(text.data(), length);
  return text;
}

TEST(LastError, GerrorGivesTheMessageOfTheLastError) {
  std::string path;
  {
    TestUnit unit(unit_10());
    path = unit.path();
    unit.lub().attr1 |= attr1::kErrOrIostat;
    raise_io_error(IoErrorKind::kEndStatement, kFileNotFound, kFileNotFound, unit.lub());
    std::string message = "file not found, unit 10, file " + path + "\r\n";
    std::string text = gerror(200);
    // The rest of a long buffer is filled with null characters, not with blanks as is usual in
    // Fortran.
    EXPECT_EQ(text, message + std::string(200 - message.size(), '\0'));
    EXPECT_EQ(gerror(9), "file not ");
  }
  // The unit has gone: its number stays in the message, its name does not.
  EXPECT_EQ(gerror(40).substr(0, 32), std::string("file not found, unit 10, file \r\n"));

  // With a system error in the record, the text is the system's message for it and not the
  // runtime's own wording for condition 38.
  store_last_error(severe(38), 112, 10);
  std::string full = testing::system_text(112, "No space left on device");
  // The min keeps the padding count from going below zero when the system's message is longer than
  // 30 characters.
  EXPECT_EQ(gerror(30), full.substr(0, 30) + std::string(30 - std::min<std::size_t>(full.size(), 30), '\0'));
  errsns();
  EXPECT_EQ(gerror(4), std::string(4, '\0'));
}

}  // namespace
}  // namespace zandor
