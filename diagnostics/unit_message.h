// The inserts of an I/O message: the unit number and the file name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/message_catalog.h"

namespace zandor {

// The longest file name a message shows, and room for a filled message.
constexpr std::size_t kFileNameLimit = 4096;
constexpr std::size_t kUnitMessageSize = kMessageBufferSize + kFileNameLimit;

// Fills `format` (a catalog text) into out[0..size): integer conversions
// take the unit number and text conversions the file name, in whatever order
// the text has them, so that no text can take an argument of the wrong type.
// A '*' width or precision takes no argument (the name is shown whole); any
// other conversion is copied as it stands.  Returns the length written (the
// result is cut to size - 1 bytes and NUL-terminated).
std::size_t fill_unit_message(const char* format, std::int32_t unit, const char* file_name, char* out,
                              std::size_t size);

}  // namespace zandor
