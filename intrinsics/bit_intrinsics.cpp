// The bit intrinsic entries: each reads its operands whole from wherever
// they lie and applies the one operation of its kind.
#include "qelvmdd/bit_intrinsics.h"

#include <cstdint>

#include "intrinsics/bit_operations.h"
#include "qelvmdd/diagnostics.h"

namespace zandor::intrinsics {
namespace {

// The ISHFTC catalog conditions by compatibility index, and the class of
// argument errors of intrinsics.
constexpr std::int32_t kIshftcSizeOutOfRange = 172;
constexpr std::int32_t kIshftcShiftOutOfRange = 173;
constexpr std::int32_t kIntrinsicArgumentClass = 16;

// The kind comes from the pointer type alone, so position and length are read in the same width as
// the value. With I = 52 (binary 110100), position 2 and length 3, the shift gives 13 and the mask
// 7 leaves 5.
template <class T>
T ibits(const T* i, const T* position, const T* length) {
  return extract_bits(load(i), load(position), load(length));
}
// Setting the top bit makes the result negative: bit 15 of a 16-bit 0 gives -32768.
template <class T>
T ibset(const T* i, const T* position) {
  return set_bit(load(i), load(position));
}
template <class T>
T ibclr(const T* i, const T* position) {
  return clear_bit(load(i), load(position));
}
// True comes back as -1 in the operand's own width, where btest_msf gives 1 for the same test. A
// caller that compares the result with a number must know which of the two it called.
template <class T>
T btest(const T* i, const T* position) {
  return logical<T>(test_bit(load(i), load(position)));
}
template <class T>
T btest_msf(const T* i, const T* position) {
  return test_bit(load(i), load(position)) ? T(1) : T(0);
}
template <class T>
T ishft(const T* i, const T* shift) {
  return shift_logical(load(i), load(shift));
}
// Nothing is reported here: a size outside the kind hands the value back, and an oversized shift
// is reduced. checked_ishftc reports both cases instead.
template <class T>
T circular_shift(const T* i, const T* shift, const T* size) {
  return rotate_field(load(i), load(shift), load(size));
}
// The two fields go on as addresses, not loaded values, because move_bits must merge into the
// current contents of the target and leaves it unwritten when a range is bad.
template <class T>
void mvbits(const T* from, const T* from_position, const T* length, T* to, const T* to_position) {
  move_bits(from, load(from_position), load(length), to, load(to_position));
}

// The caller has already limited size to the bits of T and shift to size, so neither cast loses
// anything. For 8 bits, value 64 with shift 1 and size 8 becomes the pattern 0x80, which returns
// as -128.
template <class T>
std::int32_t rotate_in_kind(std::int32_t value, std::int32_t shift, std::int32_t size) {
  return rotate_field(static_cast<T>(value), static_cast<T>(shift), static_cast<T>(size));
}

std::int32_t checked_ishftc(std::int32_t value, std::int32_t shift, std::int32_t size,
                            std::int32_t bit_size) {
  // The fixed limit of 32 holds even when the caller passes a larger bit_size, since the widest
  // rotation below is done in 32 bits.
  if (size < 1 || size > bit_size || size > 32) {
    __FF_error(kIshftcSizeOutOfRange, kIntrinsicArgumentClass, size);
    return value;
  }
  // Size is known to be at least 1 here, so its cast is exact, and magnitude handles the most
  // negative shift, which plain negation would overflow. A shift equal to the size passes and
  // leaves the value as it was.
  if (magnitude(shift) > static_cast<std::uint64_t>(size)) {
    __FF_error(kIshftcShiftOutOfRange, kIntrinsicArgumentClass, shift);
    return value;
  }
  // A short kind's value is rotated in its own width and sign-extended back.
  switch (bit_size) {
    case 8:
      return rotate_in_kind<std::int8_t>(value, shift, size);
    case 16:
      return rotate_in_kind<std::int16_t>(value, shift, size);
    default:
      return rotate_in_kind<std::int32_t>(value, shift, size);
  }
}

// IBITS of the register interface: no checks, the count taken modulo 32.
std::int32_t register_ibits(std::int32_t i, std::int32_t position, std::int32_t length) {
  // Clamping the length to 0 to 32 keeps the mask table index in range; a negative length gives an
  // empty mask and so the result 0.
  std::uint32_t mask = low_mask<std::int32_t>(length <= 0 ? 0 : length < 32 ? length : 32);
  // The shift is done on the signed value, so a field reaching past bit 31 is filled with copies
  // of the sign: i = -1, position 28, length 8 gives 255.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(i >> (position & 31)) & mask);
}

}  // namespace
}  // namespace zandor::intrinsics

