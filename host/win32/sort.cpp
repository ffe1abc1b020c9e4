// qsort_s passes the context first; the comparison and its context travel
// together to an adapter.
#include "host/sort.h"

#include <stdlib.h>

namespace zandor::host {

namespace {

struct Comparison {
  ElementCompare compare;
  void* context;
};

int compare_with_context_first(void* comparison, const void* a, const void* b) {
  const auto* c = static_cast<const Comparison*>(comparison);
  return c->compare(a, b, c->context);
}

}  // namespace

void sort_elements(void* base, std::size_t count, std::size_t size, ElementCompare compare, void* context) {
  Comparison comparison{compare, context};
  qsort_s(base, count, size, compare_with_context_first, &comparison);
}

}  // namespace zandor::host
