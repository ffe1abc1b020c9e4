/*
 * Ends a unit's connection and carries out what is to become of its file. close_file() does the
 * work in a fixed order: owed line, shared file state, disposition bits, handle, disposition,
 * memory. The attribute bits carry the disposition from OPEN or CLOSE to the step that submits,
 * prints or deletes. Most failures are remembered while the later steps go on, so a result can
 * come from any of them. close_and_discard() and close_unit() wrap this for callers that use the
 * OPEN disposition, and differ in who reports the failure.
 */
#include "io/units/close_unit.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "io/statement/io_error.h"
#include "host/host.h"
#include "io/transfer/formatted_context.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/record_input.h"
#include "io/units/record_output.h"
#include "io/units/unit_table.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

constexpr char kPrintDeviceVariable[] = "FOR_DEFAULT_PRINT_DEVICE";
constexpr char kDefaultPrintDevice[] = "PRN";

// Takes the host's error at once, before the closing steps that follow can make another host call
// and replace it.
ConditionCode system_failure(LUB& lub) {
  lub.last_system_error = host::last_error();
  return cond::kCloseError;
}

// Compares handle values, so it also recognises a standard handle that reached the unit by another
// route than its number.
bool standard_handle(host::Handle handle) {
  return handle == host::standard_handle(host::StandardHandle::kInput) ||
         handle == host::standard_handle(host::StandardHandle::kOutput) ||
         handle == host::standard_handle(host::StandardHandle::kError);
}

// SUBMIT runs the file as a program and does not wait for it; with DELETE
// the file goes when that program has finished.  The name travels as an
// argument, never inside command text.
ConditionCode submit(LUB& lub) {
  bool delete_after = lub.attr1 & attr1::kDisposeDelete;
  // The host deletes the file after the program ends. With the bit left set, apply_dispositions()
  // would delete it right away, while the program may still need it.
  if (delete_after) lub.attr1 &= ~attr1::kDisposeDelete;
  if (!host::submit_file(lub.file_name, delete_after)) return system_failure(lub);
  return kSuccess;
}

// PRINT copies the file to the print device and waits for the copy.
ConditionCode print(LUB& lub) {
  const char* device = host::env_get(kPrintDeviceVariable);
  // A variable that is set but empty counts as not set.
  const char* name = device != nullptr && device[0] != '\0' ? device : kDefaultPrintDevice;
  int status = 0;
  bool started = host::print_file(lub.file_name, name, &status);
  if (started && status == 0) return kSuccess;
  // A copy that ran and gave a nonzero status is recorded under the fixed code 31; only one that
  // did not start takes the host's last error.
  lub.last_system_error = started ? 31 : host::last_error();
  if (lub.attr1 & attr1::kDisposeDelete) {
    // A file that could not be printed is kept: dropping the bit cancels the deletion that
    // apply_dispositions() would do next, and the condition says that the disposition was changed.
    lub.attr1 &= ~attr1::kDisposeDelete;
    return cond::kDispositionModified;
  }
  return cond::kCloseError;
}

// Deletion comes last because submit() and print() may clear its bit. A later failure replaces an
// earlier one. Without a file name there is nothing to act on.
ConditionCode apply_dispositions(LUB& lub) {
  ConditionCode result = kSuccess;
  if (lub.file_name == nullptr) return result;
  if (lub.attr1 & attr1::kDisposeSubmit) {
    if (ConditionCode failure = submit(lub)) result = failure;
  }
  if (lub.attr1 & attr1::kDisposePrint) {
    if (ConditionCode failure = print(lub)) result = failure;
  }
  // A device is never deleted, whatever its disposition says.
  if ((lub.attr1 & attr1::kDisposeDelete) && !(lub.attr1 & attr1::kScratch) && lub.device_code == device::kFile) {
    if (!host::file_delete(lub.file_name)) result = system_failure(lub);
  }
  return result;
}

