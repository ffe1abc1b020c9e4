// Prepare for operation: what every statement does first on an existing unit.
#include "io/statement/io_error.h"
#include "diagnostics/report.h"
#include "host/host.h"
#include "io/units/carriage_control.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/record_buffer.h"
#include "io/units/record_output.h"
#include "io/units/unit_table.h"

namespace zandor {

namespace {

constexpr char kModuleName[] = "for_lub_mgt";

void report_inconsistency(int line) {
  signal_condition(cond::kInternalConsistency, 2, kModuleName, line);
}

// Writes out the record that the pending owner holds on the shared file.  A
// failure is raised on the owner, and the statement being begun fails with
// the same condition.
ConditionCode write_held_record(FileShare& share) {
  LUB& owner = *share.pending_owner;
  if ((owner.attr2 & attr2::kNoAdvance) && owner.carriage_control == carriage_control::kFortran) {
    // The record stays open on its line: a blank becomes "$", "+" NUL.
    char& control = record_start(owner)[kFortranPrefix];
    if (control == ' ') control = '$';
    else if (control == '+') control = '\0';
    owner.attr2 &= ~attr2::kNoAdvance;
  }
  ConditionCode written = write_formatted_record(owner);
  share.record_pending = false;
  if (written) {
    // Raised without ending a statement: the owner may be held by another
    // thread, or be the unit being prepared, whose statement
    // begin_statement ends.
    raise_io_error(IoErrorKind::kNone, written, written, owner);
    return written;
  }
  ++owner.record_number;
  owner.attr2 &= ~attr2::kPositionAsis;
  return kSuccess;
}

}  // namespace

ConditionCode prepare_for_operation(LUB& lub, std::uint8_t operation) {
  OperationRule rule = operation_rule(operation);
  ConditionCode result = kSuccess;

  FileShare* share = lub.file_share;
  if (lub.formatted() && share != nullptr && share->record_pending && share->pending_owner != nullptr) {
    switch (rule.held) {
      case HeldRecordAction::kLeave: break;
      case HeldRecordAction::kWriteIfOther:
        if (share->pending_owner != &lub) result = write_held_record(*share);
        break;
      case HeldRecordAction::kWrite: result = write_held_record(*share); break;
      case HeldRecordAction::kInvalid: report_inconsistency(__LINE__); break;
    }
  }

  if (lub.attr3 & attr3::kConsolePerOperation) {
    switch (rule.console) {
      case ConsoleBinding::kNothing: break;
      case ConsoleBinding::kOutput:
        lub.handle = host::standard_handle(host::StandardHandle::kOutput);
        lub.device_code = device::kConsoleOutput;
        break;
      case ConsoleBinding::kInput:
        lub.handle = host::standard_handle(host::StandardHandle::kInput);
        lub.device_code = device::kConsoleInput;
        break;
      case ConsoleBinding::kRebind: lub.attr3 &= ~attr3::kConsolePerOperation; break;
      case ConsoleBinding::kInvalid: report_inconsistency(__LINE__); return kSuccess;
    }
  }
  return result;
}

}  // namespace zandor
