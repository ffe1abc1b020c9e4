// RANDOM and SEED: the minimal-standard generator with one seed for the
// process, and its __FF entries.
#include <atomic>
#include <cstdint>

#include "intrinsics/clock_seed.h"
#include "intrinsics/lehmer_step.h"
#include "intrinsics/single_toward_zero.h"
#include "qelvmdd/random.h"

namespace zandor {
namespace {

constexpr LehmerGenerator kGenerator = {2147483647, 48271};
static_assert(kGenerator.quotient() == 44488 && kGenerator.remainder() == 3399);

// The seed and the copy that __FFresetseed restores.  Each draw replaces the
// seed by compare-and-exchange, so that concurrent draws each take a
// different value of the one sequence.
std::atomic<std::int32_t> current_seed{1};
std::atomic<std::int32_t> saved_seed{1};

// Seeds are kept in 0 .. modulus - 1: a multiple of the modulus would
// otherwise be a fixed point of the generator, and every other seed gives
// the same sequence as its remainder.
std::int32_t reduce_seed(std::int32_t seed) {
  std::int32_t remainder = seed % kGenerator.modulus;
  return remainder < 0 ? remainder + kGenerator.modulus : remainder;
}

std::int32_t next_seed() {
  std::int32_t seed = current_seed.load(std::memory_order_relaxed);
  std::int32_t next = 0;
  do {
    next = kGenerator.next(seed == 0 ? -1 : seed);
  } while (!current_seed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
  return next;
}

float next_single() { return single_toward_zero(next_seed() * 0x1p-31); }

}  // namespace
}  // namespace zandor

int32_t __FFirand(void) { return zandor::next_seed(); }

float __FFfrand(void) { return zandor::next_single(); }

double __FFdrand(void) { return zandor::next_seed() / static_cast<double>(zandor::kGenerator.modulus); }

int32_t __FFgetseed(void) { return zandor::current_seed.load(std::memory_order_relaxed); }

void __FFsetseed(int32_t seed) {
  std::int32_t reduced = zandor::reduce_seed(seed);
  zandor::saved_seed.store(reduced, std::memory_order_relaxed);
  zandor::current_seed.store(reduced, std::memory_order_relaxed);
}

void __FFresetseed(void) {
  zandor::current_seed.store(zandor::saved_seed.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void RANDOM(float* value) { *value = zandor::next_single(); }

void SEED(const int32_t* seed) {
  std::int32_t chosen = *seed == -1 ? static_cast<std::int32_t>(zandor::clock_seed()) : *seed;
  zandor::current_seed.store(zandor::reduce_seed(chosen), std::memory_order_relaxed);
}
