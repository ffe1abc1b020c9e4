/*
 * Converts raw bytes, least significant at the lowest address, to and from digits that each stand
 * for a whole number of bits. Both directions work from the last character and the lowest byte
 * towards the front, passing bits through a small accumulator, so no wide integer is needed and
 * the data may have any length. Writing measures the value first and touches the field only once
 * the digits are known to fit; reading packs through a ByteSink that detects overflow.
 */
#include "convert/radix_text.h"

#include "convert/text_field.h"
#include "qelvmdd/cvt_integer.h"

namespace zandor {

namespace {

// The largest input flags value: every input flag that bytes accept.
constexpr std::int32_t kLargestDataFlags = cvt_flag::kSkipTabs | cvt_flag::kSkipBlanks |
                                           cvt_flag::kSkipUnderscores | cvt_flag::kBlanksAsZeros;

// Collects the bytes of the result from the lowest address up; zero bytes
// beyond its end are dropped, a non-zero one is an overflow.
class ByteSink {
 public:
  ByteSink(std::uint8_t* bytes, std::int32_t size) : next_(bytes), end_(bytes + size) {}
  bool put(std::uint32_t byte) {
    if (next_ != end_) {
      *next_++ = static_cast<std::uint8_t>(byte);
      return true;
    }
    // Lets leading zeros run past the end: octal "377" into one byte gives 0xFF and then a
    // leftover 0, which is accepted, while "777" leaves a 1 and overflows.
    return byte == 0;
  }

