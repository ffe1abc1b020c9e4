/*
 * Checks the library's random generators draw by draw against 64-bit reference recurrences started
 * from the same seeds. Three kinds of state are covered: the seed pair behind RANDOM_NUMBER, seeds
 * that the caller owns and passes by address, and the process-wide minimal-standard seed. Inside a
 * loop the reference advances by itself, so one skipped or doubled draw upsets the comparisons
 * that follow. The seed pair and the process-wide seed outlive a test, so tests that use them put
 * them on known seeds first.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "host/clock.h"
#include "qelvmdd/random.h"
#include "tests/intrinsics/random_reference.h"

namespace zandor {
namespace {

using testing::CombinedReference;
using testing::kScale1;
using testing::MinimalStandardReference;
using testing::restart_generator_1;

std::int64_t randu_reference(std::int64_t seed) { return seed * 65539 % 2147483648LL; }

// `single` is `exact` rounded toward zero into a REAL(4).
void expect_toward_zero(float single, double exact) {
  // The float must not exceed the exact value, and the next float up must. Rounding to nearest
  // would fail close to 1: 2147483647 * 2^-31 is 1 - 2^-31, whose nearest float is 1.0f, while
  // rounding toward zero gives 1 - 2^-24.
  EXPECT_LE(static_cast<double>(single), exact);
  EXPECT_GT(static_cast<double>(std::nextafter(single, 2.0f)), exact);
  EXPECT_LT(single, 1.0f);
}

// Each initial seed is its modulus less 1, so one step gives the modulus less the multiplier:
// 2147483563 - 40014 = 2147443549 and 2147483399 - 40692 = 2147442707. Their difference is the 842
// expected below.
TEST(RandomNumber, FirstValuesFromTheInitialSeeds) {
  restart_generator_1();
  std::int32_t seeds[2];
  for_random_seed_get(seeds);
  EXPECT_EQ(seeds[0], 2147483562);
  EXPECT_EQ(seeds[1], 2147483398);
  double first = for_random_number();
  EXPECT_EQ(first, 842 * kScale1);
  EXPECT_NEAR(first, 842.0 / 2147483563.0, 1e-20);
  for_random_seed_get(seeds);
  EXPECT_EQ(seeds[0], 2147443549);
  EXPECT_EQ(seeds[1], 2147442707);
  EXPECT_EQ(for_random_seed_bit_size(), 64);
}

TEST(RandomNumber, MillionDrawsFollowTheReference) {
  restart_generator_1();
  CombinedReference reference;
  for (int i = 0; i < 1000000; ++i) {
    std::int64_t z = reference.next();
    // Doubles and singles alternate on one sequence, and a draw of either kind uses up one value.
    // The double is scaled by kScale1, the single by 2^-31 with rounding toward zero.
    if (i % 2 == 0) {
      ASSERT_EQ(for_random_number(), static_cast<double>(z) * kScale1) << "draw " << i;
    } else {
      float single = for_random_number_single();
      ASSERT_LE(static_cast<double>(single), static_cast<double>(z) * 0x1p-31) << "draw " << i;
      ASSERT_GT(static_cast<double>(std::nextafter(single, 2.0f)), static_cast<double>(z) * 0x1p-31);
      ASSERT_LT(single, 1.0f);
    }
  }
  std::int32_t seeds[2];
  for_random_seed_get(seeds);
  EXPECT_EQ(seeds[0], reference.s1);
  EXPECT_EQ(seeds[1], reference.s2);
}

TEST(RandomNumber, SeedsAreReadUnsignedAndBroughtIntoRange) {
  struct Case {
    std::uint32_t put[2];
    std::int32_t got[2];
  };
  // A zero half selects its own initial seed and leaves the other half alone. Larger values wrap
  // into 1..modulus - 1, so the amount taken off is the modulus less 1: 2147483648 - 2147483562 =
  // 86 and 2147483648 - 2147483398 = 250.
  const Case cases[] = {
      {{0, 0}, {2147483562, 2147483398}},
      {{1, 2}, {1, 2}},
      {{2147483562, 2147483398}, {2147483562, 2147483398}},
      {{2147483563, 2147483399}, {1, 1}},  // the moduli themselves
      {{0x80000000U, 0x80000000U}, {86, 250}},
      {{0xFFFFFFFFU, 0xFFFFFFFFU}, {171, 499}},
      {{0, 12345}, {2147483562, 12345}},
  };
  for (const Case& c : cases) {
    const std::int32_t put[2] = {static_cast<std::int32_t>(c.put[0]), static_cast<std::int32_t>(c.put[1])};
    for_random_seed_put(put);
    std::int32_t got[2];
    for_random_seed_get(got);
    EXPECT_EQ(got[0], c.got[0]) << c.put[0];
    EXPECT_EQ(got[1], c.got[1]) << c.put[1];
    // The sequence goes on from the stored pair, and stays in (0, 1).
    CombinedReference reference;
    // The reference does no reduction of its own, so it has to start from the stored pair and not
    // from the one put.
    reference.s1 = got[0];
    reference.s2 = got[1];
    for (int i = 0; i < 1000; ++i) {
      double value = for_random_number();
      ASSERT_EQ(value, static_cast<double>(reference.next()) * kScale1);
      ASSERT_GT(value, 0.0);
      ASSERT_LT(value, 1.0);
    }
  }
}

TEST(RandomNumber, NullSeedComesFromTheClock) {
  host::FakeClock fake;
  fake.now = {0x12345678, 0};
  fake.ticks = 0x111;
  host::set_fake_clock(&fake);
  for_random_seed_put(nullptr);
  host::set_fake_clock(nullptr);
  // Seconds plus ticks make 0x12345789. Both rotated words lie below their moduli, so they are
  // read back unreduced.
  std::uint32_t s1 = std::rotl(std::uint32_t{0x12345678 + 0x111}, 16);  // 0x57891234
  std::uint32_t s2 = std::rotl(s1, 4);                                   // 0x78912345
  std::int32_t got[2];
  for_random_seed_get(got);
  EXPECT_EQ(static_cast<std::uint32_t>(got[0]), s1);
  EXPECT_EQ(static_cast<std::uint32_t>(got[1]), s2);
  restart_generator_1();
}

TEST(Ran, LinearCongruentialStepOnTheCallersSeed) {
  std::int32_t seed = 0;
  // The value comes from the top 24 bits of the new seed. Seed 0 steps to 1, and 1 >> 8 is 0.
  EXPECT_EQ(for_ran_(&seed), 0.0f);
  EXPECT_EQ(seed, 1);
  std::uint64_t reference = 1;
  for (int i = 0; i < 1000000; ++i) {
    reference = (reference * 69069 + 1) % 4294967296ULL;
    float value = for_ran_(&seed);
    ASSERT_EQ(static_cast<std::uint32_t>(seed), reference);
    // 24 bits fit a float's significand exactly, so equality can be demanded; the largest possible
    // value is 16777215 / 16777216.
    ASSERT_EQ(value, static_cast<float>(static_cast<double>(reference >> 8) / 16777216.0));
    ASSERT_LT(value, 1.0f);
  }
  seed = -1;  // 0xFFFFFFFF: the largest seed
  float value = for_ran_(&seed);
  EXPECT_EQ(static_cast<std::uint32_t>(seed), (0xFFFFFFFFULL * 69069 + 1) % 4294967296ULL);
  EXPECT_LT(value, 1.0f);
}

// The high half keeps its sign and the low half counts as unsigned: (-1, 0) joins to -65536, and
// (0, -1) to 65535.
std::int64_t join_halves(std::int16_t high, std::int16_t low) {
  return std::int64_t{high} * 65536 + static_cast<std::uint16_t>(low);
}

TEST(Randu, KnownSequenceFromSeedOne) {
  std::int16_t high = 0, low = 1;
  const std::int64_t known[] = {65539, 393225, 1769499, 7077969, 26542323};
  for (std::int64_t seed : known) {
    // -1 lies outside the range, so the check fails if the entry leaves the value unwritten.
    float value = -1;
    for_randu_(&high, &low, &value);
    EXPECT_EQ(join_halves(high, low), seed);
    expect_toward_zero(value, seed * 0x1p-31);
  }
  std::int64_t seed = join_halves(high, low);
  for (int i = 0; i < 1000000; ++i) {
    seed = randu_reference(seed);
    // Both function forms take the same step on the caller's two halves, so they can alternate on
    // one sequence.
    float value = (i % 2 == 0) ? for_iran2_(&high, &low) : for_jran2_(&high, &low);
    ASSERT_EQ(join_halves(high, low), seed);
    ASSERT_LE(static_cast<double>(value), seed * 0x1p-31);
    ASSERT_LT(value, 1.0f);
  }
}

TEST(Randu, ValuesStayInTheUnitInterval) {
  struct Case {
    std::int16_t high, low;
    std::int64_t next;
  };
  // With a zero low half the next seed is (high + 1) * 65536 + 3 modulo 2^31, so 5 gives 6 * 65536
  // + 3. In the last row the seed is 25486 * 65536 + 21845 = 1670272341, and 65539 times that
  // leaves 2147483647.
  const Case cases[] = {
      {5, 0, 6 * 65536 + 3},                  // a zero low half moves on to the next multiple
      {0x7FFF, 0, 3},                         // ... kept modulo 2^31
      {-32768, 0, 65539},                     // ... also from a negative high half
      {-1, 0, 3},
      {-1, 1, (-65535LL * 65539) & 0x7FFFFFFF},  // a negative seed
      {25486, 21845, 2147483647},             // the largest seed: a value just below 1
  };
  for (const Case& c : cases) {
    std::int16_t high = c.high, low = c.low;
    float value = for_iran2_(&high, &low);
    EXPECT_EQ(join_halves(high, low), c.next) << c.high << " " << c.low;
    EXPECT_GE(value, 0.0f);
    expect_toward_zero(value, c.next * 0x1p-31);
  }
}

// Generator 4 is one state for the process: each test starts it itself.
class CompatRandom : public ::testing::Test {
 protected:
  void SetUp() override { __FFsetseed(1); }
};

TEST_F(CompatRandom, MinimalStandardFromSeedOne) {
  EXPECT_EQ(__FFirand(), 48271);
  // 48271 squared is 2330089441; less the modulus 2147483647 that is 182605794.
  EXPECT_EQ(__FFirand(), 182605794);
  EXPECT_EQ(__FFgetseed(), 182605794);
  __FFsetseed(1);
  MinimalStandardReference reference(1);
  for (int i = 0; i < 1000000; ++i) {
    std::int64_t expected = reference.next();
    // The four entries take turns on the one process-wide seed. The double form divides by the
    // modulus itself, while the single forms are held to 2^-31 as their scale.
    switch (i % 4) {
      case 0: ASSERT_EQ(__FFirand(), expected) << "draw " << i; break;
      case 1: ASSERT_EQ(__FFdrand(), static_cast<double>(expected) / 2147483647.0); break;
      case 2: {
        float value = __FFfrand();
        ASSERT_LE(static_cast<double>(value), expected * 0x1p-31);
        ASSERT_GT(static_cast<double>(std::nextafter(value, 2.0f)), expected * 0x1p-31);
        break;
      }
      default: {
        float value = -1;
        RANDOM(&value);
        ASSERT_LE(static_cast<double>(value), expected * 0x1p-31);
        ASSERT_LT(value, 1.0f);
      }
    }
  }
}

TEST_F(CompatRandom, SetSeedKeepsACopyThatSeedDoesNot) {
  __FFsetseed(7);
  EXPECT_EQ(__FFgetseed(), 7);
  std::int32_t first = __FFirand();
  EXPECT_EQ(first, 7 * 48271);
  const std::int32_t hundred = 100;
  SEED(&hundred);
  EXPECT_EQ(__FFgetseed(), 100);
  EXPECT_EQ(__FFirand(), 100 * 48271);
  // The reset goes back to the 7 that __FFsetseed kept, since SEED's 100 did not replace that
  // copy.
  __FFresetseed();
  EXPECT_EQ(__FFgetseed(), 7);
  EXPECT_EQ(__FFirand(), first);
}

TEST_F(CompatRandom, SeedsAreReducedSoNoneFreezesTheGenerator) {
  struct Case {
    std::int32_t seed;
    std::int32_t stored;
  };
  // The stored seed is the remainder in 0..2147483646; INT32_MIN is one below the negated modulus
  // and so becomes 2147483646. A stored 0 is reported as 0, yet its first draw is 2147483647 -
  // 48271 = 2147435376.
  const Case cases[] = {
      {2147483647, 0},            // the modulus: otherwise a fixed point
      {-2147483647, 0},           // its negative likewise
      {0, 0},                     // draws as -1
      {-5, 2147483642},           // same sequence as its remainder
      {INT32_MIN, 2147483646},
      {2147483646, 2147483646},
  };
  for (const Case& c : cases) {
    __FFsetseed(c.seed);
    EXPECT_EQ(__FFgetseed(), c.stored) << c.seed;
    MinimalStandardReference reference(c.seed);
    std::int32_t previous = 0;
    for (int i = 0; i < 100; ++i) {
      std::int32_t value = __FFirand();
      ASSERT_EQ(value, reference.next()) << c.seed;
      ASSERT_GE(value, 1);
      ASSERT_LE(value, 2147483646);
      // Two equal draws in a row would mean that the generator is stuck on a fixed point.
      ASSERT_NE(value, previous);
      previous = value;
    }
    const std::int32_t seed = c.seed;
    SEED(&seed);
    EXPECT_EQ(__FFgetseed(), c.stored);
  }
}

TEST_F(CompatRandom, LargestValueStaysBelowOne) {
  // 48271 * 247665088 = -1 modulo 2147483647: the next seed is 2147483646.
  __FFsetseed(247665088);
  float single = __FFfrand();
  // The exact value 2147483646 * 2^-31 is 1 - 2^-30, which would round up to 1.0f if taken to
  // nearest.
  EXPECT_EQ(single, std::nextafter(1.0f, 0.0f));
  // Rewinding to the kept seed makes the next entry draw the same largest value.
  __FFresetseed();
  EXPECT_EQ(__FFdrand(), 2147483646.0 / 2147483647.0);
  __FFresetseed();
  float random = 2;
  RANDOM(&random);
  EXPECT_EQ(random, single);
}

TEST_F(CompatRandom, SeedMinusOneComesFromTheClock) {
  host::FakeClock fake;
  fake.now = {1798151125, 0};
  fake.ticks = 40000;
  host::set_fake_clock(&fake);
  const std::int32_t clock = -1;
  SEED(&clock);
  host::set_fake_clock(nullptr);
  std::uint32_t t = std::rotl(static_cast<std::uint32_t>(1798151125 + 40000), 16);
  // With this clock the rotated word is 0x38156B2E, positive and below the modulus, so the
  // remainder is the word itself, 940927790. A word with its top bit set would turn negative here
  // and need the modulus added.
  std::int64_t reduced = static_cast<std::int64_t>(static_cast<std::int32_t>(t)) % 2147483647;
  if (reduced < 0) reduced += 2147483647;
  EXPECT_EQ(__FFgetseed(), reduced);
  EXPECT_EQ(__FFirand(), MinimalStandardReference(reduced).next());
}

}  // namespace
}  // namespace zandor
