// The integer divide-by-zero condition of the routines that divide in
// software (the 64-bit arithmetic and the FX/FXI MOD members).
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

}  // namespace intrinsics
}  // namespace zandor
