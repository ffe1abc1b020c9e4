// Lookup in the message catalog and the compatibility numbers 540 to 759.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

constexpr std::size_t kMessageBufferSize = 393;
constexpr char kMessageNotFound[] = "Message not found\n";

// Text of the entry whose code equals `code` exactly, or null.
const char* catalog_text(ConditionCode code);

// Copies the text of `code` into `buffer` (kMessageBufferSize bytes, NUL
// terminated), or "Message not found" and a line feed.  Returns the length.
std::size_t catalog_lookup(ConditionCode code, char* buffer);

// Catalog number of compatibility index 0 to 219 (540 + index); any other
// index gives the internal consistency failure, number 8.
std::uint32_t compatibility_number(std::int32_t index);

// Legacy error number (6000 and up) of a catalog number from 540 to 759; 0
// for any other number.
std::uint32_t legacy_number(std::uint32_t catalog_number);

}  // namespace zandor
