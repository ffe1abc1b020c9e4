// Real output against std::to_chars with the same precision, over the same
// 1,000,000 random doubles in one run; prints the time ratios at the end.
#include <benchmark/benchmark.h>

#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "convert/real_output.h"

namespace {

constexpr std::size_t kValues = 1000000;

// Finite doubles of any bit pattern: every exponent alike.
const std::vector<double>& any_doubles() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(1);
    std::vector<double> out;
    while (out.size() < kValues) {
      double value = std::bit_cast<double>(random());
      if (std::isfinite(value)) out.push_back(value);
    }
    return out;
  }();
  return values;
}

// Signed values spread evenly over the decades from 10^low to 10^high.
std::vector<double> decades(double low, double high, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> exponent(low, high);
  std::vector<double> out(kValues);
  for (double& value : out) value = std::pow(10.0, exponent(random)) * (random() & 1 ? -1.0 : 1.0);
  return out;
}
const std::vector<double>& fixed_doubles() {
  static const std::vector<double> values = decades(-2, 7, 2);  // all fit F15.6
  return values;
}
const std::vector<double>& general_doubles() {
  static const std::vector<double> values = decades(-5, 20, 3);  // both branches of G25.17
  return values;
}

// The values of the list-directed benchmark: mostly the F branch of G24.15E3.
const std::vector<double>& list_doubles() {
  static const std::vector<double> values = [] {
    std::vector<double> out(kValues);
    for (std::size_t i = 1; i <= kValues; ++i)
      out[i - 1] = (static_cast<double>(i) / 7.0) * std::pow(10.0, static_cast<double>(i % 11) - 5);
    return out;
  }();
  return values;
}

void edit_all(benchmark::State& state, const std::vector<double>& values, zandor::RealEdit edit) {
  char field[64];
  for (auto _ : state) {
    for (double value : values) {
      zandor::edit_real(value, edit, field);
      benchmark::DoNotOptimize(field);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void to_chars_all(benchmark::State& state, const std::vector<double>& values, std::chars_format format,
                  int precision) {
  char text[64];
  for (auto _ : state) {
    for (double value : values) {
      std::to_chars(text, text + sizeof text, value, format, precision);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

using zandor::RealEdit;
namespace flags = zandor::real_flags;

void BM_E24_16(benchmark::State& s) { edit_all(s, any_doubles(), RealEdit{24, 0, 16, 0, 0, flags::kExponential, 0}); }
void BM_E24_16_to_chars(benchmark::State& s) { to_chars_all(s, any_doubles(), std::chars_format::scientific, 15); }
void BM_ES24_16E3(benchmark::State& s) {
  edit_all(s, any_doubles(), RealEdit{24, 0, 16, 0, 3, flags::kScientific | flags::kExplicitExponent, 0});
}
void BM_ES24_16E3_to_chars(benchmark::State& s) { to_chars_all(s, any_doubles(), std::chars_format::scientific, 16); }
void BM_F15_6(benchmark::State& s) { edit_all(s, fixed_doubles(), RealEdit{15, 0, 6, 15, 0, flags::kFixed, 0}); }
void BM_F15_6_to_chars(benchmark::State& s) { to_chars_all(s, fixed_doubles(), std::chars_format::fixed, 6); }
void BM_G25_17(benchmark::State& s) { edit_all(s, general_doubles(), RealEdit{25, 0, 17, 25, 0, flags::kZeroFixed, 0}); }
void BM_G25_17_to_chars(benchmark::State& s) { to_chars_all(s, general_doubles(), std::chars_format::general, 17); }
// List-directed REAL(8): G24.15E3 with scale factor 1.
void BM_G24_15E3_list(benchmark::State& s) {
  edit_all(s, list_doubles(), RealEdit{24, 1, 15, 24, 3, flags::kExplicitExponent, 0});
}
void BM_G24_15E3_list_to_chars(benchmark::State& s) { to_chars_all(s, list_doubles(), std::chars_format::general, 15); }

#define RATIO_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)
RATIO_BENCHMARK(BM_E24_16);
RATIO_BENCHMARK(BM_E24_16_to_chars);
RATIO_BENCHMARK(BM_ES24_16E3);
RATIO_BENCHMARK(BM_ES24_16E3_to_chars);
RATIO_BENCHMARK(BM_F15_6);
RATIO_BENCHMARK(BM_F15_6_to_chars);
RATIO_BENCHMARK(BM_G25_17);
RATIO_BENCHMARK(BM_G25_17_to_chars);
RATIO_BENCHMARK(BM_G24_15E3_list);
RATIO_BENCHMARK(BM_G24_15E3_list_to_chars);

// Keeps each benchmark's fastest repetition so that main can print the
// ratios; the fastest is the one least disturbed by other work on the machine.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      std::string name = run.run_name.function_name;
      auto known = times_.find(name);
      double time = run.GetAdjustedCPUTime();
      if (known == times_.end() || time < known->second) times_[name] = time;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios() const {
    std::printf("\nratio to std::to_chars with the same precision (target: at most 1.5)\n");
    for (const auto& [name, time] : times_) {
      auto baseline = times_.find(name + "_to_chars");
      if (baseline != times_.end() && baseline->second > 0)
        std::printf("  %-16s %.2f\n", name.c_str() + 3, time / baseline->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // The default environment: the baseline and the value set-up handle
  // subnormals, which must not trap.
  std::fesetenv(FE_DFL_ENV);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
