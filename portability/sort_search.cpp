// SORTQQ and BSEARCHQQ: ascending sort and bisection search of an array
// whose element kind is given by a size code.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "host/sort.h"
#include "qelvmdd/process_routines.h"

namespace {

// The size codes of the numeric kinds; codes 1 to 0xFFFF are CHARACTER of
// that length.
constexpr std::int32_t kReal4 = 0x10000;
constexpr std::int32_t kReal8 = 0x20000;
constexpr std::int32_t kInteger1 = 0x30000;
constexpr std::int32_t kInteger2 = 0x40000;
constexpr std::int32_t kInteger4 = 0x50000;
constexpr std::int32_t kLongestCharacter = 0xFFFF;

// Reals order by value with a NaN below everything; integers by value.
template <typename T>
int compare_numbers(const void* left, const void* right, void*) {
  T a, b;
  std::memcpy(&a, left, sizeof a);
  std::memcpy(&b, right, sizeof b);
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(b) - std::isnan(a);
  }
  return (a > b) - (a < b);
}

// Elements of one length: bytes compared as unsigned values.
int compare_characters(const void* left, const void* right, void* length) {
  return std::memcmp(left, right, *static_cast<std::size_t*>(length));
}

using Compare = int (*)(const void*, const void*, void*);

struct ElementKind {
  std::size_t size = 0;
  Compare compare = nullptr;
};

// The kind of a size code; size 0 for a code that names none.
ElementKind kind_of(std::int32_t code) {
  switch (code) {
    case kReal4: return {4, compare_numbers<float>};
    case kReal8: return {8, compare_numbers<double>};
    case kInteger1: return {1, compare_numbers<std::int8_t>};
    case kInteger2: return {2, compare_numbers<std::int16_t>};
    case kInteger4: return {4, compare_numbers<std::int32_t>};
    default:
      if (code >= 1 && code <= kLongestCharacter) return {static_cast<std::size_t>(code), compare_characters};
      return {};
  }
}

// Whether the array can be worked on: an address, a positive count, a known
// code, and a byte size the address space holds.  Otherwise errno 22.
bool acceptable(qelvmdd_word address, std::int32_t count, const ElementKind& kind) {
  bool fits = kind.size > 0 && count > 0 &&
              static_cast<std::uint64_t>(count) * kind.size <= static_cast<std::uint64_t>(PTRDIFF_MAX);
  if (address == 0 || !fits) {
    errno = 22;
    return false;
  }
  return true;
}

}  // namespace

void SORTQQ(const qelvmdd_word* address, int32_t* count, const int32_t* size) {
  ElementKind kind = kind_of(*size);
  if (!acceptable(*address, *count, kind)) {
    *count = 0;
    return;
  }
  std::size_t length = kind.size;
  zandor::host::sort_elements(reinterpret_cast<void*>(*address), static_cast<std::size_t>(*count), kind.size, kind.compare,
                      &length);
}

int32_t BSEARCHQQ(const qelvmdd_word* target, const qelvmdd_word* address, const int32_t* count,
                  const int32_t* size) {
  ElementKind kind = kind_of(*size);
  if (!acceptable(*address, *count, kind) || !acceptable(*target, 1, kind)) return 0;
  std::size_t length = kind.size;
  const char* array = reinterpret_cast<const char*>(*address);
  const void* wanted = reinterpret_cast<const void*>(*target);
  // The first element not below the target; a match there is the answer.
  std::size_t low = 0, high = static_cast<std::size_t>(*count);
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    if (kind.compare(array + middle * kind.size, wanted, &length) < 0) low = middle + 1;
    else high = middle;
  }
  if (low < static_cast<std::size_t>(*count) && kind.compare(array + low * kind.size, wanted, &length) == 0)
    return static_cast<int32_t>(low + 1);
  return 0;
}
