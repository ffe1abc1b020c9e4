// Raise I/O error: the end of every I/O statement that meets a condition.
// The condition goes back to the program (IOSTAT=, ERR=, END=, EOR=) or is
// reported; either way the unit is dealt with as the kind says.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;

enum class IoErrorKind : std::int32_t {
  kNone = 0,             // the caller has already released the unit
  kEndStatement = 1,     // end the statement on the unit
  kUndoConnection = 2,   // free what a failed connection set up, then end the statement
  kCloseUnit = 3,        // close the unit with the default disposition
};

// Raises `code` on the unit the calling thread holds.  Returns the IOSTAT
// value for compiled code: the IOSTAT code as a signed 16-bit number, -1
// (end of file taken by END=) or -2 (end of record taken by EOR=).  A
// reported severe condition ends the program.  Records the last-error record
// of the thread in every case.
std::int32_t raise_io_error(IoErrorKind kind, ConditionCode code, ConditionCode iostat_code, LUB& lub);

// A statement whose unit could not be taken (Begin statement failed): the
// condition goes back as the IOSTAT value when control-flag bit 0 (ERR= or
// IOSTAT=) is set, and is reported with the unit and the file name
// "unknown" otherwise.
std::int32_t begin_failed(ConditionCode failure, std::int32_t unit, std::uint32_t flags);

// Ends an open console line before a fault's report (set_fatal_line_ender),
// where locks are no longer waited for: a unit that another thread holds, or
// the faulting one, is passed by, and a unit that does not exist is not made.
void end_console_line_after_fault();

// Closing a unit belongs to CLOSE, which installs its close routine here;
// until then kind kCloseUnit only ends the statement.
using UnitCloser = void (*)(LUB& lub);
void set_unit_closer(UnitCloser closer);

}  // namespace zandor
