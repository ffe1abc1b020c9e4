// The array descriptor of a pointer assignment.  Extents are computed in a
// wider type so that upper - lower + step cannot overflow, and an extent that
// does not fit the word is held at the largest word; strides, offset and
// the running multiplier are argument words that wrap as the hardware's
// arithmetic does (in unsigned form, so that C++ sees no signed overflow).
#include <cstdarg>

#include "qelvmdd/allocation.h"

namespace {

using Word = intptr_t;
using UnsignedWord = uintptr_t;
#if INTPTR_MAX > INT32_MAX
using Wide = __int128;
#else
using Wide = int64_t;
#endif

constexpr int32_t kMaxRank = 7;
constexpr intptr_t kKeptFlags = 7;

Word extent_of(Word lower, Word upper, Word step) {
  if (step == 0) return 0;
  Wide extent = (Wide{upper} - lower + step) / step;
  if (extent < 0) return 0;
  return extent > INTPTR_MAX ? INTPTR_MAX : static_cast<Word>(extent);
}

}  // namespace

void for_descriptor_assign(qelvmdd_descriptor* descriptor, void* base, intptr_t element_length,
                           int32_t flags, int32_t rank, ...) {
  descriptor->base = base;
  descriptor->element_length = element_length;
  descriptor->flags = flags & kKeptFlags;
  descriptor->offset = 0;
  if (rank < 0 || rank > kMaxRank) {
    descriptor->rank = 0;
    return;
  }
  descriptor->rank = rank;
  va_list triples;
  va_start(triples, rank);
  UnsignedWord offset = 0;
  UnsignedWord multiplier = static_cast<UnsignedWord>(element_length);
  for (int32_t i = 0; i < rank; ++i) {
    Word lower = va_arg(triples, Word);
    Word upper = va_arg(triples, Word);
    Word step = va_arg(triples, Word);
    qelvmdd_dimension& dimension = descriptor->dimensions[i];
    UnsignedWord stride = static_cast<UnsignedWord>(step) * multiplier;
    dimension.extent = extent_of(lower, upper, step);
    dimension.byte_stride = static_cast<Word>(stride);
    dimension.lower_bound = 1;
    offset -= stride * static_cast<UnsignedWord>(lower);
    multiplier *= static_cast<UnsignedWord>(upper) - static_cast<UnsignedWord>(lower) + 1;
  }
  va_end(triples);
  descriptor->offset = static_cast<Word>(offset);
}
