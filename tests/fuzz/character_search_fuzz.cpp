// Fuzzes INDEX, SCAN and VERIFY, forward and backward, and the code
// generator's index, search and verify routines against plain loops.
// Input: one byte that splits the rest into a string and a pattern (used as
// the substring and as the set), then the bytes.  Both live in heap blocks of
// exactly their length, so that AddressSanitizer sees any read past them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "qelvmdd/character.h"
#include "qelvmdd/jol_memory_string.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

struct Bytes {
  std::unique_ptr<char[]> data;
  std::int32_t length;
  Bytes(const std::uint8_t* from, std::size_t size)
      : data(new char[size == 0 ? 1 : size]), length(static_cast<std::int32_t>(size)) {
    if (size != 0) std::memcpy(data.get(), from, size);
  }
};

// 1-based positions, 0 for none.
std::int32_t first_match(const Bytes& s, const Bytes& sub) {
  for (std::int32_t i = 0; i + sub.length <= s.length; ++i)
    if (std::memcmp(s.data.get() + i, sub.data.get(), static_cast<std::size_t>(sub.length)) == 0)
      return i + 1;
  return 0;
}
std::int32_t last_match(const Bytes& s, const Bytes& sub) {
  for (std::int32_t i = s.length - sub.length; i >= 0; --i)
    if (std::memcmp(s.data.get() + i, sub.data.get(), static_cast<std::size_t>(sub.length)) == 0)
      return i + 1;
  return 0;
}
bool in_set(char c, const Bytes& set) {
  return set.length > 0 &&
         std::memchr(set.data.get(), c, static_cast<std::size_t>(set.length)) != nullptr;
}
std::int32_t scan(const Bytes& s, const Bytes& set, bool member, bool backward) {
  for (std::int32_t k = 0; k < s.length; ++k) {
    std::int32_t i = backward ? s.length - 1 - k : k;
    if (in_set(s.data[i], set) == member) return i + 1;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t split = data[0] % size;
  Bytes s(data + 1, split);
  Bytes pattern(data + 1 + split, size - 1 - split);
  const char* p = s.data.get();
  const char* q = pattern.data.get();
  const std::int32_t n = s.length, m = pattern.length;

  const std::int32_t first = first_match(s, pattern),
                     last = m == 0 ? n + 1 : last_match(s, pattern);
  require(for_index(p, n, q, m) == first);
  require(_JolStringIndex(p, n, q, m) == first);
  require(for_index_back(p, n, q, m) == last);

  const std::int32_t scan_forward = scan(s, pattern, true, false);
  const std::int32_t verify_forward = scan(s, pattern, false, false);
  require(for_f90_scan(p, n, q, m, 0) == scan_forward);
  require(for_f90_scan(p, n, q, m, 1) == scan(s, pattern, true, true));
  require(for_f90_verify(p, n, q, m, 0) == verify_forward);
  require(for_f90_verify(p, n, q, m, 1) == scan(s, pattern, false, true));
  require(_JolStringSearch(p, n, q, m) == scan_forward);
  require(_JolStringVerify(p, n, q, m) == verify_forward);

  unsigned char mask[32] = {};
  for (std::int32_t i = 0; i < m; ++i) {
    auto c = static_cast<std::uint8_t>(q[i]);
    mask[c >> 3] = static_cast<unsigned char>(mask[c >> 3] | (1 << (c & 7)));
  }
  require(_JolStringSearchMask(p, n, mask) == scan_forward);
  require(_JolStringVerifyMask(p, n, mask) == verify_forward);
  if (m == 1) {
    require(_JolStringIndexChar(p, n, static_cast<std::uint8_t>(q[0])) == scan_forward);
    require(_JolStringVerifyChar(p, n, static_cast<std::uint8_t>(q[0])) == verify_forward);
  }
  return 0;
}
