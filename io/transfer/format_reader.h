// The one reader of the compiled-format encoding: it decodes the element at
// a position, long, short or literal, into the operands the interpreter
// works with.  Multi-byte fields are little-endian and need no alignment.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zandor {

// Where a variable format expression finds its value: an index into the
// statement's table of expression words, the kind of expression (3 or 10)
// and the type code of its value.
struct ExpressionRecord {
  std::uint16_t index = 0;
  std::uint8_t kind = 0;
  std::uint8_t type = 0;
};

// One element.  A short element reads as the long element of its row, with
// the operands its class does not carry left at zero.
struct FormatElement {
  std::uint8_t code = 0;      // long element code
  std::uint8_t computed = 0;  // operand bits evaluated at run time (long elements only)
  std::uint8_t d = 0;         // digits after the point, or minimum digits m
  std::uint8_t e = 0;         // exponent digits
  std::uint32_t r = 0;        // repeat count
  std::int32_t w = 0;         // width, or the operand of P (signed), T, TL, TR
  const char* text = nullptr;        // literal characters
  std::uint16_t length = 0;          // literal length
  ExpressionRecord expressions[4];   // for r, w, d, e, when `computed` is non-zero
  std::uint32_t size = 0;            // bytes the element occupies
};

constexpr std::uint32_t kLongElementSize = 12;
constexpr std::uint32_t kComputedElementSize = 28;
constexpr std::uint32_t kShortElementSize = 4;
constexpr std::uint32_t kLiteralHeaderSize = 4;

// For a format whose extent is not known (one that compiled code built).
constexpr std::size_t kExtentUnknown = static_cast<std::size_t>(-1);

// Bytes a literal element of `length` characters occupies.
constexpr std::uint32_t literal_element_size(std::uint32_t length) {
  return kLiteralHeaderSize + ((length + 3) & ~std::uint32_t{3});
}

// Decodes the element at `position`, reading no more than `available`
// bytes.  Returns false, with *element cleared, when the code byte names no
// element (52, or above 99) or the element would extend past `available`.
bool read_format_element(const std::uint8_t* position, std::size_t available,
                         FormatElement* element);

// A whole format decoded once, for the formats that many statements run: the
// elements in order, each counted as one position, so that the interpreter
// steps through them without reading the bytes again.  The forms without
// width of I, L, O, Z and B and Iw, Ow, Zw, Bw already carry m = 1.
struct DecodedFormat {
  FormatElement* elements = nullptr;
  std::uint32_t count = 0;
};

// Decodes the `size` bytes of a format into a new DecodedFormat.  Returns
// false, allocating nothing, when an element does not decode or has
// operands computed at run time (those are evaluated by each statement), or
// when there is no memory for it.
bool decode_format(const std::uint8_t* bytes, std::size_t size, DecodedFormat* decoded);
void release_decoded_format(DecodedFormat& decoded);

// Whether the interpreter gives the element m = 1 (the data descriptors of
// I, L, O, Z and B without a minimum-digit operand).
bool takes_minimum_one(std::uint8_t code);

}  // namespace zandor
