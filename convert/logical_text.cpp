/*
 * Turns logical values into right-justified T/F, TRUE/FALSE or digit text and back, with the flags
 * choosing the form. The cvt_ entries only adapt their arguments and hand over to logical_to_text
 * and text_to_logical. The digit form is inverted in both directions, so a change to one side
 * needs the same change in the other.
 */
#include "convert/logical_text.h"

#include "convert/text_field.h"
#include "qelvmdd/cvt_integer.h"

namespace zandor {

namespace {

template <std::size_t N>
std::int32_t place_word(char* field, std::int32_t width, const char (&word)[N]) {
  // N counts the terminating null of the literal, so "TRUE" has N = 5 and length 4; in a field of
  // 6 it follows two blanks.
  constexpr auto length = static_cast<std::int32_t>(N - 1);
  // TRUE and FALSE need four and five places; a narrower field overflows.
  if (length > width) return overflow_field(field, width);
  fill_blanks(field, width - length);
  std::memcpy(field + width - length, word, N - 1);
  return cvt_status::kSuccess;
}

}  // namespace

std::int32_t logical_to_text(std::uint64_t value, std::int32_t width, std::int32_t flags,
                             bool nonzero_is_true, char* field) {
  if (width == 0) return cvt_status::kSuccess;
  if (width < 0) return cvt_status::kInvalidSize;
  if (flags < 0) return cvt_status::kInvalidFlags;
  bool low_bit = (value & 1) != 0;
  // The letter form is tested first and wins when both form flags are set. The tests differ: the
  // value 2 has bit 0 clear, so it gives F, but T with nonzero_is_true, and TRUE in the word form.
  if (flags & cvt_flag::kLogicalLetter) {
    return place_word(field, width, (nonzero_is_true ? value != 0 : low_bit) ? "T" : "F");
  }
  if (flags & cvt_flag::kLogicalWord) {
    return value != 0 ? place_word(field, width, "TRUE") : place_word(field, width, "FALSE");
  }
  if (flags == 0) return place_word(field, width, low_bit ? "0" : "1");
  return cvt_status::kSuccess;
}

std::int32_t text_to_logical(const char* text, std::int32_t length, std::int32_t flags,
                             std::int64_t* result) {
  *result = 0;
  if (length == 0) return cvt_status::kSuccess;
  if (length < 0) return cvt_status::kInvalidSize;
  if (flags < 0) return cvt_status::kInvalidFlags;
  const char* p = text;
  const char* end = text + length;
  while (p != end && *p == ' ') ++p;
  if (flags == 0) {
    // Blank text is an error in the digit form, while the letter and word forms below accept it as
    // 0.
    if (p == end || (*p != '0' && *p != '1')) return cvt_status::kNotLogical;
    *result = *p == '0' ? 1 : 0;
    return cvt_status::kSuccess;
  }
  if (!(flags & (cvt_flag::kLogicalLetter | cvt_flag::kLogicalWord)) || p == end)
    return cvt_status::kSuccess;
  // The increment happens only after a point, and a point with nothing behind it is refused before
  // *p is read again.
  if (*p == '.' && ++p == end) return cvt_status::kNotLogical;
  // Only this one character decides; whatever follows it is not looked at.
  switch (*p) {
    case 'T':
    case 't':
      *result = -1;
      return cvt_status::kSuccess;
    case 'F':
    case 'f':
      return cvt_status::kSuccess;
    default:
      return cvt_status::kNotLogical;
  }
}

}  // namespace zandor

std::int32_t cvt_boolean_to_text(std::int32_t value, std::int32_t width, std::int32_t flags,
                                 char* field) {
  return cvt_boolean_to_text_ex(value, width, flags, field, 4, 0);
}

std::int32_t cvt_boolean_to_text_ex(std::int32_t value, std::int32_t width, std::int32_t flags,
                                    char* field, std::int32_t /*size*/, std::int32_t options) {
  // The cast to unsigned widens with zeros, so -1 arrives as 0xFFFFFFFF; bit 0 and the non-zero
  // test are unaffected.
  return zandor::logical_to_text(static_cast<std::uint32_t>(value), width, flags,
                                 (options & 1) != 0, field);
}

std::int32_t cvt_boolean64_to_text(std::uint32_t low, std::uint32_t high, std::int32_t width,
                                   std::int32_t flags, char* field) {
  return zandor::logical_to_text(zandor::join_words(low, high), width, flags, false, field);
}

std::int32_t cvt_text_to_boolean(const char* text, std::int32_t length, std::int32_t flags,
                                 std::int32_t* result) {
  // The reader yields only -1, 0 or 1, so the value always fits 32 bits.
  std::int64_t wide = 0;
  std::int32_t status = zandor::text_to_logical(text, length, flags, &wide);
  return zandor::store_narrow(status, wide, result);
}

std::int32_t cvt_text_to_boolean64(const char* text, std::int32_t length, std::int32_t flags,
                                   std::int64_t* result) {
  return zandor::text_to_logical(text, length, flags, result);
}
