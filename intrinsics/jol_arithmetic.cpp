// The 64-bit integer support routines: the one arithmetic of the integer
// intrinsics, at 64 bits.
#include "qelvmdd/jol_arithmetic.h"

#include "intrinsics/bit_operations.h"
#include "intrinsics/integer_arithmetic.h"

using namespace zandor::intrinsics;

// The operand type selects the signed or unsigned quotient, so both entries must keep their
// parameter types: the bits 0xFFFFFFFFFFFFFFFF mean -1 here and the largest value in the entry
// below.
int64_t _JolDivide64(int64_t dividend, int64_t divisor) { return checked_quotient(dividend, divisor); }
uint64_t _JolDivide64Unsigned(uint64_t dividend, uint64_t divisor) {
  return checked_quotient(dividend, divisor);
}
int64_t _JolMultiply64(int64_t a, int64_t b) { return wrapping_multiply(a, b); }
int64_t _JolRemainder64(int64_t dividend, int64_t divisor) { return checked_remainder(dividend, divisor); }
uint64_t _JolRemainder64Unsigned(uint64_t dividend, uint64_t divisor) {
  return checked_remainder(dividend, divisor);
}
int64_t _JolModulus64(int64_t dividend, int64_t divisor) { return checked_modulus(dividend, divisor); }

// One-way shifts count as unsigned: a negative count is beyond the width.
int64_t _JolShiftLeft64(int64_t value, int32_t count) {
  // The cast turns a count of -1 into 4294967295, so it reaches shift_left as a huge count and not
  // as a shift the other way.
  return shift_left(value, static_cast<uint32_t>(count));
}
int64_t _JolShiftRight64(int64_t value, int32_t count) {
  return shift_right_arithmetic(value, static_cast<uint32_t>(count));
}
uint64_t _JolShiftRight64Unsigned(uint64_t value, int32_t count) {
  return shift_right_logical(value, static_cast<uint32_t>(count));
}
// Here the count stays signed, unlike in the one-way shifts above, so its sign reaches the helper.
int64_t _JolShift64(int64_t value, int32_t count) { return shift_arithmetic(value, count); }
uint64_t _JolShift64Unsigned(uint64_t value, int32_t count) { return shift_logical(value, count); }