// Replaces the OPEN disposition with the one CLOSE gives.
ConditionCode set_disposition(LUB& lub, Disposition disposition, bool* stop) {
  *stop = false;
  if (disposition == Disposition::kNotGiven) return kSuccess;
  // Cleared before the checks, so a refused disposition leaves none of the OPEN bits behind: a
  // refused DELETE ends with the file kept.
  lub.attr1 &= ~(attr1::kDisposeDelete | attr1::kDisposePrint | attr1::kDisposeSubmit);
  bool scratch = lub.attr1 & attr1::kScratch;
  bool read_only = lub.attr2 & attr2::kReadOnlyRetry;
  switch (disposition) {
    case Disposition::kKeep: return scratch ? cond::kInconsistentOpenParameters : kSuccess;
    case Disposition::kDelete:
      if (read_only) return cond::kInconsistentOpenParameters;
      lub.attr1 |= attr1::kDisposeDelete;
      return kSuccess;
    case Disposition::kPrint:
    case Disposition::kSubmit:
      if (scratch) return cond::kInconsistentOpenParameters;
      lub.attr1 |= disposition == Disposition::kPrint ? attr1::kDisposePrint : attr1::kDisposeSubmit;
      return kSuccess;
    case Disposition::kPrintDelete:
    case Disposition::kSubmitDelete:
      if (scratch) return cond::kInconsistentOpenParameters;
      lub.attr1 |= disposition == Disposition::kPrintDelete ? attr1::kDisposePrint : attr1::kDisposeSubmit;
      // On a read-only unit PRINT/DELETE still prints. Only the deletion is dropped, and the
      // condition returned reports that.
      if (!read_only) lub.attr1 |= attr1::kDisposeDelete;
      return read_only ? cond::kInconsistentOpenParameters : kSuccess;
    // `stop` separates a code that means nothing from a disposition that merely conflicts with the
    // unit; after a conflict the close goes on.
    default: *stop = true; return cond::kInvalidArgument;
  }
}

// A line owed on the console (the last record ended with a bare carriage
// return, or with no terminator) is ended before the unit goes.
ConditionCode end_owed_line(LUB& lub) {
  FileShare* share = lub.file_share;
  if (share == nullptr || lub.carriage_control != carriage_control::kFortran) return kSuccess;
  if (!share->line_open_after_cr && !share->line_open_without_cr) return kSuccess;
  // Cleared before the write, so a failed write is not tried again by another unit that shares the
  // file.
  share->line_open_after_cr = share->line_open_without_cr = false;
  // Units can share one file, so the line end goes out through the unit that wrote the open line,
  // which need not be the one closing.
  LUB* writer = share->last_writer != nullptr ? share->last_writer : &lub;
  if (write_bytes(writer, "\n", 1) == kWriteFailed) return system_failure(lub);
  return kSuccess;
}

// A standard handle is left open, because it belongs to the process and not to the unit. Any other
// handle is closed and its field made invalid even if the close fails, so a second call returns at
// the first test.
ConditionCode close_handle(LUB& lub) {
  if (!(lub.attr1 & attr1::kConnected) || lub.handle == host::kInvalidHandle) return kSuccess;
  if (standard_handle(lub.handle)) {
    // Input read ahead from standard input goes back to the file, so that the
    // next reader starts right after the last line this program took.
    bool input = lub.handle == host::standard_handle(host::StandardHandle::kInput);
    std::int64_t unconsumed = unconsumed_input(lub);
    if (input && unconsumed > 0 && !host::is_character_device(lub.handle)) {
      // The seek is relative and backwards: with 300 bytes read but not taken it moves by -300. A
      // character device is skipped, as it has no position to go back to.
      if (!host::file_seek(lub.handle, -unconsumed, host::SeekFrom::kCurrent, nullptr))
        return system_failure(lub);
    }
    lub.read_ahead_count = 0;
    return kSuccess;
  }
  ConditionCode result = kSuccess;
  // Both steps are tried whatever the first one gives, and a failed close replaces the result of a
  // failed write.
  if (write_bytes(&lub, nullptr, 0) == kWriteFailed) result = system_failure(lub);
  if (!host::file_close(lub.handle)) result = system_failure(lub);
  lub.handle = host::kInvalidHandle;
  return result;
}

