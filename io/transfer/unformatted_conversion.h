// The data representation of an unformatted unit (CONVERT=) applied to the
// values of the items: which values are byte-reversed and which go through
// a foreign floating-point conversion, by item type and conversion code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/foreign_conversion.h"
#include "io/transfer/transfer_kind.h"

namespace zandor {

struct LUB;

// What one item type needs on a unit, in one direction.
struct ValueConversion {
  std::uint8_t size = 0;      // bytes per value (a complex value per component)
  bool reverse = false;       // the bytes of each value are reversed
  bool convert = false;       // `routine` converts each value
  ForeignConversion routine{};

  bool needed() const { return reverse || convert; }
};

// The conversion of an item of `type` on the unit.  Nothing is needed on a
// unit without the conversion attribute, for CHARACTER items and for
// 16-byte reals and complex values.
ValueConversion value_conversion(const LUB& lub, std::int32_t type, Direction direction);

// Converts `count` values in place: WRITE converts and then reverses (the
// BIG_ENDIAN order of the converted value), READ reverses and then converts.
// Returns 1, or the first status of a routine that did not succeed (every
// value then still holds the routine's result).
std::int32_t convert_values(const ValueConversion& conversion, Direction direction, char* values, std::size_t count);

// Reverses the bytes of each of `count` values of `size` bytes (2, 4 or 8).
void reverse_values(char* values, std::size_t size, std::size_t count);

}  // namespace zandor
