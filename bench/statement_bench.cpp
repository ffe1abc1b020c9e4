// Whole data-transfer statements through their entry points, one value per
// statement, each beside a C++ twin that does the same job with
// std::to_chars or std::from_chars and one copy or write:
//   internal WRITE '(I4)', '(ES24.16E3)' into CHARACTER(32), list-directed
//   WRITE, formatted and list-directed READ, and an external WRITE '(I4)' to
//   a BUFFERED unit on the null device; the I4 internal WRITE also on 4
//   threads at once (each thread its own statements: the wall time per
//   statement should stay as on one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "paired_benchmarks.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/transfer.h"
#include "qelvmdd/units.h"

namespace {

namespace type = qelvmdd::type;
namespace pass = qelvmdd::pass;

// Shared by the formatted statements, internal and external alike. The list-directed ones pass
// QELVMDD_FLAG_STANDARD alone, since they hand over no format block.
constexpr std::uint32_t kTextFormat = QELVMDD_FLAG_FORMAT_TEXT | QELVMDD_FLAG_STANDARD;
constexpr std::int32_t kUnit = 41;

// The block holds the address of the text, not a copy, so the text must outlive every statement
// that uses the block. The callers pass string literals, which last for the whole run. The length
// leaves out the terminating NUL.
qelvmdd_format_text format_text(const char* text) {
  return {std::strlen(text), 0, reinterpret_cast<qelvmdd_word>(text)};
}

// Turns an address into an argument word. The word owns nothing, so the variable behind it has to
// stay alive until the statement returns.
template <class T>
qelvmdd_word word_of(T* pointer) {
  return reinterpret_cast<qelvmdd_word>(pointer);
}

// Built once, outside the timed loops, so that a statement pays for using its format block but not
// for setting it up. The internal and external I4 writes, and the four threads of the threaded
// run, all pass this same block.
qelvmdd_format_text i4_format = format_text("(I4)");
qelvmdd_format_text es_format = format_text("(ES24.16E3)");

// Describes the statement as compiled code would: desc holds pairs of type and passing class
// closed by an end pair, and args holds the matching words. The CHARACTER variable takes two
// words, length then address; the integer takes one, the value itself.
std::int32_t write_i4(char* line, std::int32_t length, std::int32_t n) {
  const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4, pass::kValue, type::kEndOfList, 0};
  qelvmdd_word args[] = {static_cast<qelvmdd_word>(length), word_of(line), static_cast<qelvmdd_word>(n)};
  // A fresh zeroed block for each statement, so nothing carries over from the one before.
  qelvmdd_io_block block{};
  return for_write_int_fmt(&block, kTextFormat, desc, args, &i4_format);
}

void internal_i4_ours(benchmark::State& state) {
  char line[32];
  std::int32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(write_i4(line, sizeof line, n));
    // Keeps n between 0 and 9998, so that it has at most four digits and fits I4.
    n = (n + 1) % 9999;
    benchmark::ClobberMemory();
  }
}

// The same record: the digits right-aligned in `width` characters, blanks
// to the end of the variable.
template <std::size_t width, std::int32_t modulus>
void right_aligned_theirs(benchmark::State& state) {
  char line[32];
  std::int32_t n = 0;
  for (auto _ : state) {
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    std::size_t count = static_cast<std::size_t>(end - digits);
    std::memset(line, ' ', sizeof line);
    // With width 4 and n = 42, count is 2 and the digits land at line + 2, giving two blanks, 42,
    // then blanks up to 32 characters. The modulus must keep count within width, or the copy would
    // start before the line.
    std::memcpy(line + width - count, digits, count);
    n = (n + 1) % modulus;
    benchmark::ClobberMemory();
  }
}

void internal_es_ours(benchmark::State& state) {
  char line[32];
  double x = 0.1;
  for (auto _ : state) {
    const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kReal8, pass::kAddress, type::kEndOfList, 0};
    // The real goes by address here, so its word is the address of x and the current value is read
    // through it.
    qelvmdd_word args[] = {sizeof line, word_of(line), word_of(&x)};
    qelvmdd_io_block block{};
    benchmark::DoNotOptimize(for_write_int_fmt(&block, kTextFormat, desc, args, &es_format));
    // A slightly different value each time, so that the conversion does not repeat the same
    // digits. The twin takes the same steps from the same start.
    x *= 1.0000001;
    benchmark::ClobberMemory();
  }
}

