// RAN: a linear congruential generator modulo 2^32 on the caller's seed.
#include <cstdint>

#include "qelvmdd/random.h"

float for_ran_(int32_t* seed) {
  std::uint32_t next = static_cast<std::uint32_t>(*seed) * 69069U + 1U;
  *seed = static_cast<int32_t>(next);
  // The top 24 bits, exactly representable in a REAL(4).
  return static_cast<float>(next >> 8) * 0x1p-24f;
}
