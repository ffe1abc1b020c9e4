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

// WRITE (LINE, '(I4)') N
void write_i4_ours(benchmark::State& state) {
  static const qelvmdd_format_text format = format_text("(I4)");
  char line[8];
  for (auto _ : state) {
    for (std::int32_t value : integers()) {
      const std::int8_t desc[] = {kCharacter, kCharacterScalar, kInteger4, kByValue, kEnd, 0};
      qelvmdd_word args[3] = {sizeof line, reinterpret_cast<qelvmdd_word>(line), static_cast<qelvmdd_word>(value)};
      qelvmdd_io_block block{};
      benchmark::DoNotOptimize(for_write_int_fmt(&block, kFlags, desc, args, &format));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}

void write_i4_theirs(benchmark::State& state) {
  char line[8];
  for (auto _ : state) {
    for (std::int32_t value : integers()) {
      char text[12];
      std::size_t length = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
      right_justify(line, 4, text, length);
      std::memset(line + 4, ' ', sizeof line - 4);
      benchmark::DoNotOptimize(line);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}

// WRITE (LINE, '(5I12)') V(I:I+4)
void write_5i12_ours(benchmark::State& state) {
  static const qelvmdd_format_text format = format_text("(5I12)");
  char line[64];
  const std::vector<std::int32_t>& values = integers();
  for (auto _ : state) {
    for (std::size_t i = 0; i + 5 <= kValues; i += 5) {
      const std::int8_t desc[] = {kCharacter, kCharacterScalar, kInteger4, kContiguous, kEnd, 0};
      qelvmdd_word args[5] = {sizeof line, reinterpret_cast<qelvmdd_word>(line), 5 * sizeof(std::int32_t),
                              reinterpret_cast<qelvmdd_word>(&values[i]), sizeof(std::int32_t)};
      qelvmdd_io_block block{};
      benchmark::DoNotOptimize(for_write_int_fmt(&block, kFlags, desc, args, &format));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues / 5 * 5));
}

void write_5i12_theirs(benchmark::State& state) {
  char line[64];
  const std::vector<std::int32_t>& values = integers();
  for (auto _ : state) {
    for (std::size_t i = 0; i + 5 <= kValues; i += 5) {
      for (std::size_t k = 0; k < 5; ++k) {
        char text[12];
        std::size_t length = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, values[i + k]).ptr - text);
        right_justify(line + 12 * k, 12, text, length);
      }
      std::memset(line + 60, ' ', sizeof line - 60);
      benchmark::DoNotOptimize(line);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues / 5 * 5));
}

// WRITE (LINE, '(ES24.16E3)') X into a CHARACTER(32)
void write_es_ours(benchmark::State& state) {
  static const qelvmdd_format_text format = format_text("(ES24.16E3)");
  char line[32];
  for (auto _ : state) {
    for (double value : reals()) {
      const std::int8_t desc[] = {kCharacter, kCharacterScalar, kReal8, kByAddress, kEnd, 0};
      qelvmdd_word args[3] = {sizeof line, reinterpret_cast<qelvmdd_word>(line), reinterpret_cast<qelvmdd_word>(&value)};
      qelvmdd_io_block block{};
      benchmark::DoNotOptimize(for_write_int_fmt(&block, kFlags, desc, args, &format));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}

void write_es_theirs(benchmark::State& state) {
  char line[32];
  for (auto _ : state) {
    for (double value : reals()) {
      char text[32];
      std::size_t length = static_cast<std::size_t>(
          std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 16).ptr - text);
      right_justify(line, 24, text, length);
      std::memset(line + 24, ' ', sizeof line - 24);
      benchmark::DoNotOptimize(line);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}

// READ (LINE, '(I8)') N
void read_i8_ours(benchmark::State& state) {
  static const qelvmdd_format_text format = format_text("(I8)");
  std::vector<char> lines(kValues * 8);
  for (std::size_t i = 0; i < kValues; ++i) {
    char text[12];
    std::size_t length = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, integers()[i]).ptr - text);
    right_justify(&lines[i * 8], 8, text, length);
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < kValues; ++i) {
      std::int32_t value = 0;
      const std::int8_t desc[] = {kCharacter, kCharacterScalar, kInteger4, kByAddress, kEnd, 0};
      qelvmdd_word args[3] = {8, reinterpret_cast<qelvmdd_word>(&lines[i * 8]), reinterpret_cast<qelvmdd_word>(&value)};
      qelvmdd_io_block block{};
      benchmark::DoNotOptimize(for_read_int_fmt(&block, kFlags, desc, args, &format));
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}

void read_i8_theirs(benchmark::State& state) {
  std::vector<char> lines(kValues * 8);
  for (std::size_t i = 0; i < kValues; ++i) {
    char text[12];
    std::size_t length = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, integers()[i]).ptr - text);
    right_justify(&lines[i * 8], 8, text, length);
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < kValues; ++i) {
      const char* field = &lines[i * 8];
      const char* end = field + 8;
      while (field < end && *field == ' ') ++field;
      std::int32_t value = 0;
      benchmark::DoNotOptimize(std::from_chars(field, end, value).ec);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}

void register_benchmarks() {
  benchmark::RegisterBenchmark("write_i4_ours", write_i4_ours);
  benchmark::RegisterBenchmark("write_i4_theirs", write_i4_theirs);
  benchmark::RegisterBenchmark("write_5i12_ours", write_5i12_ours);
  benchmark::RegisterBenchmark("write_5i12_theirs", write_5i12_theirs);
  benchmark::RegisterBenchmark("write_es24_ours", write_es_ours);
  benchmark::RegisterBenchmark("write_es24_theirs", write_es_theirs);
  benchmark::RegisterBenchmark("read_i8_ours", read_i8_ours);
  benchmark::RegisterBenchmark("read_i8_theirs", read_i8_theirs);
}

}  // namespace

int main(int argc, char** argv) {
  return zandor_bench::run_pairs(argc, argv, register_benchmarks, "_ours", "_theirs", 1.5);
}
