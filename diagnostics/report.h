// Reporting a condition: the message line on standard error (or the log
// file) and, for a severe condition, the end of the program.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

// Reports a catalog condition whose text inserts take the `count` arguments
// that follow (for the I/O messages: the unit number as int and the file
// name as const char*).  Returns unless the condition is severe, which ends
// the program with the full code as exit status.
void signal_condition(ConditionCode code, int count, ...);
void signal_condition_v(ConditionCode code, int count, va_list arguments);

}  // namespace zandor
