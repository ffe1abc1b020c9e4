/*
 * Sorts an array in place through qsort_r, passing the caller's context to comparisons.
 */
#include "host/sort.h"

#include <stdlib.h>

namespace zandor::host {

void sort_elements(void* base, std::size_t count, std::size_t size, ElementCompare compare, void* context) {
  qsort_r(base, count, size, compare, context);
}

}  // namespace zandor::host
