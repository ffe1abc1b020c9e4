// The math intrinsic entries beside the C library's own functions over the
// same 1024 arguments: each elementary function and its direct call, MOD,
// NINT, integer powers and MAX/MIN beside their C library equivalents
// (fmod, lround, pow, fmax).  Pairs <name>_entry and <name>_library, in
// interleaved repetitions, with the ratio of their medians at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/paired_benchmarks.h"
#include "qelvmdd/math_intrinsics.h"
#include "qelvmdd/numeric_intrinsics.h"

namespace {

// Times an entry and its C library counterpart over equal arrays of arguments, each under a name
// that differs only in its ending. The BENCHMARK macros register everything during static
// initialization, before main runs. main then hands run_pairs the two endings by which it matches
// the twins, so a new benchmark needs both names with the same stem.
constexpr std::size_t kCount = 1024;

// The fixed seed gives equal arrays for equal bounds, so both sides of a pair work on the same
// numbers as long as their bounds agree.
std::vector<double> arguments(double low, double high) {
  std::vector<double> values(kCount);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> d(low, high);
  for (double& v : values) v = d(random);
  return values;
}

// The function is a template argument, so the compiler knows the target of the call and no pointer
// is loaded in the loop. DoNotOptimize keeps the result alive; without it an unused call could be
// dropped.
template <double (*Entry)(const double*)>
void entry(benchmark::State& state) {
  // 0.01 to 0.99 lies in the domain of every function in the PAIR list, acos and log included, so
  // no call takes an error path.
  std::vector<double> x = arguments(0.01, 0.99);
  for (auto _ : state)
    for (double& v : x) benchmark::DoNotOptimize(Entry(&v));
  // One iteration is a pass over the whole array, so the item rate counts single calls.
  state.SetItemsProcessed(state.iterations() * kCount);
}
template <double (*Library)(double)>
void library(benchmark::State& state) {
  std::vector<double> x = arguments(0.01, 0.99);
  for (auto _ : state)
    for (double v : x) benchmark::DoNotOptimize(Library(v));
  state.SetItemsProcessed(state.iterations() * kCount);
}
template <float (*Entry)(const float*)>
void entry_single(benchmark::State& state) {
  std::vector<double> d = arguments(0.01, 0.99);
  // Narrowed before the timed loop, so the conversion is not measured.
  std::vector<float> x(d.begin(), d.end());
  for (auto _ : state)
    for (float& v : x) benchmark::DoNotOptimize(Entry(&v));
  state.SetItemsProcessed(state.iterations() * kCount);
}
template <float (*Library)(float)>
void library_single(benchmark::State& state) {
  std::vector<double> d = arguments(0.01, 0.99);
  std::vector<float> x(d.begin(), d.end());
  for (auto _ : state)
    for (float v : x) benchmark::DoNotOptimize(Library(v));
  state.SetItemsProcessed(state.iterations() * kCount);
}

// Each pair: the entry, then the C library function it wraps.
#define PAIR(stem)                                                                        \
  BENCHMARK(entry<stem##_d>)->Name(#stem "_d_entry");                                     \
  BENCHMARK(library<static_cast<double (*)(double)>(std::stem)>)->Name(#stem "_d_library"); \
  BENCHMARK(entry_single<stem##_r>)->Name(#stem "_r_entry");                              \
  BENCHMARK(library_single<stem##f>)->Name(#stem "_r_library");
// PAIR(acos) registers acos_d_entry, acos_d_library, acos_r_entry and acos_r_library. The cast in
// the macro selects the double overload of std::acos, which as an overloaded name could not
// otherwise be a clear template argument.
PAIR(acos) PAIR(asin) PAIR(atan) PAIR(cos) PAIR(cosh) PAIR(exp) PAIR(log) PAIR(log10) PAIR(sin) PAIR(sinh)
PAIR(sqrt) PAIR(tan) PAIR(tanh)

void complex_entry(benchmark::State& state) {
  // Neighbouring values form the real and imaginary parts, which makes 512 calls per pass.
  std::vector<double> x = arguments(-3, 3);
  for (auto _ : state)
    for (std::size_t i = 0; i + 1 < kCount; i += 2) {
      qelvmdd_complex16 z{x[i], x[i + 1]}, result;
      benchmark::DoNotOptimize(exp_dc(&result, &z));
    }
}
BENCHMARK(complex_entry)->Name("exp_dc_entry");
void complex_library(benchmark::State& state) {
  std::vector<double> x = arguments(-3, 3);
  for (auto _ : state)
    for (std::size_t i = 0; i + 1 < kCount; i += 2) {
      // Builds the result from e^x (cos y + i sin y), three real calls for each complex one.
      double e = std::exp(x[i]);
      benchmark::DoNotOptimize(e * std::cos(x[i + 1]));
      benchmark::DoNotOptimize(e * std::sin(x[i + 1]));
    }
}
BENCHMARK(complex_library)->Name("exp_dc_library");

void mod_entry(benchmark::State& state) {
  std::vector<double> x = arguments(-1e6, 1e6);
  // mod_d takes both operands by address, so the divisor needs a variable; the twin passes the
  // same 3.25 directly.
  double p = 3.25;
  for (auto _ : state)
    for (double& v : x) benchmark::DoNotOptimize(mod_d(&v, &p));
}
BENCHMARK(mod_entry)->Name("mod_d_entry");
void mod_library(benchmark::State& state) {
  std::vector<double> x = arguments(-1e6, 1e6);
  for (auto _ : state)
    for (double v : x) benchmark::DoNotOptimize(std::fmod(v, 3.25));
}
BENCHMARK(mod_library)->Name("mod_d_library");

void nint_entry(benchmark::State& state) {
  std::vector<double> x = arguments(-1e6, 1e6);
  for (auto _ : state)
    for (double& v : x) benchmark::DoNotOptimize(nint_d_i(&v));
}
BENCHMARK(nint_entry)->Name("nint_d_i_entry");
void nint_library(benchmark::State& state) {
  std::vector<double> x = arguments(-1e6, 1e6);
  // std::lround takes halves away from zero, 2.5 to 3 and -2.5 to -3, as Fortran defines NINT.
  for (auto _ : state)
    for (double v : x) benchmark::DoNotOptimize(std::lround(v));
}
BENCHMARK(nint_library)->Name("nint_d_i_library");

void power_entry(benchmark::State& state) {
  // Exponents cycle through 0 to 39, and bases from 0.5 to 1.5 keep the powers between about
  // 1.8e-12 and 7.4e6, far from overflow and underflow.
  std::vector<double> x = arguments(0.5, 1.5);
  for (auto _ : state)
    for (std::size_t i = 0; i < kCount; ++i) benchmark::DoNotOptimize(dpowi(x[i], static_cast<std::int32_t>(i % 40)));
}
BENCHMARK(power_entry)->Name("dpowi_entry");
void power_library(benchmark::State& state) {
  std::vector<double> x = arguments(0.5, 1.5);
  for (auto _ : state)
    for (std::size_t i = 0; i < kCount; ++i) benchmark::DoNotOptimize(std::pow(x[i], static_cast<double>(i % 40)));
}
BENCHMARK(power_library)->Name("dpowi_library");

void max_entry(benchmark::State& state) {
  std::vector<double> x = arguments(-1, 1);
  // The leading 4 is the count of values that follow. The bound stops at i = 1016, giving 255
  // groups; the twin must keep the same bound for the times to compare.
  for (auto _ : state)
    for (std::size_t i = 0; i + 4 < kCount; i += 4) benchmark::DoNotOptimize(max_d(4, x[i], x[i + 1], x[i + 2], x[i + 3]));
}
BENCHMARK(max_entry)->Name("max_d_entry");
void max_library(benchmark::State& state) {
  std::vector<double> x = arguments(-1, 1);
  for (auto _ : state)
    for (std::size_t i = 0; i + 4 < kCount; i += 4)
      benchmark::DoNotOptimize(std::fmax(std::fmax(x[i], x[i + 1]), std::fmax(x[i + 2], x[i + 3])));
}
BENCHMARK(max_library)->Name("max_d_library");

// run_pairs expects a registration function, but the macros have already done that work, so this
// one is empty.
void registered_above() {}

}  // namespace

int main(int argc, char** argv) {
  return zandor_bench::run_pairs(argc, argv, registered_above, "_entry", "_library", 1.2);
}
