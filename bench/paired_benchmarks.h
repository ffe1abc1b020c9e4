// The main program of a benchmark that times pairs: <stem>_ours beside its
// twin <stem>_theirs, run in interleaved repetitions so that a burst of
// load on a shared machine falls on both sides of a pair, and, after the
// table, the median time of each over its twin.  Arguments on the command
// line win over the defaults.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zandor_bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The suffixes start with their underscore: "_ours", "_theirs".
  RatioReporter(const char* ours, const char* theirs, double target)
      : ours_(ours), theirs_(theirs), target_(target) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void print_ratios() const {
    for (const auto& [name, time] : times_) {
      if (!name.ends_with(ours_)) continue;
      std::string stem = name.substr(0, name.size() - ours_.size());
      auto twin = times_.find(stem + theirs_);
      if (twin == times_.end() || twin->second <= 0) continue;
      std::printf("ratio %-24s %s / %s = %.2f (target %.2f)\n", stem.c_str(), ours_.c_str() + 1,
                  theirs_.c_str() + 1, time / twin->second, target_);
    }
  }

 private:
  std::string ours_, theirs_;
  double target_;
  std::map<std::string, double> times_;
};

inline int run_pairs(int argc, char** argv, void (*register_benchmarks)(), const char* ours,
                     const char* theirs, double target, const char* min_seconds = "0.05") {
  std::vector<char*> args = {argv[0]};
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char repetitions[] = "--benchmark_repetitions=9";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  std::string min_time_option = std::string("--benchmark_min_time=") + min_seconds;
  char* min_time = min_time_option.data();
  args.insert(args.end(), {interleave, repetitions, aggregates, min_time});
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  register_benchmarks();
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter(ours, theirs, target);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print_ratios();
  return 0;
}

}  // namespace zandor_bench
