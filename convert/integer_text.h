// Integers to and from text: signed decimal and unsigned in radix 2 to 16.
// The formatted, list-directed and namelist transfers call these directly;
// the cvt_ entries are thin wrappers.  Statuses are those of cvt_status.
#pragma once

#include <cstdint>

namespace zandor {

// Right-justified decimal text of `value` with at least `minimum` digits;
// flags 0 to 16, where kPlusSign writes '+' before a non-negative value.
std::int32_t signed_to_text(std::int64_t value, std::int32_t width, std::int32_t minimum,
                            std::int32_t flags, char* field);

// Right-justified text of `value` in `radix` (2 to 16), never signed.
std::int32_t unsigned_to_text(std::uint64_t value, std::int32_t width, std::int32_t radix,
                              std::int32_t minimum, char* field);

// Decimal text with an optional sign after leading blanks; the input flags
// say what blanks, tabs and underscores among the digits mean.
std::int32_t text_to_signed(const char* text, std::int32_t length, std::int32_t flags,
                            std::int64_t* result);

// Text in `radix` (2 to 16) with the same flags, into 64 bits.
std::int32_t text_to_unsigned(const char* text, std::int32_t length, std::int32_t radix,
                              std::int32_t flags, std::uint64_t* result);

}  // namespace zandor
