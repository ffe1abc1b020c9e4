// The full 128-bit product of two 64-bit integers, for the conversions that
// scale by 128-bit powers of five and divide by constants.  Without a 128-bit
// integer type (the x86 target) it is built from four 32-bit products.
#pragma once

#include <cstdint>

namespace zandor {

struct Product128 {
  std::uint64_t high;
  std::uint64_t low;
};

inline Product128 multiply_64x64(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Wide = unsigned __int128;
  Wide product = static_cast<Wide>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  std::uint64_t a_low = a & 0xFFFFFFFFU, a_high = a >> 32;
  std::uint64_t b_low = b & 0xFFFFFFFFU, b_high = b >> 32;
  std::uint64_t low_low = a_low * b_low;
  std::uint64_t high_low = a_high * b_low;
  std::uint64_t low_high = a_low * b_high;
  std::uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFFU) + low_high;
  return {a_high * b_high + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & 0xFFFFFFFFU)};
#endif
}

// value / 10^8 for every 64-bit value: the high word of the product with
// ceil(2^90 / 10^8), shifted.  A 64-bit compiler emits this for the division
// itself; written out, the x86 build does the same instead of calling a
// library division.
inline std::uint64_t divide_by_ten_to_eight(std::uint64_t value) {
  return multiply_64x64(value, 0xABCC77118461CEFDULL).high >> 26;
}

}  // namespace zandor
