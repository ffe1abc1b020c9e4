// The code generator's bit-field extract and insert.  A field of up to 32
// bits at any bit offset spans at most five bytes; those bytes, and no
// others, are read (and for insert written back), one at a time, so that a
// field at the end of an object never reads past it and a store never
// rewrites a neighbour's bytes.
#include "qelvmdd/jol_field.h"

#include <cstdint>

namespace {

constexpr std::int32_t kMaximumWidth = 32;

std::int32_t clamped_width(std::int32_t width) {
  return width < 0 ? 0 : width > kMaximumWidth ? kMaximumWidth : width;
}

// The bytes holding a field of `width` bits (1 to 32) at `offset`.
struct FieldBytes {
  std::intptr_t first;  // byte offset of the first, from the address (floor of offset / 8)
  std::int32_t bit;     // position of the field's bit 0 within the first byte
  std::int32_t count;   // bytes holding the field: 1 to 5

  FieldBytes(std::int32_t offset, std::int32_t width)
      : first(offset >> 3), bit(offset & 7), count((bit + width + 7) >> 3) {}

  std::uint64_t mask(std::int32_t width) const { return ((std::uint64_t{1} << width) - 1) << bit; }
};

std::uint64_t load(const std::uint8_t* bytes, std::int32_t count) {
  std::uint64_t word = 0;
  for (std::int32_t i = 0; i < count; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
  return word;
}

void store(std::uint8_t* bytes, std::int32_t count, std::uint64_t word) {
  for (std::int32_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

}  // namespace

uint32_t _JolFieldExtractUnsigned(const void* address, int32_t offset, int32_t width) {
  width = clamped_width(width);
  if (width == 0) return 0;
  FieldBytes field(offset, width);
  const auto* bytes = static_cast<const std::uint8_t*>(address) + field.first;
  return static_cast<std::uint32_t>((load(bytes, field.count) & field.mask(width)) >> field.bit);
}

int32_t _JolFieldExtractSigned(const void* address, int32_t offset, int32_t width) {
  width = clamped_width(width);
  std::uint32_t value = _JolFieldExtractUnsigned(address, offset, width);
  if (width > 0 && width < kMaximumWidth && ((value >> (width - 1)) & 1U) != 0)
    value |= ~std::uint32_t{0} << width;
  return static_cast<std::int32_t>(value);
}

void _JolFieldInsert(void* address, int32_t offset, int32_t width, uint32_t value) {
  width = clamped_width(width);
  if (width == 0) return;
  FieldBytes field(offset, width);
  auto* bytes = static_cast<std::uint8_t*>(address) + field.first;
  const std::uint64_t mask = field.mask(width);
  std::uint64_t word = load(bytes, field.count);
  store(bytes, field.count, (word & ~mask) | ((std::uint64_t{value} << field.bit) & mask));
}
