// The shape of a Flang descriptor: element count, contiguity, and the walk
// over its elements in array element order (first subscript fastest).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fronts/flang/flang_api.h"

namespace zandor::flang_front {

inline std::int64_t element_count(const CFI_cdesc_t& d) {
  std::int64_t count = 1;
  for (int k = 0; k < d.rank; ++k) count *= d.dim[k].extent > 0 ? d.dim[k].extent : 0;
  return count;
}

inline bool is_contiguous(const CFI_cdesc_t& d) {
  std::int64_t stride = static_cast<std::int64_t>(d.elem_len);
  for (int k = 0; k < d.rank; ++k) {
    if (d.dim[k].extent == 1) continue;
    if (d.dim[k].sm != stride) return false;
    stride *= d.dim[k].extent;
  }
  return true;
}

template <class Visit>
void for_each_element(const CFI_cdesc_t& d, Visit visit) {
  char* base = static_cast<char*>(d.base_addr);
  if (element_count(d) == 0) return;
  std::ptrdiff_t index[CFI_MAX_RANK] = {};
  for (;;) {
    char* element = base;
    for (int k = 0; k < d.rank; ++k) element += index[k] * d.dim[k].sm;
    visit(element);
    int k = 0;
    while (k < d.rank && ++index[k] == d.dim[k].extent) index[k++] = 0;
    if (k == d.rank) return;
  }
}

}  // namespace zandor::flang_front
