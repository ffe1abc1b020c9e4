// Reference forms of the random generators for the tests: the documented
// recurrences in exact 64-bit integer arithmetic, independent of the
// library's 32-bit forms.
#pragma once

#include <cstdint>

#include "qelvmdd/random.h"

namespace zandor::testing {

struct CombinedReference {
  std::int64_t s1 = 2147483562, s2 = 2147483398;
  std::int64_t next() {
    s1 = 40014 * s1 % 2147483563;
    s2 = 40692 * s2 % 2147483399;
    std::int64_t z = s1 - s2;
    return z < 1 ? z + 2147483562 : z;
  }
};

struct MinimalStandardReference {
  std::int64_t seed;
  explicit MinimalStandardReference(std::int64_t start) : seed(((start % 2147483647) + 2147483647) % 2147483647) {
    if (seed == 0) seed = 2147483646;  // a seed of 0 draws as -1
  }
  std::int64_t next() { return seed = 48271 * seed % 2147483647; }
};

// RANDOM_NUMBER's double scale.
constexpr double kScale1 = 4.65661305739176e-10;

// Puts generator 1 of the calling thread back on its initial seeds.
inline void restart_generator_1() {
  const std::int32_t zeros[2] = {0, 0};
  for_random_seed_put(zeros);
}

}  // namespace zandor::testing