 private:
  std::uint8_t* next_;
  std::uint8_t* end_;
};

// True when the text holds nothing but blanks and tabs; `tab` tells whether
// it holds a tab.
bool only_blanks(const char* p, const char* end, bool* tab) {
  *tab = false;
  for (; p != end; ++p) {
    if (*p == '\t') {
      *tab = true;
    } else if (*p != ' ') {
      return false;
    }
  }
  return true;
}

// Packs the digits of the whole text, last character first, into the sink.
std::int32_t pack_digits(const char* text, const char* end, std::int32_t shift,
                         std::int32_t flags, ByteSink* sink) {
  auto radix = std::uint32_t{1} << shift;
  std::uint32_t pending = 0;
  std::int32_t pending_bits = 0;
  for (const char* p = end; p != text;) {
    std::uint32_t digit = digit_value(*--p, radix, flags);
    if (digit == kSkippedChar) continue;
    if (digit == kInvalidChar) return cvt_status::kInvalidCharacter;
    // At most 7 bits are left over from earlier digits, so the new digit goes directly above them
    // and at most one byte becomes complete per digit. Octal "777" collects 9 bits: 0xFF is put
    // and 1 stays pending.
    pending |= digit << pending_bits;
    pending_bits += shift;
    if (pending_bits >= 8) {
      if (!sink->put(pending & 0xFF)) return cvt_status::kInputOverflow;
      pending >>= 8;
      pending_bits -= 8;
    }
  }
  // The last digits rarely end on a byte boundary; the remaining bits form the top byte, with
  // zeros above them.
  if (pending_bits > 0 && !sink->put(pending)) return cvt_status::kInputOverflow;
  return cvt_status::kSuccess;
}

}  // namespace

std::int32_t data_to_text(const void* data, std::int32_t width, std::int32_t bytes,
                          std::int32_t radix, std::int32_t minimum, char* field) {
  if (width == 0) return cvt_status::kSuccess;
  if (width < 0 || minimum < 0 || bytes < 1) return cvt_status::kInvalidSize;
  if (radix < 2 || radix > 16) return cvt_status::kInvalidRadix;
  std::int32_t shift = bits_per_digit(radix);
  // Must come before the digit count below, which divides by shift.
  if (shift == 0) return cvt_status::kOutputOverflow;

  const auto* low = static_cast<const std::uint8_t*>(data);
  const std::uint8_t* top = low + bytes;
  while (top != low && top[-1] == 0) --top;
  std::int64_t bits = 0;
  // top[-1] is non-zero here, as __builtin_clz requires. The byte is promoted to 32 bits, hence 32
  // less the leading zeros: bytes 34 01 (hex) give 8 + 1 = 9 bits, which makes three digits in
  // hexadecimal or octal.
  if (top != low) bits = (top - low - 1) * std::int64_t{8} + 32 - __builtin_clz(top[-1]);
  // Rounds up to whole digits. A zero value has no digits at all, so with a minimum of 0 the field
  // comes out blank.
  std::int64_t count = (bits + shift - 1) / shift;
  if (count > width) return overflow_field(field, width);

  std::uint32_t mask = (1U << shift) - 1;
  std::uint32_t pending = 0;
  std::int32_t pending_bits = 0;
  char* out = field + width;
  for (std::int64_t i = 0; i < count; ++i) {
    if (pending_bits < shift) {
      // Above the highest non-zero byte only zero bits are added, which completes the top digit:
      // 0xFF in octal gives 7, 7 and then 3 from the two bits left.
      if (low != top) pending |= std::uint32_t{*low++} << pending_bits;
      pending_bits += 8;
    }
    *--out = kDigitChars[pending & mask];
    pending >>= shift;
    pending_bits -= shift;
  }
  // Zeros up to the minimum, but never past the field: a larger minimum is
  // no overflow here.
  auto digits = static_cast<std::int32_t>(count);
  // Negative when the value already has more digits than the minimum; nothing is added then.
  std::int32_t zeros = (minimum < width ? minimum : width) - digits;
  if (zeros > 0) {
    out -= zeros;
    fill_bytes(out, zeros, '0');
  }
  fill_blanks(field, static_cast<std::int32_t>(out - field));
  return cvt_status::kSuccess;
}

std::int32_t text_to_data(const char* text, std::int32_t length, std::int32_t bytes,
                          std::int32_t radix, std::int32_t flags, void* result) {
  // A result of no bytes (or fewer) can hold nothing, not even a cleared value.
  if (bytes < 1) return cvt_status::kInvalidSize;
  auto* out = static_cast<std::uint8_t*>(result);
  // Clearing comes first because the sink writes only the bytes the digits reach, and because the
  // early returns below leave the result at zero.
  std::memset(out, 0, static_cast<std::size_t>(bytes));
  if (length == 0) return cvt_status::kSuccess;
  if (length < 0) return cvt_status::kInvalidSize;
  if (flags < 0 || flags > kLargestDataFlags) return cvt_status::kInvalidFlags;
  std::int32_t shift = bits_per_digit(radix);
  if (shift == 0) return cvt_status::kInvalidRadix;

  const char* end = text + length;
  bool tab = false;
  // Blank text is settled here as zero, before any digit is looked at; a tab in it still needs
  // kSkipTabs.
  if (only_blanks(text, end, &tab)) {
    return tab && !(flags & cvt_flag::kSkipTabs) ? cvt_status::kInvalidCharacter
                                                 : cvt_status::kSuccess;
  }
  ByteSink sink(out, bytes);
  std::int32_t status = pack_digits(text, end, shift, flags, &sink);
  // Packing starts at the right, so low bytes may already be stored when a bad character or an
  // overflow turns up further left; a failure must not leave them behind.
  if (status != cvt_status::kSuccess) std::memset(out, 0, static_cast<std::size_t>(bytes));
  return status;
}

}  // namespace zandor

std::int32_t cvt_data_to_text(const void* data, std::int32_t width, std::int32_t bytes,
                              std::int32_t radix, std::int32_t minimum, char* field) {
  return zandor::data_to_text(data, width, bytes, radix, minimum, field);
}

// The byte count alone sets the size of the data, so this entry shares the path of
// cvt_data_to_text.
std::int32_t cvt_data64_to_text(const void* data, std::int32_t width, std::int32_t bytes,
                                std::int32_t radix, std::int32_t minimum, char* field) {
  return zandor::data_to_text(data, width, bytes, radix, minimum, field);
}

std::int32_t cvt_text_to_data(const char* text, std::int32_t length, std::int32_t bytes,
                              std::int32_t radix, std::int32_t flags, void* result) {
  return zandor::text_to_data(text, length, bytes, radix, flags, result);
}

std::int32_t cvt_text_to_data64(const char* text, std::int32_t length, std::int32_t bytes,
                                std::int32_t radix, std::int32_t flags, void* result) {
  return zandor::text_to_data(text, length, bytes, radix, flags, result);
}
