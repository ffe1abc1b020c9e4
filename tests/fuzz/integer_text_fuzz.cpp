// Fuzzes the text-to-number conversions of integers, logicals and radix
// bytes.  Input: one byte of flags, one of radix, one of result size, then the
// text.  Checks the statuses, that every failure leaves the result 0, that
// the 32- and 64-bit routines agree, that plain decimal text reads as
// std::from_chars reads it, and that every value read writes back and reads
// again as itself.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "qelvmdd/cvt_integer.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The input flags named by the bits of one byte; bit 5 adds a bit that the
// routines refuse.
std::int32_t input_flags(std::uint8_t bits) {
  std::int32_t flags = 0;
  if (bits & 0x01) flags |= QELVMDD_CVT_SKIP_TABS;
  if (bits & 0x02) flags |= QELVMDD_CVT_SKIP_BLANKS;
  if (bits & 0x04) flags |= QELVMDD_CVT_SKIP_UNDERSCORES;
  if (bits & 0x08) flags |= QELVMDD_CVT_BLANKS_AS_ZEROS;
  if (bits & 0x10) flags |= QELVMDD_CVT_INTEGER_ACCEPTED;
  if (bits & 0x20) flags |= 0x4;
  return flags;
}

std::int32_t logical_flags(std::uint8_t bits) {
  switch (bits >> 6) {
    case 0: return 0;
    case 1: return QELVMDD_CVT_LOGICAL_LETTER;
    case 2: return QELVMDD_CVT_LOGICAL_WORD;
    default: return bits & 0x3F;
  }
}

// Text as the routine would see it: plain decimal with an optional sign
// after leading blanks, and nothing else.
bool plain_decimal(const char* text, std::int32_t length, const char** digits) {
  const char* p = text;
  const char* end = text + length;
  while (p != end && *p == ' ') ++p;
  *digits = p;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  if (p == end) return false;
  for (; p != end; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

void check_integers(const char* text, std::int32_t length, std::int32_t flags) {
  std::int64_t wide = 77;
  std::int32_t status = cvt_text_to_integer64(text, length, flags, &wide);
  require(status == 0 || status == 3 || status == 4 || status == 8);
  require(status == 0 || wide == 0);

  std::int32_t narrow = 77;
  std::int32_t narrow_status = cvt_text_to_integer(text, length, flags, &narrow);
  if (status == 0 && (wide < INT32_MIN || wide > INT32_MAX)) {
    require(narrow_status == 8 && narrow == 0);
  } else {
    require(narrow_status == status && narrow == wide);
  }

  const char* digits = nullptr;
  if ((flags & 0x4) == 0 && plain_decimal(text, length, &digits)) {
    if (*digits == '+') ++digits;
    std::int64_t expected = 0;
    auto [end, error] = std::from_chars(digits, text + length, expected);
    if (error == std::errc::result_out_of_range) {
      require(status == 8);
    } else {
      require(end == text + length && status == 0 && wide == expected);
    }
  }

  if (status == 0) {
    char field[21];
    auto bits = static_cast<std::uint64_t>(wide);
    require(cvt_integer64_to_text(static_cast<std::uint32_t>(bits),
                                  static_cast<std::int32_t>(bits >> 32), 21, 1,
                                  QELVMDD_CVT_PLUS_SIGN, field) == 0);
    std::int64_t back = 0;
    require(cvt_text_to_integer64(field, 21, 0, &back) == 0 && back == wide);
  }
}

void check_unsigned(const char* text, std::int32_t length, std::int32_t radix,
                    std::int32_t flags) {
  std::uint64_t wide = 77;
  std::int32_t status = cvt_text_to_unsigned64(text, length, radix, flags, &wide);
  require(status == 0 || status == 3 || status == 4 || status == 5 || status == 8);
  require(status == 0 || wide == 0);

  std::uint32_t narrow = 77;
  std::int32_t narrow_status = cvt_text_to_unsigned(text, length, radix, flags, &narrow);
  if (status == 0 && wide > UINT32_MAX) {
    require(narrow_status == 8 && narrow == 0);
  } else {
    require(narrow_status == status && narrow == wide);
  }

  if (status == 0) {
    char field[64];
    require(cvt_unsigned64_to_text(static_cast<std::uint32_t>(wide),
                                   static_cast<std::uint32_t>(wide >> 32), 64, radix, 1,
                                   field) == 0);
    std::uint64_t back = 0;
    require(cvt_text_to_unsigned64(field, 64, radix, 0, &back) == 0 && back == wide);
  }
}

void check_logicals(const char* text, std::int32_t length, std::int32_t flags) {
  std::int32_t narrow = 77;
  std::int32_t status = cvt_text_to_boolean(text, length, flags, &narrow);
  require(status == 0 || status == 1 || status == 4);
  require(narrow == 0 || (status == 0 && (narrow == 1 || narrow == -1)));
  std::int64_t wide = 77;
  require(cvt_text_to_boolean64(text, length, flags, &wide) == status && wide == narrow);
}

void check_data(const char* text, std::int32_t length, std::int32_t bytes, std::int32_t radix,
                std::int32_t flags) {
  std::uint8_t result[16];
  std::memset(result, 0xAA, sizeof result);
  std::int32_t status = cvt_text_to_data(text, length, bytes, radix, flags, result);
  require(status == 0 || status == 3 || status == 4 || status == 5 || status == 8);
  for (std::int32_t i = 0; i < bytes; ++i) require(status == 0 || result[i] == 0);
  for (std::int32_t i = bytes; i < 16; ++i) require(result[i] == 0xAA);

  std::uint8_t same[16];
  require(cvt_text_to_data64(text, length, bytes, radix, flags, same) == status);
  require(std::memcmp(same, result, static_cast<std::size_t>(bytes)) == 0);

  if (status == 0 && length > 0) {
    // At most 128 bits, one digit per bit in radix 2.
    char field[128];
    require(cvt_data_to_text(result, 128, bytes, radix, 0, field) == 0);
    std::uint8_t back[16];
    require(cvt_text_to_data(field, 128, bytes, radix, QELVMDD_CVT_SKIP_BLANKS, back) == 0);
    require(std::memcmp(back, result, static_cast<std::size_t>(bytes)) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 4096) return 0;
  std::int32_t flags = input_flags(data[0]);
  std::int32_t radix = data[1] % 18;  // 0, 1 and 17 are refused
  std::int32_t bytes = 1 + data[2] % 16;
  auto length = static_cast<std::int32_t>(size - 3);
  // The text in a block of exactly its length, so that a read past it shows.
  std::unique_ptr<char[]> text(new char[size - 3]);
  std::memcpy(text.get(), data + 3, size - 3);

  check_integers(text.get(), length, flags);
  check_unsigned(text.get(), length, radix, flags);
  check_logicals(text.get(), length, logical_flags(data[0]));
  check_data(text.get(), length, bytes, radix, data[0] & 0x5F);
  return 0;
}