using namespace zandor::intrinsics;

int16_t for_iibits(const int16_t* i, const int16_t* pos, const int16_t* len) { return ibits(i, pos, len); }
int32_t for_jibits(const int32_t* i, const int32_t* pos, const int32_t* len) { return ibits(i, pos, len); }

int16_t for_iibset(const int16_t* i, const int16_t* pos) { return ibset(i, pos); }
int32_t for_jibset(const int32_t* i, const int32_t* pos) { return ibset(i, pos); }
int16_t for_iibclr(const int16_t* i, const int16_t* pos) { return ibclr(i, pos); }
int32_t for_jibclr(const int32_t* i, const int32_t* pos) { return ibclr(i, pos); }

int16_t for_bitest(const int16_t* i, const int16_t* pos) { return btest(i, pos); }
int32_t for_bjtest(const int32_t* i, const int32_t* pos) { return btest(i, pos); }
int64_t for_bktest(const int64_t* i, const int64_t* pos) { return btest(i, pos); }
int16_t for_bitest_msf(const int16_t* i, const int16_t* pos) { return btest_msf(i, pos); }
int32_t for_bjtest_msf(const int32_t* i, const int32_t* pos) { return btest_msf(i, pos); }
int64_t for_bktest_msf(const int64_t* i, const int64_t* pos) { return btest_msf(i, pos); }

int16_t for_iishft(const int16_t* i, const int16_t* shift) { return ishft(i, shift); }
int32_t for_jishft(const int32_t* i, const int32_t* shift) { return ishft(i, shift); }

int8_t for_i1shftc(const int8_t* i, const int8_t* shift, const int8_t* size) { return circular_shift(i, shift, size); }
int16_t for_iishftc(const int16_t* i, const int16_t* shift, const int16_t* size) { return circular_shift(i, shift, size); }
int32_t for_jishftc(const int32_t* i, const int32_t* shift, const int32_t* size) { return circular_shift(i, shift, size); }
int64_t for_kishftc(const int64_t* i, const int64_t* shift, const int64_t* size) { return circular_shift(i, shift, size); }

void for_imvbits(const int16_t* from, const int16_t* frompos, const int16_t* len, int16_t* to,
                 const int16_t* topos) {
  mvbits(from, frompos, len, to, topos);
}
void for_jmvbits(const int32_t* from, const int32_t* frompos, const int32_t* len, int32_t* to,
                 const int32_t* topos) {
  mvbits(from, frompos, len, to, topos);
}
void for_kmvbits(const int64_t* from, const int64_t* frompos, const int64_t* len, int64_t* to,
                 const int64_t* topos) {
  mvbits(from, frompos, len, to, topos);
}

// Operands arrive by value as 32-bit integers, and bitsize alone tells which kind they stand for.
int32_t ishftc(int32_t value, int32_t shift, int32_t size, int32_t bitsize) {
  return checked_ishftc(value, shift, size, bitsize);
}

// All three widths share the 32-bit calculation, so a short operand's field may run into its sign
// extension: -1 with position 12 and length 8 gives 255, where for_iibits returns -1 unchanged.
int32_t _FIibits1(int32_t i, int32_t pos, int32_t len) { return register_ibits(i, pos, len); }
int32_t _FIibits2(int32_t i, int32_t pos, int32_t len) { return register_ibits(i, pos, len); }
int32_t _FIibits4(int32_t i, int32_t pos, int32_t len) { return register_ibits(i, pos, len); }
