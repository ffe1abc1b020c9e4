// The intrinsic-procedure entries, the FX and FXI sets: the entries that
// compiled code passes when a program hands an intrinsic function to another
// procedure as an actual argument.  Both sets have the same members; each
// entry takes its arguments by reference and calls the one implementation
// of its function.
//
// ZANDOR_FX_ENTRIES is the one table of the two sets.  Each row
//   X(name, result, argument, arity, fx_operation, fxi_operation)
// gives the entries FX<name> and FXI<name>: `arity` (1 to 3) arguments of
// type `argument` by reference, the result fx_operation (or fxi_operation)
// of their values, as `result`.  The public header qelvmdd/fx_entries.h
// declares every entry; fx_entries.cpp defines them from this table, and
// the compiler refuses a definition whose types differ from its declaration.
#pragma once

#include <cstdint>

#include "intrinsics/bit_operations.h"
#include "intrinsics/integer_arithmetic.h"

namespace zandor::intrinsics::fx {

// The integer members' own operations, where they are not those of the bit
// intrinsics or of the integer arithmetic (whose conversions of reals take
// the real kind from the argument).
template <class T>
constexpr T btest(T value, T position) {
  return logical<T>(test_bit(value, position));
}
template <class T>
constexpr T iand(T a, T b) {
  return static_cast<T>(a & b);
}
template <class T>
constexpr T ior(T a, T b) {
  return static_cast<T>(a | b);
}
template <class T>
constexpr T ieor(T a, T b) {
  return static_cast<T>(a ^ b);
}
template <class T>
constexpr T inot(T a) {
  return static_cast<T>(~a);
}

}  // namespace zandor::intrinsics::fx

// An integer member in sizes 2, 4 and 8: the rows <name>2, <name>4 and
// <name>8, the operation instantiated for INTEGER(2), (4) and (8), its
// arguments of that kind (`integer`) or REAL(4) or REAL(8) (`real4`,
// `real8`).  The FX and FXI forms of an integer member are the same.
#define ZANDOR_FX_ARGUMENT_integer(kind) kind
#define ZANDOR_FX_ARGUMENT_real4(kind) float
#define ZANDOR_FX_ARGUMENT_real8(kind) double
#define ZANDOR_FX_INTEGER_ROW(X, name, kind, arity, argument, operation) \
  X(name, kind, ZANDOR_FX_ARGUMENT_##argument(kind), arity, operation<kind>, operation<kind>)
#define ZANDOR_FX_INTEGER(X, name, arity, argument, operation)                 \
  ZANDOR_FX_INTEGER_ROW(X, name##2, std::int16_t, arity, argument, operation) \
  ZANDOR_FX_INTEGER_ROW(X, name##4, std::int32_t, arity, argument, operation) \
  ZANDOR_FX_INTEGER_ROW(X, name##8, std::int64_t, arity, argument, operation)

// The table.  Members of other kinds (real, complex) are rows of their own:
// X(name, result, argument, arity, fx_operation, fxi_operation).
#define ZANDOR_FX_ENTRIES(X)                                                      \
  ZANDOR_FX_INTEGER(X, BTEST, 2, integer, zandor::intrinsics::fx::btest)          \
  ZANDOR_FX_INTEGER(X, IABS, 1, integer, zandor::intrinsics::absolute)            \
  ZANDOR_FX_INTEGER(X, IAND, 2, integer, zandor::intrinsics::fx::iand)            \
  ZANDOR_FX_INTEGER(X, IBCHNG, 2, integer, zandor::intrinsics::toggle_bit)        \
  ZANDOR_FX_INTEGER(X, IBCLR, 2, integer, zandor::intrinsics::clear_bit)          \
  ZANDOR_FX_INTEGER(X, IBITS, 3, integer, zandor::intrinsics::extract_bits)       \
  ZANDOR_FX_INTEGER(X, IBSET, 2, integer, zandor::intrinsics::set_bit)            \
  ZANDOR_FX_INTEGER(X, IDIM, 2, integer, zandor::intrinsics::positive_difference) \
  ZANDOR_FX_INTEGER(X, IDNINT, 1, real8, zandor::intrinsics::nearest_to)          \
  ZANDOR_FX_INTEGER(X, IEOR, 2, integer, zandor::intrinsics::fx::ieor)            \
  ZANDOR_FX_INTEGER(X, IFIX, 1, real4, zandor::intrinsics::truncate_to)           \
  ZANDOR_FX_INTEGER(X, IDFIX, 1, real8, zandor::intrinsics::truncate_to)          \
  ZANDOR_FX_INTEGER(X, IOR, 2, integer, zandor::intrinsics::fx::ior)              \
  ZANDOR_FX_INTEGER(X, ISHA, 2, integer, zandor::intrinsics::shift_arithmetic)    \
  ZANDOR_FX_INTEGER(X, ISHC, 2, integer, zandor::intrinsics::rotate)              \
  ZANDOR_FX_INTEGER(X, ISHFT, 2, integer, zandor::intrinsics::shift_logical)      \
  ZANDOR_FX_INTEGER(X, ISHL, 2, integer, zandor::intrinsics::shift_logical)       \
  ZANDOR_FX_INTEGER(X, ISIGN, 2, integer, zandor::intrinsics::transfer_sign)      \
  ZANDOR_FX_INTEGER(X, MOD, 2, integer, zandor::intrinsics::checked_remainder)    \
  ZANDOR_FX_INTEGER(X, NINT, 1, real4, zandor::intrinsics::nearest_to)            \
  ZANDOR_FX_INTEGER(X, NOT, 1, integer, zandor::intrinsics::fx::inot)
