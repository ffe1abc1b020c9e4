// Raise I/O error: hands a condition of an I/O statement back to the program
// (IOSTAT=, ERR=, END=, EOR=) or reports it, and deals with the unit.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;

enum class IoErrorKind : std::int32_t {
  kNone = 0,            // the caller already released the unit
  kEndStatement = 1,    // end the statement on the unit
  kUndoConnection = 2,  // undo a failed connection, then end the statement
  kCloseUnit = 3,       // close the unit
};

// Returns the IOSTAT value: the number of `iostat_code`, -1 (end of file
// under END=) or -2 (end of record under EOR=); a reported severe condition
// does not return.
std::int32_t raise_io_error(IoErrorKind kind, ConditionCode code, ConditionCode iostat_code, LUB* lub);

}  // namespace zandor
