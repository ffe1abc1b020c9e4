// Classifies every one of the 2^32 single patterns and compares the result
// with the C++ library's classification of the same value (and, for NaNs,
// with the quiet bit).  Prints the count of mismatches; exit status 1 if any.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "qelvmdd/fp_class.h"

namespace {

int32_t reference_class(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, 4);
  int32_t sign = (bits >> 31) != 0 ? 1 : 0;
  switch (std::fpclassify(value)) {
    case FP_NAN: return ((bits >> 22) & 1) != 0 ? 1 : 0;
    case FP_INFINITE: return 2 + sign;
    case FP_NORMAL: return 4 + sign;
    case FP_SUBNORMAL: return 6 + sign;
    default: return 8 + sign;
  }
}

}  // namespace

int main() {
  unsigned threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  std::vector<unsigned long long> mismatches(threads, 0);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([t, threads, &mismatches] {
      for (uint64_t pattern = t; pattern <= 0xFFFFFFFFull; pattern += threads) {
        uint32_t bits = static_cast<uint32_t>(pattern);
        int32_t expected = reference_class(bits);
        if (for_fp_class_s_(&bits) != expected || for_is_nan_s_(&bits) != (expected <= 1 ? -1 : 0))
          ++mismatches[t];
      }
    });
  }
  unsigned long long total = 0;
  for (unsigned t = 0; t < threads; ++t) {
    workers[t].join();
    total += mismatches[t];
  }
  std::printf("fp_class_sweep: 4294967296 single patterns, %llu mismatches\n", total);
  return total == 0 ? 0 : 1;
}
