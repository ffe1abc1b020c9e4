// Any byte sequence as a run-time format: it compiles to a well-formed
// element sequence, or fails with the syntax-error condition after one
// report of at most 80 characters taken from the text itself.
#include <cstddef>
#include <cstdint>

#include "io/transfer/format_codes.h"
#include "io/transfer/format_compiler.h"
#include "io/transfer/format_reader.h"

namespace {

using namespace zandor;

const char* input_begin = nullptr;
const char* input_end = nullptr;
int reports = 0;

void check_report(const char* text, int length) {
  ++reports;
  if (length < 0 || length > 80) __builtin_trap();
  if (length > 0 && (text < input_begin || text + length > input_end)) __builtin_trap();
}

// The compiler writes long elements with no computed operands and literals;
// groups stay within eight levels and close before the format end, which is
// the last element.
void check_format(const CompiledFormat* format, std::uint32_t size) {
  const std::uint8_t* bytes = format_bytes(format);
  std::uint32_t offset = 0;
  int level = 0;
  FormatElement element;
  do {
    if (!read_format_element(bytes + offset, size - offset, &element)) __builtin_trap();
    if (element.code >= element::kLongCodeCount || element.computed != 0) __builtin_trap();
    if (offset == 0 ? element.code != element::kFormatStart : element.code == element::kFormatStart) {
      __builtin_trap();
    }
    if (element.code == element::kGroupStart && ++level > 7) __builtin_trap();
    if (element.code == element::kGroupEnd && --level < 0) __builtin_trap();
    if (element.code == element::kLiteral && element.length == 0) __builtin_trap();
    offset += element.size;
  } while (element.code != element::kFormatEnd);
  if (offset != size || level != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool sink_installed = (set_format_error_sink(check_report), true);
  (void)sink_installed;
  input_begin = reinterpret_cast<const char*>(data);
  input_end = input_begin + size;
  reports = 0;
  CompiledFormat* format = nullptr;
  std::uint32_t compiled_size = 0;
  ConditionCode status = compile_format_text(input_begin, static_cast<std::uint32_t>(size), &format,
                                             &compiled_size);
  if (status == kSuccess) {
    if (format == nullptr || reports != 0) __builtin_trap();
    check_format(format, compiled_size);
    release_format(format);
  } else if (status != cond::kFormatSyntaxError || format != nullptr || reports != 1) {
    __builtin_trap();
  }
  return 0;
}
