// Internal formatted statements, one per value or five per statement, made
// as compiled code makes them (one start call with the internal file, the
// items and the end of the list, the format as run-time text), beside the
// C++ that does the same job: std::to_chars or std::from_chars into or out
// of a field of the same width.  After the table it prints the time of each
// statement over its C++ twin.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/paired_benchmarks.h"
#include "qelvmdd/transfer.h"

namespace {

constexpr std::size_t kValues = 1024;
constexpr std::uint32_t kFlags = QELVMDD_FLAG_FORMAT_TEXT | QELVMDD_FLAG_STANDARD;

// Item type codes and passing classes, as compiled code writes them.
constexpr std::int8_t kEnd = 1, kInteger4 = 9, kReal8 = 48, kCharacter = 56;
constexpr std::int8_t kByValue = 1, kByAddress = 3, kCharacterScalar = 4, kContiguous = 6;

qelvmdd_format_text format_text(const char* text) {
  return {static_cast<qelvmdd_word>(std::strlen(text)), 0, reinterpret_cast<qelvmdd_word>(text)};
}

const std::vector<std::int32_t>& integers() {
  static const std::vector<std::int32_t> values = [] {
    std::vector<std::int32_t> v(kValues);
    for (std::size_t i = 0; i < kValues; ++i) v[i] = static_cast<std::int32_t>((i * 7919) % 9999);
    return v;
  }();
  return values;
}

const std::vector<double>& reals() {
  static const std::vector<double> values = [] {
    std::vector<double> v(kValues);
    for (std::size_t i = 0; i < kValues; ++i) v[i] = (static_cast<double>(i) + 1) / 7.0 * (i % 2 ? 1e5 : 1e-3);
    return v;
  }();
  return values;
}

// The right-justified field std::to_chars makes of `text` in `width`.
void right_justify(char* field, std::int32_t width, const char* text, std::size_t length) {
  std::memset(field, ' ', static_cast<std::size_t>(width) - length);
  std::memcpy(field + width - length, text, length);
}

// Times statement(&values[i]) for every `step` values, each call one
// statement (or its C++ twin) over `step` values.
template <class T, class Statement>
void over(benchmark::State& state, const std::vector<T>& values, std::size_t step, Statement statement) {
  for (auto _ : state) {
    for (std::size_t i = 0; i + step <= values.size(); i += step) {
      benchmark::DoNotOptimize(statement(&values[i]));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size() / step * step));
}

// Writes the text of an integer right-justified in `width`.
void integer_field(char* field, std::int32_t width, std::int32_t value) {
  char text[12];
  std::size_t length = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
  right_justify(field, width, text, length);
}

// The internal files, records of eight characters holding (I8) fields.
const std::vector<std::string>& records() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    for (std::int32_t value : integers()) {
      char field[8];
      integer_field(field, 8, value);
      v.emplace_back(field, 8);
    }
    return v;
  }();
  return lines;
}

char line[64];

// WRITE (LINE, '(I4)') N into a CHARACTER(8)
std::int32_t write_i4(const std::int32_t* value) {
  static const qelvmdd_format_text format = format_text("(I4)");
  const std::int8_t desc[] = {kCharacter, kCharacterScalar, kInteger4, kByValue, kEnd, 0};
  qelvmdd_word args[3] = {8, reinterpret_cast<qelvmdd_word>(line), static_cast<qelvmdd_word>(*value)};
  qelvmdd_io_block block{};
  return for_write_int_fmt(&block, kFlags, desc, args, &format);
}

char* write_i4_cpp(const std::int32_t* value) {
  integer_field(line, 4, *value);
  std::memset(line + 4, ' ', 4);
  return line;
}

