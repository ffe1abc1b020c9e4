// RANDOM_NUMBER and RANDOM_SEED: the combined generator of two multiplicative
// congruential generators, whose seed pair each thread keeps in its
// ThreadBlock.
#include <bit>
#include <cstdint>

#include "diagnostics/report.h"
#include "intrinsics/clock_seed.h"
#include "intrinsics/lehmer_step.h"
#include "intrinsics/single_toward_zero.h"
#include "qelvmdd/random.h"
#include "runtime/thread_block.h"

namespace zandor {
namespace {

constexpr LehmerGenerator kGenerators[kRandomSeedWords] = {{2147483563, 40014}, {2147483399, 40692}};
static_assert(kGenerators[0].quotient() == 53668 && kGenerators[1].quotient() == 52774);
// The initial seeds are the largest values of their generators.
static_assert(kInitialSeed1 == kGenerators[0].modulus - 1 && kInitialSeed2 == kGenerators[1].modulus - 1);

// The double result's scale: the value is z times this.
constexpr double kDoubleScale = 4.65661305739176e-10;

// The calling thread's block; a block that cannot be had is reported.
ThreadBlock* seed_block() {
  ThreadBlock* block = nullptr;
  if (ConditionCode failure = current_thread_block(&block)) {
    signal_condition(failure, 0);
    return nullptr;
  }
  return block;
}

// Advances both seeds and combines them into z in 1 .. 2147483562; 0 when the
// thread has no block.
std::int32_t next_combined() {
  ThreadBlock* block = seed_block();
  if (block == nullptr) return 0;
  std::int32_t seeds[kRandomSeedWords];
  copy_stable(seeds, block->random_seeds, kRandomSeedWords);
  for (std::size_t i = 0; i < kRandomSeedWords; ++i) seeds[i] = kGenerators[i].next(seeds[i]);
  copy_stable(block->random_seeds, seeds, kRandomSeedWords);
  std::int32_t z = seeds[0] - seeds[1];
  return z < 1 ? z + kInitialSeed1 : z;
}

// A seed word read unsigned, brought into 1 .. limit (limit being the
// generator's modulus minus one): 0 becomes the limit itself, and a value
// above it loses the limit at most twice, which is enough for any 32-bit
// word.
std::int32_t reduce_seed(std::uint32_t word, std::int32_t limit) {
  auto top = static_cast<std::uint32_t>(limit);
  if (word == 0) return limit;
  for (int i = 0; i < 2; ++i)
    if (word > top) word -= top;
  return static_cast<std::int32_t>(word);
}

constexpr std::int32_t kSeedLimits[kRandomSeedWords] = {kInitialSeed1, kInitialSeed2};

void put_seed(const std::int32_t* words) {
  std::uint32_t raw[kRandomSeedWords];
  if (words == nullptr) {
    raw[0] = clock_seed();
    raw[1] = std::rotl(raw[0], 4);
  } else {
    for (std::size_t i = 0; i < kRandomSeedWords; ++i) raw[i] = static_cast<std::uint32_t>(words[i]);
  }
  std::int32_t seeds[kRandomSeedWords];
  for (std::size_t i = 0; i < kRandomSeedWords; ++i) seeds[i] = reduce_seed(raw[i], kSeedLimits[i]);
  if (ThreadBlock* block = seed_block()) copy_stable(block->random_seeds, seeds, kRandomSeedWords);
}

void get_seed(std::int32_t* words) {
  if (ThreadBlock* block = seed_block()) copy_stable(words, block->random_seeds, kRandomSeedWords);
}

}  // namespace
}  // namespace zandor

double for_random_number(void) { return zandor::next_combined() * zandor::kDoubleScale; }

float for_random_number_single(void) { return zandor::single_toward_zero(zandor::next_combined() * 0x1p-31); }

int32_t for_random_seed_bit_size(void) { return 32 * zandor::kRandomSeedWords; }

void for_random_seed_put(const int32_t* seed) { zandor::put_seed(seed); }

void for_random_seed_get(int32_t* seed) { zandor::get_seed(seed); }
