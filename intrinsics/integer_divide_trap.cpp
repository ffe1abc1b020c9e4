#include "intrinsics/integer_divide_trap.h"

#include "diagnostics/report.h"

namespace zandor::intrinsics {

void raise_integer_divide_by_zero() { signal_condition(cond::kExceptionIntegerDivideByZero, 0); }

}  // namespace zandor::intrinsics
