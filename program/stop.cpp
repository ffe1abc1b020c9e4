// STOP and EXIT.
#include <cstdlib>

#include "io/statement/io_error.h"
#include "diagnostics/report.h"
#include "io/transfer/formatted_records.h"
#include "io/units/implicit_open.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/runtime.h"
#include "program/exit_handler.h"
#include "runtime/spin_lock.h"

namespace zandor {

namespace {

constexpr char kStopMessage[] = "Stop - Program terminated.";
constexpr char kReturnCode[] = "Return code ";
constexpr std::uint32_t kReturnFailures = 0x1;
constexpr std::uint32_t kMessageForm = 0x8000000;
constexpr std::uint32_t kOpenFlagsGiven = 0x80000000;

SpinLock stop_gate;
// Read and written only between the acquire and release of stop_gate.
bool stop_in_progress = false;

// Does not return. stop_in_progress stays true when the gate is released, so a thread that was
// waiting there takes the _Exit branch instead of running the exit handler a second time.
[[noreturn]] void finish(std::uint32_t status) {
  run_exit_handler();
  spin_release(stop_gate);
  std::exit(static_cast<int>(status));
}

// Writes the STOP line as one record of the unit; 0 or the failure's IOSTAT
// value when the caller asked for failures back.
std::int32_t write_stop_line(std::int32_t unit, const char* prefix, std::size_t prefix_length, const char* text,
                             std::size_t length, std::uint32_t flags, std::uint32_t open_flags) {
  LUB* found = nullptr;
  if (ConditionCode failure = begin_statement(unit, op::kStop, nullptr, &found))
    return begin_failed(failure, unit, flags);
  LUB& lub = *found;
  // Set or cleared on each call, because the LUB outlives the statement and may still carry the
  // bit from an earlier one.
  lub.attr1 = (flags & kReturnFailures) ? lub.attr1 | attr1::kErrOrIostat : lub.attr1 & ~attr1::kErrOrIostat;
  if (!(lub.attr1 & attr1::kConnected)) {
    ImplicitOpen how;
    how.formatted = true;
    how.flags = flags;
    // open_flags counts only when the caller marks it as given; otherwise the implicit open gets
    // 0.
    how.extension = (flags & kOpenFlagsGiven) ? open_flags : 0;
    if (ConditionCode failure = open_implicitly(lub, how))
      return raise_io_error(IoErrorKind::kUndoConnection, failure, failure, lub);
  }
  // Refused before anything is written, so no part of the STOP line reaches such a unit.
  if (lub.record_type == record_type::kSegmented) {
    ConditionCode failure = cond::kInconsistentRecordType;
    return raise_io_error(IoErrorKind::kEndStatement, failure, failure, lub);
  }
  if (ConditionCode failure = write_text_record(lub, prefix, prefix_length, text, length))
    return raise_io_error(IoErrorKind::kEndStatement, failure, failure, lub);
  // Reached only on success; the failure paths above leave through raise_io_error, whose kind
  // argument says how the statement is wound up.
  end_statement(lub);
  return 0;
}

}  // namespace

}  // namespace zandor

using namespace zandor;

int32_t for_stop_core(const char* text, qelvmdd_charlen length, uint32_t flags, int32_t code, int32_t code_given,
                      uint32_t open_flags) {
  spin_acquire(stop_gate);
  if (stop_in_progress) {
    spin_release(stop_gate);
    std::_Exit(0);
  }
  stop_in_progress = true;
  // Only code_given 1 makes the code the exit status. The prefix below needs just a nonzero
  // code_given, so 2 in the message form prints "Return code " and still ends with status 0.
  std::uint32_t status = code_given == 1 ? static_cast<std::uint32_t>(code) : 0;
  std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
  bool message_form = flags & kMessageForm;
  if (size == 0 && !message_form) finish(0);

  // The whole text, after "Return code " in the message form with a code.
  bool prefixed = message_form && code_given != 0;
  const char* prefix = prefixed ? kReturnCode : "";
  std::size_t prefix_length = prefixed ? sizeof kReturnCode - 1 : 0;
  if (message_form && size == 0) {
    text = kStopMessage;
    size = sizeof kStopMessage - 1;
  }
  // The message form writes to unit 6, the plain form to unit 0.
  std::int32_t unit = message_form ? 6 : 0;
  std::int32_t failed = write_stop_line(unit, prefix, prefix_length, text, size, flags, open_flags);
  // The program goes on only when the caller asked for failures, so the flag and the gate are both
  // undone to let a later STOP work. Without that request a failed write still ends the program
  // with the chosen status.
  if (failed != 0 && (flags & kReturnFailures)) {
    stop_in_progress = false;
    spin_release(stop_gate);
    return failed;
  }
  finish(status);
}

// With no flags the text goes to unit 0 and the exit status is 0; empty text ends the program
// without writing a line.
void for_stop(const char* text, qelvmdd_charlen length) { for_stop_core(text, length, 0, 0, 0, 0); }

// Writes no line and does not take stop_gate. A null status exits with 0.
void for_exit(const int32_t* status) {
  run_exit_handler();
  std::exit(status != nullptr ? *status : 0);
}
