// The bit operations behind the bit intrinsics, the FX/FXI bit members and
// the 64-bit shifts, once for every integer width.
//
// Every operation works on the operand's bits in an unsigned word at least
// 32 bits wide, so that no shift reaches the width of its type and no
// signed value overflows; a count outside the width gives the Fortran result
// (0, or the sign fill of an arithmetic right shift) instead of the
// processor's count modulo the width.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zandor::intrinsics {

// Entry n holds the n low bits set, for n from 0 to 64; the field masks of
// every kind are taken from it.
inline constexpr std::array<std::uint64_t, 65> kLowBitMasks = [] {
  std::array<std::uint64_t, 65> masks{};
  for (int n = 1; n <= 64; ++n) masks[n] = (masks[n - 1] << 1) | 1U;
  return masks;
}();

template <class T>
inline constexpr int kBitSize = static_cast<int>(sizeof(T) * 8);

// The unsigned word the operations of kind T are done in.
template <class T>
using Word = std::conditional_t<(sizeof(T) <= 4), std::uint32_t, std::uint64_t>;

// The operand's bits, zero-extended.
template <class T>
constexpr Word<T> bits_of(T value) {
  return static_cast<Word<T>>(static_cast<std::make_unsigned_t<T>>(value));
}

template <class T>
constexpr Word<T> low_mask(int count) {
  return static_cast<Word<T>>(kLowBitMasks[static_cast<unsigned>(count)]);
}

// Operands may lie at any byte address: they are read and written whole
// through a copy.
template <class T>
T load(const T* operand) {
  T value;
  std::memcpy(&value, operand, sizeof value);
  return value;
}
template <class T>
void store(T* operand, T value) {
  std::memcpy(operand, &value, sizeof value);
}

// |count| as an unsigned number (the most negative count included).
template <class C>
constexpr std::uint64_t magnitude(C count) {
  auto bits = static_cast<std::uint64_t>(count);
  return count < 0 ? 0 - bits : bits;
}

// One-way shifts by an unsigned count; a count of the bit size or more
// shifts every bit out.
template <class T>
constexpr T shift_left(T value, std::uint64_t count) {
  if (count >= static_cast<std::uint64_t>(kBitSize<T>)) return 0;
  return static_cast<T>(bits_of(value) << count);
}
template <class T>
constexpr T shift_right_logical(T value, std::uint64_t count) {
  if (count >= static_cast<std::uint64_t>(kBitSize<T>)) return 0;
  return static_cast<T>(bits_of(value) >> count);
}
template <class T>
constexpr T shift_right_arithmetic(T value, std::uint64_t count) {
  static_assert(std::is_signed_v<T>);
  if (count >= static_cast<std::uint64_t>(kBitSize<T>)) return value < 0 ? T(-1) : T(0);
  return static_cast<T>(value >> count);
}

// ISHFT and ISHL: left for a positive count, logical right for a negative
// one; vacated bits are zero.
template <class T, class C>
constexpr T shift_logical(T value, C count) {
  return count >= 0 ? shift_left(value, magnitude(count)) : shift_right_logical(value, magnitude(count));
}

// ISHA: left for a positive count, arithmetic right for a negative one.
template <class T, class C>
constexpr T shift_arithmetic(T value, C count) {
  return count >= 0 ? shift_left(value, magnitude(count)) : shift_right_arithmetic(value, magnitude(count));
}

// ISHFTC: rotates the `size` low bits of the value by `shift` places, left
// for a positive shift, and keeps the bits above them.  A shift larger than
// the size is reduced modulo the size; a size outside 1 to the bit size
// returns the value unchanged.
template <class T>
constexpr T rotate_field(T value, T shift, T size) {
  if (size < 1 || size > kBitSize<T>) return value;
  const int width = static_cast<int>(size);
  const int places = static_cast<int>(magnitude(shift) % static_cast<std::uint64_t>(width));
  if (places == 0) return value;
  const int left = shift > 0 ? places : width - places;
  const Word<T> mask = low_mask<T>(width);
  const Word<T> bits = bits_of(value);
  const Word<T> field = bits & mask;
  const Word<T> rotated = ((field << left) | (field >> (width - left))) & mask;
  return static_cast<T>((bits & ~mask) | rotated);
}

// ISHC: the whole word rotated left by the count modulo the bit size (right
// for a negative count).
template <class T>
constexpr T rotate(T value, T count) {
  return rotate_field(value, count, static_cast<T>(kBitSize<T>));
}

// POS names a bit of the kind.
template <class T>
constexpr bool bit_position_valid(T position) {
  return position >= 0 && position < kBitSize<T>;
}

// IBITS: the LEN bits from POS upward, zero-extended.  POS outside 0 to
// bits-1, LEN outside 0 to bits, or POS+LEN above bits return I unchanged.
template <class T>
constexpr T extract_bits(T value, T position, T length) {
  if (!bit_position_valid(position) || length < 0 || length > kBitSize<T> - position) return value;
  return static_cast<T>((bits_of(value) >> position) & low_mask<T>(static_cast<int>(length)));
}

// BTEST: whether bit POS is 1; false for a POS outside the kind.
template <class T>
constexpr bool test_bit(T value, T position) {
  return bit_position_valid(position) && ((bits_of(value) >> position) & 1U) != 0;
}

// IBSET, IBCLR and IBCHNG: bit POS set, cleared or toggled; 0 for a POS
// outside the kind.
template <class T>
constexpr T set_bit(T value, T position) {
  if (!bit_position_valid(position)) return 0;
  return static_cast<T>(bits_of(value) | (Word<T>{1} << position));
}
template <class T>
constexpr T clear_bit(T value, T position) {
  if (!bit_position_valid(position)) return 0;
  return static_cast<T>(bits_of(value) & ~(Word<T>{1} << position));
}
template <class T>
constexpr T toggle_bit(T value, T position) {
  if (!bit_position_valid(position)) return 0;
  return static_cast<T>(bits_of(value) ^ (Word<T>{1} << position));
}

// MVBITS: copies LEN bits of FROM from FROMPOS upward into TO from TOPOS
// upward; every other bit of TO stays.  TO is left unchanged unless
// FROMPOS >= 0, TOPOS >= 0, LEN >= 1 and both fields lie inside the kind
// (each sum compared as a difference, so that it cannot overflow).  FROM is
// read before TO is written: they may be the same variable.
template <class T>
void move_bits(const T* from, T from_position, T length, T* to, T to_position) {
  if (from_position < 0 || to_position < 0 || length < 1 || length > kBitSize<T> - from_position ||
      length > kBitSize<T> - to_position) {
    return;
  }
  const Word<T> mask = low_mask<T>(static_cast<int>(length));
  const Word<T> field = (bits_of(load(from)) >> from_position) & mask;
  const Word<T> target = bits_of(load(to));
  store(to, static_cast<T>((target & ~(mask << to_position)) | (field << to_position)));
}

// A logical result in the operand's width: -1 (all bits) for true.
template <class T>
constexpr T logical(bool value) {
  return value ? T(-1) : T(0);
}

}  // namespace zandor::intrinsics
