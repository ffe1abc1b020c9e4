// The run-time format compiler: translates the text of a character format
// into a CompiledFormat, the element encoding that compiled code also
// builds and that the format interpreter walks (format_reader.h reads it).
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

// A compiled format is a contiguous byte sequence of elements, from the
// format-start element to the format-end element; the type only stands for
// its first byte.
struct CompiledFormat;

inline const std::uint8_t* format_bytes(const CompiledFormat* format) {
  return reinterpret_cast<const std::uint8_t*>(format);
}

// Compiles the format text block that compiled code passes: three argument
// words, the text length (low 32 bits, negative taken as 0), a word not
// read, and the text address.  Stores the new format in *result and returns
// 0, or stores null and returns cond::kFormatSyntaxError (after reporting
// cond::kFormatSyntaxReport) or the condition of a failed allocation.
ConditionCode compile_format(const std::uintptr_t* text_block, CompiledFormat** result);

// The same for a text and its length; *size, when given, receives the number
// of bytes of the compiled format.
ConditionCode compile_format_text(const char* text, std::uint32_t length, CompiledFormat** result,
                                  std::uint32_t* size = nullptr);

// Frees a format that compile_format built.
void release_format(CompiledFormat* format);

// Receives the text of a syntax error report: the format text from the
// point of the error, at most 80 characters.  The default reports
// cond::kFormatSyntaxReport; tests and the fuzz target install their own.  Null
// restores the default; the previous sink is returned.
using FormatErrorSink = void (*)(const char* text, int length);
FormatErrorSink set_format_error_sink(FormatErrorSink sink);

}  // namespace zandor
