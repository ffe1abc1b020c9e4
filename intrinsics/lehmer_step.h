// One step of a multiplicative congruential generator, seed times multiplier
// modulo a prime below 2^31, in 32-bit arithmetic by Schrage's split.
#pragma once

#include <cstdint>

namespace zandor {

struct LehmerGenerator {
  std::int32_t modulus;
  std::int32_t multiplier;

  constexpr std::int32_t quotient() const { return modulus / multiplier; }
  constexpr std::int32_t remainder() const { return modulus % multiplier; }

  // For a seed of magnitude below the modulus (the remainder being below the
  // quotient, no product overflows); the result lies in 1 .. modulus - 1
  // unless the seed is 0.
  constexpr std::int32_t next(std::int32_t seed) const {
    std::int32_t value = multiplier * (seed % quotient()) - remainder() * (seed / quotient());
    return value <= 0 ? value + modulus : value;
  }
};

}  // namespace zandor
