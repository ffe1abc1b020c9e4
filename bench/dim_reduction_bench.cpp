// SUM along each dimension of a contiguous 1000 x 1000 REAL(8) array, beside
// the plain loop that computes the same sums.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "qelvmdd/dim_reductions.h"

namespace {

constexpr intptr_t kRows = 1000;
constexpr intptr_t kColumns = 1000;

// Built on the first call and kept for the whole run, so both benchmarks read the same storage;
// source() keeps a raw pointer into it, so the vector must not be resized.
std::vector<double>& data() {
  static std::vector<double> values = [] {
    std::vector<double> v(kRows * kColumns);
    // Values are multiples of 0.5 from 0 to 48, so a sum of 1000 is at most 48000 and exact in any
    // order of addition.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(i % 97) * 0.5;
    return v;
  }();
  return values;
}

qelvmdd_descriptor source() {
  qelvmdd_descriptor d{};
  d.base = data().data();
  d.element_length = 8;
  d.rank = 2;
  d.dimensions[0] = {kRows, 8, 1};
  // Neighbours along the second dimension lie a whole column apart, 8 * 1000 = 8000 bytes.
  d.dimensions[1] = {kColumns, 8 * kRows, 1};
  return d;
}

void BM_Dimsum(benchmark::State& state) {
  qelvmdd_descriptor s = source();
  int32_t dim = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    qelvmdd_descriptor result;
    dimsum_d(&result, 2, &s, dim);
    benchmark::DoNotOptimize(static_cast<double*>(result.base)[0]);
    // Each pass gets a fresh result, so it is freed inside the timed loop, as in BM_PlainLoop.
    std::free(result.base);
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_Dimsum)->Arg(1)->Arg(2);

// The same sums by a plain loop into a fresh result, in memory order.
void BM_PlainLoop(benchmark::State& state) {
  const double* a = data().data();
  bool along_rows = state.range(0) == 1;
  for (auto _ : state) {
    // Summing along dimension 1 leaves one sum per column, along dimension 2 one per row.
    size_t count = along_rows ? kColumns : kRows;
    double* r = static_cast<double*>(std::malloc(count * sizeof(double)));
    for (size_t i = 0; i < count; ++i) r[i] = 0;
    for (intptr_t j = 0; j < kColumns; ++j) {
      const double* column = a + j * kRows;
      if (along_rows) {
        double s = r[j];
        for (intptr_t i = 0; i < kRows; ++i) s += column[i];
        r[j] = s;
      } else {
        // Adding whole columns into r keeps the reads 8 bytes apart instead of 8000.
        for (intptr_t i = 0; i < kRows; ++i) r[i] += column[i];
      }
    }
    benchmark::DoNotOptimize(r[0]);
    std::free(r);
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_PlainLoop)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
