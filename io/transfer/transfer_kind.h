// The transfer kinds (unformatted, formatted, list-directed, namelist) plug
// into the statement machinery through this interface: the prologue and the
// continuations do the framing, a kind edits the elements.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/statement/item_descriptor.h"

namespace zandor {

struct LUB;

enum class TransferKindId : std::uint8_t { kUnformatted, kFormatted, kListDirected, kNamelist };
constexpr int kTransferKindCount = 4;

enum class Direction : std::uint8_t { kWrite, kRead };

// One scalar value to transfer.  A complex value arrives as two elements,
// its real part then its imaginary part.
enum class ComplexPart : std::uint8_t { kNone, kReal, kImaginary };
struct Element {
  char* address;
  std::int32_t length;  // bytes (CHARACTER: its length)
  std::int32_t type;    // item type code
  ComplexPart part;
};

// Calls visit(element) for each value of a decoded item in the order of the
// element walk, a complex value as its real part and then its imaginary
// part.  Stops at the first non-zero result and returns it.
template <class Visit>
ConditionCode for_each_value(const ItemInfo& item, const ArrayInfo& array, Visit&& visit) {
  bool complex = item_type::is_complex(item.type);
  return for_each_element(item, array, [&](char* address, std::int32_t length) {
    if (!complex) return visit(Element{address, length, item.type, ComplexPart::kNone});
    std::int32_t half = length / 2;
    if (ConditionCode failure = visit(Element{address, half, item.type, ComplexPart::kReal})) return failure;
    return visit(Element{address + half, half, item.type, ComplexPart::kImaginary});
  });
}

struct TransferKind {
  // Prepares the first record (or continues a pending one).
  ConditionCode (*start)(LUB& lub, Direction direction);
  // Transfers one element.  `rest` is where the item streams stand after
  // the element's item, for kinds that must know whether more items follow.
  ConditionCode (*element)(LUB& lub, const Element& element, const ItemCursor& rest);
  // Namelist and other kinds that take whole items rather than elements set
  // this instead of `element`; it consumes items from the cursor itself.
  ConditionCode (*items)(LUB& lub, ItemCursor& cursor);
  // The end of the I/O list: completes the last record.
  ConditionCode (*finish)(LUB& lub);
};

}  // namespace zandor
