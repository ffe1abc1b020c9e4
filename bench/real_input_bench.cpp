// Real input conversion against std::from_chars on the same 1,000,000 random
// doubles printed with 17 significant digits; prints the time ratio.
#include <benchmark/benchmark.h>

#include <bit>
#include <cfenv>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "convert/real_input.h"
#include "qelvmdd/cvt_real_input.h"

namespace {

struct Texts {
  std::string characters;
  std::vector<std::uint32_t> start;  // one past the last is characters.size()
};

const Texts& sample(const char* format) {
  static std::map<std::string, Texts> made;
  Texts& texts = made[format];
  if (!texts.start.empty()) return texts;
  std::mt19937_64 random(12345);
  constexpr int kCount = 1000000;
  for (int i = 0; i < kCount; ++i) {
    std::uint64_t bits = random();
    if ((bits & 0x7FF0000000000000U) == 0x7FF0000000000000U) {
      --i;
      continue;
    }
    char buffer[40];
    int length = std::snprintf(buffer, sizeof buffer, format, std::bit_cast<double>(bits));
    texts.start.push_back(static_cast<std::uint32_t>(texts.characters.size()));
    texts.characters.append(buffer, static_cast<std::size_t>(length));
  }
  texts.start.push_back(static_cast<std::uint32_t>(texts.characters.size()));
  return texts;
}

template <typename Convert>
void run(benchmark::State& state, const char* format, Convert convert) {
  const Texts& texts = sample(format);
  const char* base = texts.characters.data();
  std::size_t count = texts.start.size() - 1;
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
      double value = 0;
      convert(base + texts.start[i], base + texts.start[i + 1], &value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void cvt_text_to_ieee_t_17(benchmark::State& state) {
  run(state, "%.17g", [](const char* first, const char* last, double* value) {
    cvt_text_to_ieee_t(first, static_cast<std::int32_t>(last - first), 0, 0, 0, value);
  });
}

void from_chars_17(benchmark::State& state) {
  run(state, "%.17g", [](const char* first, const char* last, double* value) { std::from_chars(first, last, *value); });
}


// Repeated, since the machine may be shared: the ratio is that of the best
// repetitions.
BENCHMARK(cvt_text_to_ieee_t_17)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(from_chars_17)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Records the best CPU time per iteration of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      auto [entry, added] = times_.emplace(run.run_name.function_name, run.GetAdjustedCPUTime());
      if (!added && run.GetAdjustedCPUTime() < entry->second) entry->second = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ours = times_.find("cvt_text_to_ieee_t_17");
    auto theirs = times_.find("from_chars_17");
    if (ours != times_.end() && theirs != times_.end() && theirs->second > 0)
      std::printf("ratio cvt_text_to_ieee_t / std::from_chars (17 digits, best of 5): %.2f (target 1.5 or less)\n",
                  ours->second / theirs->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // The library's start-up unmasks floating-point traps; the sample and the
  // sums meet subnormals, so run with every exception masked, as a C++
  // program normally does.
  std::fenv_t saved;
  std::feholdexcept(&saved);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
