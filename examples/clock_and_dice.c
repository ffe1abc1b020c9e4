/* The date and time and random-number entries as compiled code calls them:
   the calendar, an elapsed time measured with SYSTEM_CLOCK across a wrap of
   its count, CPU time, and dice from each of the four generators.  It ends
   with a DATE_AND_TIME whose DATE is too short, which is a severe error. */
#include <stdio.h>
#include <string.h>

#include "qelvmdd.h"

/* Elapsed counts between two readings, allowing for one wrap. */
static long long elapsed(long long start, long long end, long long max) {
  return end >= start ? end - start : end + (max + 1) - start;
}

int main(void) {
  char date[8], time[10], zone[5], old_date[9], old_time[8];
  int32_t values[8];
  for_date_and_time(date, 8, time, 10, zone, 5, values, 4);
  printf("DATE_AND_TIME: %.8s %.10s %.5s  VALUES:", date, time, zone);
  for (int i = 0; i < 8; ++i) printf(" %d", values[i]);
  for_date(old_date, 9);
  for_time(old_time, 8);
  printf("\nDATE, TIME:    %.9s %.8s\n", old_date, old_time);

  /* Time a busy loop on the 2-byte clock, which wraps every 32 seconds. */
  long long max2 = for_system_clock_max(2), rate2 = for_system_clock_rate(2);
  long long start2 = for_system_clock_count(2), start8 = for_system_clock_count(8);
  volatile double sink = 0;
  for (long i = 0; i < 30000000; ++i) sink = sink + (double)i * 0.5;
  long long end2 = for_system_clock_count(2), end8 = for_system_clock_count(8);
  double cpu = 0;
  for_cpusec_t(&cpu);
  printf("loop: %.3f s on kind 2 (max %lld), %.6f s on kind 8, CPU so far %.3f s\n",
         (double)elapsed(start2, end2, max2) / (double)rate2, max2, (double)(end8 - start8) / 1e6, cpu);

  /* RANDOM_NUMBER after RANDOM_SEED(PUT=...): ten dice. */
  const int32_t seed[2] = {20261224, 42};
  for_random_seed_put(seed);
  printf("RANDOM_NUMBER dice:");
  for (int i = 0; i < 10; ++i) printf(" %d", 1 + (int)(for_random_number_single() * 6.0f));
  int32_t back[2];
  for_random_seed_get(back);
  printf("  (seed now %d %d)\n", back[0], back[1]);

  int32_t ran_seed = 12345;
  printf("RAN dice:          ");
  for (int i = 0; i < 10; ++i) printf(" %d", 1 + (int)(for_ran_(&ran_seed) * 6.0f));
  int16_t high = 0, low = 1;
  printf("\nRANDU dice:        ");
  for (int i = 0; i < 10; ++i) {
    float value;
    for_randu_(&high, &low, &value);
    printf(" %d", 1 + (int)(value * 6.0f));
  }
  const int32_t compat_seed = 2147483647; /* the modulus: reduced, so the dice still roll */
  SEED(&compat_seed);
  printf("\nRANDOM dice:       ");
  for (int i = 0; i < 10; ++i) {
    float value;
    RANDOM(&value);
    printf(" %d", 1 + (int)(value * 6.0f));
  }
  printf("\n");
  fflush(stdout);

  /* DATE needs 8 characters. */
  char short_date[6];
  memset(short_date, '.', sizeof short_date);
  for_date_and_time(short_date, 6, NULL, 0, NULL, 0, NULL, 4);
  printf("not reached\n");
  return 0;
}