// ES24.16E3: 17 significant digits, an exponent of three digits.
void internal_es_theirs(benchmark::State& state) {
  char line[32];
  double x = 0.1;
  for (auto _ : state) {
    char text[40];
    auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 16).ptr;
    char* e = std::find(text, end, 'e');
    int exponent = 0;
    // std::from_chars accepts a minus sign but no plus sign, so a plus is stepped over: e+02 is
    // read from the 0, e-01 from the minus.
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    std::memset(line, ' ', sizeof line);
    std::size_t mantissa = static_cast<std::size_t>(e - text);
    // The 5 is the E, the sign and three exponent digits. For 0.1 the mantissa 1.0000000000000000
    // has 18 characters, so the text takes 23 of the 24 columns and starts at line + 1.
    char* at = line + 24 - (mantissa + 5);
    std::memcpy(at, text, mantissa);
    at += mantissa;
    *at++ = 'E';
    *at++ = exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    // Fills the three digits from the last to the first, padding with zeros: exponent -1 becomes
    // E-001.
    for (int i = 2; i >= 0; --i, magnitude /= 10) at[i] = static_cast<char>('0' + magnitude % 10);
    x *= 1.0000001;
    benchmark::ClobberMemory();
  }
}

void internal_list_ours(benchmark::State& state) {
  char line[32];
  std::int32_t n = 0;
  for (auto _ : state) {
    const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4, pass::kValue, type::kEndOfList, 0};
    qelvmdd_word args[] = {sizeof line, word_of(line), static_cast<qelvmdd_word>(n)};
    qelvmdd_io_block block{};
    benchmark::DoNotOptimize(for_write_int_lis(&block, QELVMDD_FLAG_STANDARD, desc, args));
    // n reaches 99998, five digits at most; the twin is registered with the same modulus so that
    // both convert the same values.
    n = (n + 1) % 99999;
    benchmark::ClobberMemory();
  }
}

char read_text[] = "  42    3.25";

void internal_read_ours(benchmark::State& state) {
  static qelvmdd_format_text format = format_text("(I4,F8.2)");
  std::int32_t n = 0;
  double x = 0;
  for (auto _ : state) {
    const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4, pass::kAddress,
                                type::kReal8,     pass::kAddress,   type::kEndOfList, 0};
    // The record is 12 characters: I4 takes the first four, 42 after two blanks, and F8.2 the
    // other eight, 3.25 after four blanks.
    qelvmdd_word args[] = {12, word_of(read_text), word_of(&n), word_of(&x)};
    qelvmdd_io_block block{};
    benchmark::DoNotOptimize(for_read_int_fmt(&block, kTextFormat, desc, args, &format));
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(x);
  }
}

void internal_read_theirs(benchmark::State& state) {
  std::int32_t n = 0;
  double x = 0;
  for (auto _ : state) {
    const char* field = read_text;
    while (*field == ' ') ++field;
    // std::from_chars does not skip leading blanks, hence the loop before it. The end pointer
    // confines the number to its four-column field.
    std::from_chars(field, read_text + 4, n);
    field = read_text + 4;
    while (*field == ' ') ++field;
    std::from_chars(field, read_text + 12, x);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(x);
  }
}

char list_text[] = "42 3.25";

void internal_list_read_ours(benchmark::State& state) {
  std::int32_t n = 0;
  double x = 0;
  for (auto _ : state) {
    const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4, pass::kAddress,
                                type::kReal8,     pass::kAddress,   type::kEndOfList, 0};
    // Minus 1 drops the terminating NUL, leaving a record of 7 characters.
    qelvmdd_word args[] = {sizeof list_text - 1, word_of(list_text), word_of(&n), word_of(&x)};
    qelvmdd_io_block block{};
    benchmark::DoNotOptimize(for_read_int_lis(&block, QELVMDD_FLAG_STANDARD, desc, args));
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(x);
  }
}

