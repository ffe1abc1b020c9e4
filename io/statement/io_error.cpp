#include "io/statement/io_error.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "diagnostics/last_error.h"
#include "diagnostics/report.h"
#include "diagnostics/unit_message.h"
#include "host/host.h"
#include "io/transfer/formatted_context.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/record_output.h"
#include "io/units/unit_table.h"
#include "io/units/standard_units.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

constexpr char kModuleName[] = "for_diags";
constexpr char kUnknownName[] = "\"Unknown\"";
constexpr char kSystemErrorPrefix[] = "zandor";

// End of file and end of record are never handed back by IOSTAT= alone.
constexpr ConditionCode kEndOrEorCodes[] = {cond::kEndOfFileDuringRead, cond::kEndOfFileEncountered,
                                            cond::kEndOfRecordDuringRead, cond::kEndOfRecordEncountered};
constexpr ConditionCode kEndCodes[] = {cond::kEndOfFileDuringRead, cond::kTooManyRecords,
                                       cond::kEndOfFileEncountered};
constexpr ConditionCode kEorCodes[] = {cond::kEndOfRecordDuringRead, cond::kEndOfRecordEncountered};
constexpr std::int32_t kIostatEnd = -1;
constexpr std::int32_t kIostatEor = -2;


std::atomic<UnitCloser> unit_closer{nullptr};

template <std::size_t N>
bool listed(ConditionCode code, const ConditionCode (&codes)[N]) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

void copy_file_name(const LUB& lub, char (&name)[kFileNameLimit]) {
  if (lub.file_name == nullptr || lub.name_length == 0) {
    std::memcpy(name, kUnknownName, sizeof kUnknownName);
    return;
  }
  std::size_t length = std::min<std::size_t>(lub.name_length, kFileNameLimit - 1);
  std::memcpy(name, lub.file_name, length);
  name[length] = '\0';
}

// Ends the line that the console unit left open on standard error, if it
// did; returns whether it had one.
bool end_line_of(LUB& lub) {
  static const char kLineFeed = '\n';
  FileShare* share = lub.file_share;
  bool owed = (lub.attr1 & attr1::kConnected) && share != nullptr &&
              (share->line_open_after_cr || share->line_open_without_cr) &&
              lub.handle == host::standard_handle(host::StandardHandle::kError);
  if (!owed) return false;
  if (write_bytes(&lub, &kLineFeed, 1) < 0) report_system_error(kSystemErrorPrefix, host::last_error());
  share->line_open_after_cr = false;
  share->line_open_without_cr = false;
  return true;
}

// A line that a console unit left open on standard error is ended before
// the report, so that the message starts a line of its own.  The unit of the
// error is held already; the others are taken one at a time.
void end_console_line(LUB& own) {
  for (std::int32_t unit : kConsoleUnits) {
    LUB* lub = &own;
    bool taken = unit != own.unit;
    if (taken && begin_statement(unit, op::kInquire, nullptr, &lub) != kSuccess) continue;
    bool owed = end_line_of(*lub);
    if (taken) end_statement(*lub);
    if (owed) return;
  }
}


// Frees what a failed connection set up and leaves the unit not connected;
// the unit number and the statement stay.
void undo_connection(LUB& lub) {
  release_formatted_context(lub);
  release(lub.buffer_start);
  release(lub.file_name);
  if (lub.handle != 0 && lub.handle != host::kInvalidHandle) host::file_close(lub.handle);
  detach_file_share(lub);
  std::int32_t unit = lub.unit;
  IoStatementBlock* statement = lub.statement;
  static_cast<LubFields&>(lub) = LubFields{};
  lub.unit = unit;
  lub.statement = statement;
}

void apply_kind(IoErrorKind kind, LUB& lub) {
  switch (kind) {
    case IoErrorKind::kNone: return;
    case IoErrorKind::kEndStatement: end_statement(lub); return;
    case IoErrorKind::kUndoConnection:
      undo_connection(lub);
      end_statement(lub);
      return;
    case IoErrorKind::kCloseUnit:
      if (UnitCloser closer = unit_closer.load()) closer(lub);
      else end_statement(lub);
      return;
  }
  signal_condition(cond::kInternalConsistency, 2, kModuleName, __LINE__);
}

}  // namespace

void end_console_line_after_fault() {
  for (std::int32_t unit : kConsoleUnits) {
    LUB* lub = nullptr;
    if (!unit_exists(unit) || begin_statement(unit, op::kInquire, nullptr, &lub) != kSuccess) continue;
    bool owed = end_line_of(*lub);
    end_statement(*lub);
    if (owed) return;
  }
}

void set_unit_closer(UnitCloser closer) { unit_closer.store(closer); }

std::int32_t begin_failed(ConditionCode failure, std::int32_t unit, std::uint32_t flags) {
  constexpr std::uint32_t kIostatFlag = 1;
  if (!(flags & kIostatFlag)) signal_condition(failure, 2, unit, "unknown");
  return number_of(failure);
}

std::int32_t raise_io_error(IoErrorKind kind, ConditionCode code, ConditionCode iostat_code, LUB& lub) {
  // The unit may be gone after the kind is applied: keep what the message needs.
  char name[kFileNameLimit];
  copy_file_name(lub, name);
  std::int32_t unit = lub.unit;
  char detail[StatementState::kDetailSize];
  std::size_t detail_length = static_cast<std::size_t>(lub.statement_state.detail_length);
  if (detail_length > sizeof detail) detail_length = sizeof detail;
  std::memcpy(detail, lub.statement_state.detail, detail_length);
  lub.statement_state.detail_length = 0;  // it belongs to this condition only

  if (lub.formatted() && code != cond::kOutputConversion && lub.file_share != nullptr) {
    // A prompt held on the console is given up; a file keeps the record that
    // earlier statements left held.
    if (lub.structure == StructureKind::kTerminal) lub.file_share->record_pending = false;
    lub.file_share->read_pending = false;
  }
  store_last_error(iostat_code, lub.last_system_error, unit);

  // The IOSTAT value decides between an error and an end condition: a
  // WRITE that meets no internal record has the end-of-file message but is
  // an error (67).
  std::int32_t result = static_cast<std::int16_t>(iostat_code & 0xFFFFU);
  bool handed_back = ((lub.attr1 & attr1::kErrOrIostat) && !listed(iostat_code, kEndOrEorCodes)) ||
                     (code == cond::kOutputConversion && (lub.attr2 & attr2::kSuppressConversionErrors));
  bool end_or_eor = false;
  if (!handed_back) {
    if ((lub.attr1 & attr1::kEndSpecifier) && listed(iostat_code, kEndCodes)) {
      result = kIostatEnd;
      end_or_eor = true;
    } else if ((lub.attr2 & attr2::kEorSpecifier) && listed(iostat_code, kEorCodes)) {
      result = kIostatEor;
      end_or_eor = true;
    }
  }
  if (end_or_eor && !(!(lub.attr1 & attr1::kEndfileMark) && (lub.attr1 & attr1::kUnitDefault7)))
    lub.attr1 |= attr1::kEndTaken;
  std::uint32_t system_error = lub.last_system_error;
  lub.last_system_error = 0;

  bool reported = !handed_back && !end_or_eor;
  if (reported) {
    end_console_line(lub);
    if (system_error != 0) report_system_error(kSystemErrorPrefix, system_error);
  }
  apply_kind(kind, lub);
  if (reported) signal_unit_condition(code, unit, name, detail, detail_length);
  return result;
}

}  // namespace zandor