void free_connection(LUB& lub) {
  release(lub.file_name);
  lub.file_name = nullptr;
  lub.name_length = 0;
  release(lub.buffer_start);
  // These pointers go to null together with the buffer, so that none of them outlives the memory.
  lub.buffer_start = lub.current = lub.held_end = lub.record_limit = lub.record_data = lub.high_water = nullptr;
  lub.buffer_allocation = 0;
  release_formatted_context(lub);
}

}  // namespace

// The order matters. The owed line needs the open handle and the file share. The dispositions need
// the file closed, and they need the name that free_connection() releases.
ConditionCode close_file(LUB& lub, Disposition disposition) {
  ConditionCode result = kSuccess;
  lub.attr2 &= ~attr2::kPadYes;
  lub.attr3 &= ~attr3::kUnformattedRecordOpen;
  if (ConditionCode failure = end_owed_line(lub)) result = failure;
  if (lub.formatted() && lub.file_share != nullptr) {
    lub.file_share->record_pending = false;
    lub.file_share->read_pending = false;
    // The share can live on with other units, so it must not keep a pointer to this one.
    if (lub.file_share->pending_owner == &lub) lub.file_share->pending_owner = nullptr;
    if (lub.file_share->last_writer == &lub) lub.file_share->last_writer = nullptr;
    detach_file_share(lub);
  }
  bool stop = false;
  if (ConditionCode failure = set_disposition(lub, disposition, &stop)) {
    result = failure;
    if (stop) return result;
  }
  if (ConditionCode failure = close_handle(lub)) result = failure;
  if (ConditionCode failure = apply_dispositions(lub)) result = failure;
  free_connection(lub);
  // The unit's number and attributes stay readable here, for the caller to report a failure before
  // it discards the unit.
  if (lub.attr2 & attr2::kDiscardAfterClose) {
    lub.attr1 &= ~attr1::kConnected;
    return result;
  }
  // Emptied for a new connection: everything but the unit and its statement.
  std::int32_t unit = lub.unit;
  IoStatementBlock* statement = lub.statement;
  // Assigns through the base type, so the LubFields part is reset and anything LUB adds to it
  // stays.
  static_cast<LubFields&>(lub) = LubFields{};
  lub.unit = unit;
  lub.statement = statement;
  return result;
}

ConditionCode close_and_discard(LUB& lub, char* name, std::size_t name_size) {
  // Copied first because close_file() releases the name. A longer name is cut to fit and still
  // ends with a null.
  std::snprintf(name, name_size, "%s", lub.file_name != nullptr ? lub.file_name : "\"Unknown\"");
  // Read before the close, since the unit must not be touched after discard_unit().
  std::int32_t unit = lub.unit;
  lub.attr2 |= attr2::kDiscardAfterClose;
  ConditionCode failure = close_file(lub, Disposition::kNotGiven);
  discard_unit(unit);
  return failure;
}

std::int32_t close_unit(LUB& lub, bool discard) {
  if (discard) lub.attr2 |= attr2::kDiscardAfterClose;
  ConditionCode failure = close_file(lub, Disposition::kNotGiven);
  if (!discard) {
    if (failure) return raise_io_error(IoErrorKind::kEndStatement, failure, failure, lub);
    return 0;
  }
  std::int32_t unit = lub.unit;
  if (failure) {
    // Reported with the unit still held; then it goes all the same.
    std::int32_t result = raise_io_error(IoErrorKind::kNone, failure, failure, lub);
    discard_unit(unit);
    return result;
  }
  // With the unit gone there is nothing to raise the error against, so the number of the condition
  // is returned directly.
  if (ConditionCode discarded = discard_unit(unit)) return number_of(discarded);
  return 0;
}

}  // namespace zandor