void internal_list_read_theirs(benchmark::State& state) {
  std::int32_t n = 0;
  double x = 0;
  const char* end = list_text + sizeof list_text - 1;
  for (auto _ : state) {
    // Parsing stops at the blank after 42, and the returned pointer is where the search for the
    // next value begins.
    auto first = std::from_chars(list_text, end, n).ptr;
    while (first < end && *first == ' ') ++first;
    std::from_chars(first, end, x);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(x);
  }
}

void external_i4_ours(benchmark::State& state) {
  // Opened before the loop, so that only the WRITE statements are timed.
  if (qelvmdd::Open(kUnit).text(QELVMDD_OPEN_FILE, "/dev/null").text(QELVMDD_OPEN_BUFFERED, "YES").call() != 0) {
    state.SkipWithError("OPEN of the null device failed");
    return;
  }
  std::int32_t n = 0;
  for (auto _ : state) {
    const std::int8_t desc[] = {type::kInteger4, pass::kValue, type::kEndOfList, 0};
    qelvmdd_word args[] = {static_cast<qelvmdd_word>(n)};
    qelvmdd_io_block block{};
    benchmark::DoNotOptimize(for_write_seq_fmt(&block, kUnit, kTextFormat, desc, args, &i4_format));
    n = (n + 1) % 9999;
  }
  // CLOSE transfers no items, so its list is just the end pair. The library may call this function
  // several times while it settles the iteration count, and each call opens the same unit again.
  const std::int8_t none[] = {type::kEndOfList, 0};
  qelvmdd_io_block block{};
  for_close(&block, kUnit, QELVMDD_FLAG_IOSTAT, none, nullptr);
}

// A buffered stdio stream: the record's text, then one write into the buffer.
void external_i4_theirs(benchmark::State& state) {
  FILE* file = std::fopen("/dev/null", "w");
  if (file == nullptr) {
    state.SkipWithError("no null device");
    return;
  }
  std::int32_t n = 0;
  for (auto _ : state) {
    char record[8] = "    ";
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    std::size_t count = static_cast<std::size_t>(end - digits);
    // For n = 42 the record becomes two blanks, 42 and the newline: five bytes. It is initialised
    // anew each time, so no digits of an earlier number remain.
    std::memcpy(record + 4 - count, digits, count);
    record[4] = '\n';
    std::fwrite(record, 1, 5, file);
    n = (n + 1) % 9999;
  }
  std::fclose(file);
}

void register_benchmarks() {
  benchmark::RegisterBenchmark("internal_i4_ours", internal_i4_ours);
  benchmark::RegisterBenchmark("internal_i4_theirs", right_aligned_theirs<4, 9999>);
  // Wall time is what shows whether the threads hold each other up. This one has no _theirs twin:
  // its four-thread figure is read against its own one-thread figure.
  benchmark::RegisterBenchmark("internal_i4_threads_ours", internal_i4_ours)->Threads(1)->Threads(4)->UseRealTime();
  benchmark::RegisterBenchmark("internal_es_ours", internal_es_ours);
  benchmark::RegisterBenchmark("internal_es_theirs", internal_es_theirs);
  benchmark::RegisterBenchmark("internal_list_ours", internal_list_ours);
  // List-directed output of an INTEGER(4): 12 characters, the leading blank included.
  benchmark::RegisterBenchmark("internal_list_theirs", right_aligned_theirs<12, 99999>);
  benchmark::RegisterBenchmark("internal_read_ours", internal_read_ours);
  benchmark::RegisterBenchmark("internal_read_theirs", internal_read_theirs);
  benchmark::RegisterBenchmark("internal_list_read_ours", internal_list_read_ours);
  benchmark::RegisterBenchmark("internal_list_read_theirs", internal_list_read_theirs);
  benchmark::RegisterBenchmark("external_i4_ours", external_i4_ours);
  benchmark::RegisterBenchmark("external_i4_theirs", external_i4_theirs);
}

}  // namespace

int main(int argc, char** argv) {
  // The suffixes are the endings used in register_benchmarks, so a new pair needs one stem with
  // both endings.
  return zandor_bench::run_pairs(argc, argv, register_benchmarks, "_ours", "_theirs", 1.5);
}
