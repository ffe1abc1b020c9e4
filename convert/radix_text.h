// Raw bytes to and from radix text (B, O and Z editing of items of any
// type): the bytes are one little-endian number, written or read 1, 3 or 4
// bits per digit.  Statuses are those of cvt_status.
#pragma once

#include <cstdint>

namespace zandor {

// Right-justified digits of the `bytes` bytes at `data` in radix 2, 8 or 16,
// with zeros up to `minimum` digits as far as the field allows.  Any other
// radix from 2 to 16 returns the overflow status and writes nothing.
std::int32_t data_to_text(const void* data, std::int32_t width, std::int32_t bytes,
                          std::int32_t radix, std::int32_t minimum, char* field);

// Reads the whole text in radix 2, 8 or 16 into `bytes` bytes at `result`;
// flags 0 to 83 say what blanks, tabs and underscores mean.
std::int32_t text_to_data(const char* text, std::int32_t length, std::int32_t bytes,
                          std::int32_t radix, std::int32_t flags, void* result);

}  // namespace zandor
