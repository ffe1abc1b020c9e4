// Fuzzes the foreign floating-format conversions.  Input: one byte choosing
// the routine, one choosing the options (mostly valid words, sometimes the
// next four bytes as a raw word), then the value's bytes.  Checks that the
// status is one the conversion can give, that status 3 comes exactly from
// invalid options and stores nothing, that the result agrees with the exact
// model of the unit tests, that converting in place gives the same bytes,
// and that a value the foreign format holds exactly converts back to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "convert/foreign_conversion.h"
#include "qelvmdd/cvt_foreign.h"
#include "tests/convert/foreign_reference.h"

namespace {

using foreign_reference::Format;

void require(bool condition) {
  if (!condition) std::abort();
}

struct Routine {
  int32_t (*entry)(const void*, uint32_t, void*);
  Format from, to;
};

const Routine kRoutines[] = {
#define ROUTINE(name, enumerator, source, target) {cvt_##name, Format::k##source, Format::k##target},
    ZANDOR_FOREIGN_CONVERSIONS(ROUTINE)
#undef ROUTINE
};

// From IEEE into a format that holds every value it keeps.
bool holds_exactly(Format from, Format to) {
  return (from == Format::kIeeeSingle && (to == Format::kKlxF || to == Format::kCray)) ||
         (from == Format::kIeeeDouble && to != Format::kCray && !foreign_reference::is_ieee(to));
}

const Routine* reverse_of(const Routine& r) {
  for (const Routine& back : kRoutines) {
    if (back.from == r.to && back.to == r.from) return &back;
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Routine& r = kRoutines[data[0] % 16];
  static const uint32_t kWords[] = {0, 1, 2, 4, 8, 16, 32, 64, 32 | 2, 64 | 4, 32 | 64 | 8, 16 | 64};
  uint32_t options = kWords[data[1] % 12];
  data += 2;
  size -= 2;
  if (size >= 4 && (data[-1] & 0xF0) == 0xF0) {
    std::memcpy(&options, data, 4);
    data += 4;
    size -= 4;
  }
  int in_size = foreign_reference::size_of(r.from), out_size = foreign_reference::size_of(r.to);
  unsigned char input[16] = {};
  std::memcpy(input, data, size < static_cast<std::size_t>(in_size) ? size : static_cast<std::size_t>(in_size));

  unsigned char result[16];
  std::memset(result, 0xC3, sizeof result);
  int32_t status = r.entry(input, options, result);
  std::uint32_t rounding = options & 0x1F;
  bool valid = (options & ~0x7Fu) == 0 && (rounding & (rounding - 1)) == 0;
  require((status == 3) == !valid);
  if (status == 3) {
    for (unsigned char b : result) require(b == 0xC3);
    return 0;
  }
  bool to_klx_or_cray = foreign_reference::is_klx(r.to) || r.to == Format::kCray;
  require(status == 1 || status == 6 || status == 9 || status == 11 ||
          (to_klx_or_cray && (status == 7 || status == 10)));
  require(status != 11 || (options & 64) != 0);

  foreign_reference::Result want = foreign_reference::convert(r.from, r.to, options, input);
  require(status == want.status);
  require(std::memcmp(result, want.bytes, static_cast<std::size_t>(out_size)) == 0);

  unsigned char cell[16];
  std::memcpy(cell, input, sizeof cell);
  require(r.entry(cell, options, cell) == status);
  require(std::memcmp(cell, result, static_cast<std::size_t>(out_size)) == 0);

  bool finite = foreign_reference::decode(r.from, input, (options & 32) != 0).kind == foreign_reference::Kind::kFinite;
  bool nonzero = foreign_reference::decode(r.to, result, false).kind == foreign_reference::Kind::kFinite;
  if (holds_exactly(r.from, r.to) && status == 1 && finite && nonzero) {
    unsigned char back[16];
    require(reverse_of(r)->entry(result, options, back) == 1);
    require(std::memcmp(back, input, static_cast<std::size_t>(in_size)) == 0);
  }
  return 0;
}
