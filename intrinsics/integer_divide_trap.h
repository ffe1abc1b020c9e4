// The integer divide-by-zero condition of the routines that divide in
// software (the 64-bit arithmetic and the FX/FXI MOD members), and the
// integer-overflow condition of the checked INTEGER(4) power.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor {

namespace intrinsics {

// Raises the exception a hardware integer divide by zero would raise
// (0xC0000094): the exception filter reports "Program Exception - integer
// divide by zero" and the program ends through the exit handler.  Callers
// still return a defined value (0) after it, for a handler that lets
// execution go on.
void raise_integer_divide_by_zero();

// The same for integer overflow (0xC0000095, "Program Exception - integer
// overflow"): the checked INTEGER(4) power raises it where a trapping
// multiply would.
void raise_integer_overflow();

}  // namespace intrinsics
}  // namespace zandor
