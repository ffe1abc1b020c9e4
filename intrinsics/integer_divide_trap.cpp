/*
 * Raises the two integer arithmetic faults as host exceptions; the calls differ only in the
 * exception code passed.
 */
#include "intrinsics/integer_divide_trap.h"

#include "host/faults.h"

namespace zandor::intrinsics {

void raise_integer_divide_by_zero() {
  host::raise_exception(host::exception_code::kIntegerDivideByZero, 0, 0, nullptr);
}

void raise_integer_overflow() { host::raise_exception(host::exception_code::kIntegerOverflow, 0, 0, nullptr); }

}  // namespace zandor::intrinsics
