/*
 * Turns compiled-format bytes into FormatElement values, one at a time or as a whole array.
 * read_format_element picks the literal, long or short layout from the first byte, and a
 * successful read reports the size by which its caller advances. decode_format walks the bytes
 * twice with it, first to validate and count, then to fill an array of exactly that count. Literal
 * text stays a pointer into the source bytes, so these must outlive the decoded elements.
 */
#include "io/transfer/format_reader.h"

#include <new>

#include "io/transfer/format_codes.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

std::uint16_t read16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t read32(const std::uint8_t* bytes) {
  // Bytes are widened before the shift: a top byte of 0x80 or more, shifted by 24, would not fit a
  // signed int.
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Long element: code, flags, e, d, r (32 bits), w (32 bits), then the four
// expression records when any operand is computed.
bool read_long(const std::uint8_t* position, std::size_t available, FormatElement* element) {
  element->computed = position[1];
  // The caller has checked four bytes, enough for position[1]; the full size, 12 or 12 + 4 * 4 =
  // 28, is checked before any operand is read.
  element->size = element->computed != 0 ? kComputedElementSize : kLongElementSize;
  if (available < element->size) return false;
  element->e = position[2];
  element->d = position[3];
  element->r = read32(position + 4);
  element->w = static_cast<std::int32_t>(read32(position + 8));
  if (element->computed != 0) {
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t* record = position + kLongElementSize + 4 * i;
      element->expressions[i] = {read16(record), record[2], record[3]};
    }
  }
  return true;
}

// Short element: the operand bytes are laid out by the operands of its row.
void read_short(const std::uint8_t* position, FormatElement* element) {
  element->size = kShortElementSize;
  // The code must already be the long one here, because it selects the row.
  switch (element::kRows[element->code].operands) {
    case operand::kR:
      element->r = read16(position + 2);
      break;
    case operand::kW:
      // Bytes FF FF give -1 for P but 65535 for the others.
      element->w = element->code == element::kP
                       ? static_cast<std::int16_t>(read16(position + 2))
                       : static_cast<std::int32_t>(read16(position + 2));
      break;
    case operand::kRW:
      element->r = position[1];
      element->w = read16(position + 2);
      break;
    case operand::kRWD:
      element->r = position[1];
      element->w = position[2];
      element->d = position[3];
      break;
    default:
      break;
  }
}

}  // namespace

bool read_format_element(const std::uint8_t* position, std::size_t available,
                         FormatElement* element) {
  *element = FormatElement{};
  if (available < kShortElementSize) return false;
  std::uint8_t code = position[0];
  bool ok = true;
  if (code == element::kLiteral) {
    element->code = code;
    element->length = read16(position + 2);
    element->text = reinterpret_cast<const char*>(position + kLiteralHeaderSize);
    // The text is padded to a multiple of four: 5 characters occupy 4 + 8 = 12 bytes.
    element->size = literal_element_size(element->length);
    ok = available >= element->size;
  } else if (code < element::kLongCodeCount) {
    element->code = code;
    ok = read_long(position, available, element);
  } else if (code <= element::kLastShortCode && element::kShortToLong[code] != element::kNone) {
    element->code = element::kShortToLong[code];
    read_short(position, element);
  } else {
    ok = false;
  }
  // read_long may have set the code and size before it failed.
  if (!ok) *element = FormatElement{};
  return ok;
}

bool takes_minimum_one(std::uint8_t code) {
  using namespace element;
  return code == kI || code == kL || code == kO || code == kZ || code == kB || code == kIw || code == kOw ||
         code == kZw || code == kBw;
}

bool decode_format(const std::uint8_t* bytes, std::size_t size, DecodedFormat* decoded) {
  *decoded = DecodedFormat{};
  std::uint32_t count = 0;
  FormatElement element;
  for (std::size_t at = 0; at < size; at += element.size, ++count) {
    if (!read_format_element(bytes + at, size - at, &element) || element.computed != 0) return false;
  }
  FormatElement* elements = nullptr;
  if (count == 0 || allocate(count, &elements) != kSuccess) return false;
  std::size_t at = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    FormatElement* e = new (elements + i) FormatElement();
    read_format_element(bytes + at, size - at, e);
    at += e->size;
    if (takes_minimum_one(e->code)) e->d = 1;
    // Positions in a decoded format count elements, so each advances by 1; the byte size has
    // already been added to the offset above.
    e->size = 1;
  }
  decoded->elements = elements;
  decoded->count = count;
  return true;
}

void release_decoded_format(DecodedFormat& decoded) {
  // Frees the array alone; literal text belongs to the format bytes.
  release(decoded.elements);
  decoded = DecodedFormat{};
}

}  // namespace zandor
