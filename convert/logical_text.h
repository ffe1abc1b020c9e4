// Logical values to and from text: the digit form, the letter form T/F and
// the word form TRUE/FALSE.  Statuses are those of cvt_status.
#pragma once

#include <cstdint>

namespace zandor {

// Right-justified text of a logical value.  Flags 0 give the digit "0" when
// bit 0 is set, else "1"; kLogicalLetter gives T when bit 0 is set (or, with
// `nonzero_is_true`, when the value is non-zero), else F; kLogicalWord gives
// TRUE for any non-zero value, else FALSE.  Other flags write nothing.
std::int32_t logical_to_text(std::uint64_t value, std::int32_t width, std::int32_t flags,
                             bool nonzero_is_true, char* field);

// Reads a logical value: with flags 0 the digit "0" gives 1 and "1" gives 0;
// with kLogicalLetter or kLogicalWord the first letter after blanks and an
// optional '.' decides, T giving -1 and F 0.  Other flags give 0.
std::int32_t text_to_logical(const char* text, std::int32_t length, std::int32_t flags,
                             std::int64_t* result);

}  // namespace zandor
