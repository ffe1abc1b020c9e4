#include "fronts/flang/new_unit.h"

#include <atomic>
#include <cstddef>

#include "fronts/flang/item_call.h"
#include "qelvmdd/inquire.h"

namespace zandor::flang_front {

namespace {

// NEWUNIT= numbers: 20000 to 28191, which still fit an INTEGER(2) variable.
constexpr std::int32_t kFirstUnit = 20000;
constexpr std::size_t kUnits = 8192;
constexpr std::size_t kBitsPerWord = 64;

std::atomic<std::uint64_t> taken[kUnits / kBitsPerWord];

bool in_range(std::int32_t unit) { return unit >= kFirstUnit && static_cast<std::size_t>(unit - kFirstUnit) < kUnits; }


}  // namespace

// INQUIRE (unit, OPENED=); a unit that cannot be asked about counts as
// connected.
bool unit_connected(std::int32_t unit) {
  ItemCall call;
  std::int8_t opened = 0;
  call.address(type::kLogical1, &opened);
  call.descriptor(QELVMDD_INQUIRE_OPENED, 0);
  call.terminate(type::kEndOfList);
  qelvmdd_io_block block{};
  std::int32_t result = for_inquire(&block, unit, QELVMDD_FLAG_IOSTAT, call.desc(), call.args());
  return result != 0 || opened != 0;
}

std::int32_t take_unit_number() {
  for (std::size_t w = 0; w < kUnits / kBitsPerWord; ++w) {
    std::uint64_t bits = taken[w].load(std::memory_order_relaxed);
    while (bits != ~std::uint64_t{0}) {
      int free_bit = __builtin_ctzll(~bits);
      std::uint64_t mark = std::uint64_t{1} << free_bit;
      if (!taken[w].compare_exchange_weak(bits, bits | mark)) continue;
      std::int32_t unit = kFirstUnit + static_cast<std::int32_t>(w * kBitsPerWord + free_bit);
      // A number that the program connected some other way (a C caller, an
      // OPEN with that number) stays marked: it is not handed out again.
      if (!unit_connected(unit)) return unit;
      bits |= mark;
    }
  }
  return 0;
}

void note_unit_open(std::int32_t unit) {
  if (!in_range(unit)) return;
  std::size_t index = static_cast<std::size_t>(unit - kFirstUnit);
  taken[index / kBitsPerWord].fetch_or(std::uint64_t{1} << (index % kBitsPerWord));
}

void release_unit_number(std::int32_t unit) {
  if (!in_range(unit)) return;
  std::size_t index = static_cast<std::size_t>(unit - kFirstUnit);
  taken[index / kBitsPerWord].fetch_and(~(std::uint64_t{1} << (index % kBitsPerWord)));
}

}  // namespace zandor::flang_front
