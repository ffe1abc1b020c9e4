// The overflow checks of array size computations: the product of the
// factors, failing as soon as a partial product leaves the width.
#include <cstdarg>

#include "qelvmdd/allocation.h"

namespace {

template <class Word>
int32_t checked_product(Word* result, int32_t count, va_list factors) {
  if (count <= 0) {
    *result = 0;
    return 0;
  }
  Word product = 1;
  for (int32_t i = 0; i < count; ++i) {
    Word factor = va_arg(factors, Word);
    if (__builtin_mul_overflow(product, factor, &product)) return 1;
  }
  *result = product;
  return 0;
}

}  // namespace

int32_t for_check_mult_overflow(uint32_t* result, int32_t count, ...) {
  va_list factors;
  va_start(factors, count);
  int32_t status = checked_product<uint32_t>(result, count, factors);
  va_end(factors);
  return status;
}

int32_t for_check_mult_overflow64(uint64_t* result, int32_t count, ...) {
  va_list factors;
  va_start(factors, count);
  int32_t status = checked_product<uint64_t>(result, count, factors);
  va_end(factors);
  return status;
}