// WRITE (LINE, '(5I12)') V(I:I+4) into a CHARACTER(64)
std::int32_t write_5i12(const std::int32_t* values) {
  static const qelvmdd_format_text format = format_text("(5I12)");
  const std::int8_t desc[] = {kCharacter, kCharacterScalar, kInteger4, kContiguous, kEnd, 0};
  qelvmdd_word args[5] = {sizeof line, reinterpret_cast<qelvmdd_word>(line), 5 * sizeof(std::int32_t),
                          reinterpret_cast<qelvmdd_word>(values), sizeof(std::int32_t)};
  qelvmdd_io_block block{};
  return for_write_int_fmt(&block, kFlags, desc, args, &format);
}

char* write_5i12_cpp(const std::int32_t* values) {
  for (int k = 0; k < 5; ++k) integer_field(line + 12 * k, 12, values[k]);
  std::memset(line + 60, ' ', sizeof line - 60);
  return line;
}

// WRITE (LINE, '(ES24.16E3)') X into a CHARACTER(32)
std::int32_t write_es24(const double* value) {
  static const qelvmdd_format_text format = format_text("(ES24.16E3)");
  const std::int8_t desc[] = {kCharacter, kCharacterScalar, kReal8, kByAddress, kEnd, 0};
  qelvmdd_word args[3] = {32, reinterpret_cast<qelvmdd_word>(line), reinterpret_cast<qelvmdd_word>(value)};
  qelvmdd_io_block block{};
  return for_write_int_fmt(&block, kFlags, desc, args, &format);
}

char* write_es24_cpp(const double* value) {
  char text[32];
  std::size_t length = static_cast<std::size_t>(
      std::to_chars(text, text + sizeof text, *value, std::chars_format::scientific, 16).ptr - text);
  right_justify(line, 24, text, length);
  std::memset(line + 24, ' ', 8);
  return line;
}

// READ (RECORD, '(I8)') N
std::int32_t read_i8(const std::string* record) {
  static const qelvmdd_format_text format = format_text("(I8)");
  std::int32_t value = 0;
  const std::int8_t desc[] = {kCharacter, kCharacterScalar, kInteger4, kByAddress, kEnd, 0};
  qelvmdd_word args[3] = {8, reinterpret_cast<qelvmdd_word>(record->data()), reinterpret_cast<qelvmdd_word>(&value)};
  qelvmdd_io_block block{};
  std::int32_t status = for_read_int_fmt(&block, kFlags, desc, args, &format);
  benchmark::DoNotOptimize(value);
  return status;
}

std::int32_t read_i8_cpp(const std::string* record) {
  const char* field = record->data();
  const char* end = field + 8;
  while (field < end && *field == ' ') ++field;
  std::int32_t value = 0;
  std::from_chars(field, end, value);
  return value;
}

void register_benchmarks() {
  benchmark::RegisterBenchmark("write_i4_ours", [](benchmark::State& s) { over(s, integers(), 1, write_i4); });
  benchmark::RegisterBenchmark("write_i4_theirs", [](benchmark::State& s) { over(s, integers(), 1, write_i4_cpp); });
  benchmark::RegisterBenchmark("write_5i12_ours", [](benchmark::State& s) { over(s, integers(), 5, write_5i12); });
  benchmark::RegisterBenchmark("write_5i12_theirs",
                               [](benchmark::State& s) { over(s, integers(), 5, write_5i12_cpp); });
  benchmark::RegisterBenchmark("write_es24_ours", [](benchmark::State& s) { over(s, reals(), 1, write_es24); });
  benchmark::RegisterBenchmark("write_es24_theirs", [](benchmark::State& s) { over(s, reals(), 1, write_es24_cpp); });
  benchmark::RegisterBenchmark("read_i8_ours", [](benchmark::State& s) { over(s, records(), 1, read_i8); });
  benchmark::RegisterBenchmark("read_i8_theirs", [](benchmark::State& s) { over(s, records(), 1, read_i8_cpp); });
}

}  // namespace

int main(int argc, char** argv) {
  return zandor_bench::run_pairs(argc, argv, register_benchmarks, "_ours", "_theirs", 1.5);
}
