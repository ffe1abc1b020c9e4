// The integer divide-by-zero condition of the routines that divide in
// software (the 64-bit arithmetic and the FX/FXI MOD members), and the
// integer-overflow condition of the checked INTEGER(4) power.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor {

namespace intrinsics {

// Raises the condition that a hardware integer divide by zero would raise.
// There is no exception filter to route it through yet, so it is reported
// as the severe condition kExceptionIntegerDivideByZero ("Program Exception -
// integer divide by zero"), which ends the program through the exit
// handler.  Callers still return a defined value (0) after it, for the day
// a program's own handler lets execution go on.
void raise_integer_divide_by_zero();

// The same for integer overflow (kIntegerOverflow, "Program Exception -
// integer overflow"): the checked INTEGER(4) power raises it where a
// trapping multiply would.
void raise_integer_overflow();

}  // namespace intrinsics
}  // namespace zandor
