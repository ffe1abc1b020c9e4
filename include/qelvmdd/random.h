/* Random numbers: four independent generators.
   1. RANDOM_NUMBER and RANDOM_SEED: a combined multiplicative congruential
      generator (moduli 2147483563 and 2147483399) with a seed pair per thread.
   2. RAN: a 32-bit linear congruential generator on the caller's seed.
   3. RANDU: a multiplicative generator modulo 2^31 on a seed held in two
      2-byte halves of the caller's.
   4. RANDOM and SEED: the minimal-standard generator (modulus 2147483647,
      multiplier 48271) with one seed for the process. */
#ifndef QELVMDD_RANDOM_H
#define QELVMDD_RANDOM_H

#include "qelvmdd/export.h"

/* Generator 1: the next value in (0, 1), and the same for a REAL(4) result
   (in (0, 1), rounded toward zero so that it never reaches 1). */
QELVMDD_API double for_random_number(void);
QELVMDD_API float for_random_number_single(void);
/* Bits of the seed: 64, two 32-bit words. */
QELVMDD_API int32_t for_random_seed_bit_size(void);
/* Sets the calling thread's seed pair from seed[0], seed[1] (read unsigned
   and brought into the generators' ranges; 0 gives the initial seed), or
   from the clock when seed is null. */
QELVMDD_API void for_random_seed_put(const int32_t *seed);
/* Copies the calling thread's seed pair into seed[0], seed[1]. */
QELVMDD_API void for_random_seed_get(int32_t *seed);

/* Generator 2: RAN.  Updates *seed and returns a value in [0, 1). */
QELVMDD_API float for_ran_(int32_t *seed);

/* Generator 3: RANDU.  Advances the seed high * 65536 + low (both halves
   updated) and stores a value in [0, 1) in *result. */
QELVMDD_API void for_randu_(int16_t *high, int16_t *low, float *result);
/* The same step, returning the value. */
QELVMDD_API float for_iran2_(int16_t *high, int16_t *low);
QELVMDD_API float for_jran2_(int16_t *high, int16_t *low);

/* Generator 4.  The next seed, in 1 .. 2147483646. */
QELVMDD_API int32_t __FFirand(void);
/* The next seed times 2^-31, rounded toward zero: in (0, 1). */
QELVMDD_API float __FFfrand(void);
/* The next seed divided by 2147483647: in (0, 1). */
QELVMDD_API double __FFdrand(void);
QELVMDD_API int32_t __FFgetseed(void);
/* Sets the seed and the saved copy that __FFresetseed restores.  A seed
   outside 1 .. 2147483646 is reduced modulo 2147483647. */
QELVMDD_API void __FFsetseed(int32_t seed);
QELVMDD_API void __FFresetseed(void);
/* RANDOM: stores the next value of __FFfrand. */
QELVMDD_API void RANDOM(float *value);
/* SEED: sets the seed (not the saved copy); -1 seeds from the clock. */
QELVMDD_API void SEED(const int32_t *seed);

#endif
