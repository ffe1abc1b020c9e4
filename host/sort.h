// Sorting an array of elements of a size known only at run time, with a
// comparison that takes a context (the C library's qsort with a context
// argument, whose spelling differs between systems).
#pragma once

#include <cstddef>

namespace zandor::host {

using ElementCompare = int (*)(const void* a, const void* b, void* context);
void sort_elements(void* base, std::size_t count, std::size_t size, ElementCompare compare, void* context);

}  // namespace zandor::host
