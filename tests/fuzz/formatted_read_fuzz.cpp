// Formatted READ from internal files with fields of any width over short
// records: padding fills every field to its full width, no scratch field
// is overrun, and a CHARACTER item receives only record bytes and blanks.
//
// Input: byte 0 the record length, byte 1 the record count, bytes 2-3 the
// field width, bytes 4-5 the CHARACTER item's length, byte 6 the position
// operand, byte 7 the format shape; the rest fills the records (repeated).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qelvmdd/statement_builder.hpp"

namespace {

using qelvmdd::Statement;

constexpr const char* kShapes[] = {
    "(A%d)",       "(I%d)",        "(F%d.2)",       "(Z%d)",         "(L%d)",           "(BZ,I%d)",
    "(T%2$d,A%1$d)", "(%2$dX,A%1$d)", "(A%1$d,/,A%1$d)", "(TR%2$d,I%1$d)", "(A%1$d,TL%2$d,A%1$d)", "(Q,A%1$d)",
};

std::int32_t word16(const std::uint8_t* at) { return at[0] | (at[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  std::int32_t record_length = 1 + data[0];
  std::int32_t records = 1 + data[1] % 4;
  std::int32_t width = 1 + word16(data + 2) % 4096;
  std::int32_t item_length = word16(data + 4) % 4096;
  std::int32_t position = 1 + data[6];
  const char* shape = kShapes[data[7] % (sizeof kShapes / sizeof kShapes[0])];

  std::vector<char> file(static_cast<std::size_t>(record_length) * static_cast<std::size_t>(records));
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(data[8 + i % (size - 8)]);
  const std::vector<char> original = file;

  char format[64];
  std::snprintf(format, sizeof format, shape, width, position);

  // Items of their exact size on the heap, so that the sanitizer sees any
  // byte stored past them.
  std::vector<char> text(static_cast<std::size_t>(item_length), ' ');
  auto* number = new std::int32_t(0);
  auto* real = new double(0);
  Statement s = Statement::read_internal_array_fmt(file.data(), record_length, records, format);
  s.iostat().end_label();
  char kind = shape[1] == 'B' ? 'I' : shape[1];
  for (const char* c = shape; *c != '\0'; ++c)
    if (*c == 'A' || *c == 'I' || *c == 'F' || *c == 'Z' || *c == 'L') kind = *c;
  if (shape[1] == 'Q') s.item(*number);
  if (kind == 'A') {
    s.items().chars(text.empty() ? nullptr : text.data(), item_length);
    s.items().chars(text.empty() ? nullptr : text.data(), item_length);
  } else if (kind == 'F') {
    s.item(*real);
  } else {
    s.item(*number);
  }
  s.end();

  // A CHARACTER item holds record bytes and blanks only.
  if (kind == 'A') {
    bool in_record[256] = {};
    for (char r : original) in_record[static_cast<unsigned char>(r)] = true;
    for (char c : text)
      if (c != ' ' && !in_record[static_cast<unsigned char>(c)]) __builtin_trap();
  }
  if (file != original) __builtin_trap();  // a READ leaves its internal file as it was
  delete number;
  delete real;
  return 0;
}
