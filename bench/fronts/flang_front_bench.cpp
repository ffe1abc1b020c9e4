// The Flang front's cost per statement beside the same statement made with
// the library's entries directly, as a compiler that emits them would: one
// start call with every item.  Both run on libqelvmdd.so.
//
//   WRITE (LINE, '(I5,F8.2)') N, X       internal formatted
//   WRITE (LINE, *) N, X                 internal list-directed
#include <benchmark/benchmark.h>

#include <cstring>

#include "fronts/flang/flang_api.h"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/transfer.h"

namespace {

using namespace Fortran::runtime::io;
namespace type = qelvmdd::type;
namespace pass = qelvmdd::pass;

constexpr char kFormat[] = "(I5,F8.2)";
char line[40];
volatile std::int32_t n = 42;
volatile double x = 3.25;

void FormattedThroughFront(benchmark::State& state) {
  for (auto _ : state) {
    Cookie c = IONAME(BeginInternalFormattedOutput)(line, sizeof line, kFormat, sizeof kFormat - 1, nullptr, nullptr, 0,
                                                    __FILE__, __LINE__);
    IONAME(OutputInteger32)(c, n);
    IONAME(OutputReal64)(c, x);
    benchmark::DoNotOptimize(IONAME(EndIoStatement)(c));
  }
}

// The streams a compiler lays out for the same statement: the internal
// file, two items by value, the end of the list.
int32_t direct_write(const void* format, uint32_t flags, bool formatted) {
  const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4,  pass::kValue,
                              type::kReal8,     pass::kValue,     type::kEndOfList, 0};
  double value = x;
  qelvmdd_word args[4] = {sizeof line, reinterpret_cast<qelvmdd_word>(line), static_cast<qelvmdd_word>(n), 0};
  std::memcpy(&args[3], &value, sizeof value);
  qelvmdd_io_block block{};
  return formatted ? for_write_int_fmt(&block, flags, desc, args, format)
                   : for_write_int_lis(&block, flags, desc, args);
}

void FormattedDirect(benchmark::State& state) {
  qelvmdd_format_text format{sizeof kFormat - 1, 0, reinterpret_cast<qelvmdd_word>(kFormat)};
  for (auto _ : state)
    benchmark::DoNotOptimize(direct_write(&format, QELVMDD_FLAG_FORMAT_TEXT | QELVMDD_FLAG_STANDARD, true));
}

void ListThroughFront(benchmark::State& state) {
  for (auto _ : state) {
    Cookie c = IONAME(BeginInternalListOutput)(line, sizeof line, nullptr, 0, __FILE__, __LINE__);
    IONAME(OutputInteger32)(c, n);
    IONAME(OutputReal64)(c, x);
    benchmark::DoNotOptimize(IONAME(EndIoStatement)(c));
  }
}

void ListDirect(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(direct_write(nullptr, QELVMDD_FLAG_STANDARD, false));
}

BENCHMARK(FormattedDirect);
BENCHMARK(FormattedThroughFront);
BENCHMARK(ListDirect);
BENCHMARK(ListThroughFront);

}  // namespace

BENCHMARK_MAIN();
