// Integer to text and text to integer through the cvt_ entries, against
// std::to_chars and std::from_chars on the same values in the same run.  After
// the table it prints the time of each cvt_ benchmark over its std twin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/paired_benchmarks.h"
#include "qelvmdd/cvt_integer.h"

namespace {

constexpr std::size_t kValues = 1024;
constexpr std::size_t kSlot = 24;  // bytes of text per value

// Values spread evenly over the digit counts (and signs), so that short and
// long numbers weigh the same.
template <class T>
std::vector<T> sample_values(int max_digits) {
  std::mt19937_64 random(20240601);
  std::vector<T> values;
  for (std::size_t i = 0; i < kValues; ++i) {
    int digits = 1 + static_cast<int>(random() % static_cast<unsigned>(max_digits));
    std::uint64_t low = 1;
    for (int d = 1; d < digits; ++d) low *= 10;
    std::uint64_t span = std::min<std::uint64_t>(low * 9, std::numeric_limits<T>::max() - low);
    std::uint64_t magnitude = low + random() % span;
    auto value = static_cast<T>(magnitude);
    values.push_back(random() % 2 ? value : static_cast<T>(-value));
  }
  return values;
}

template <class T>
struct Sample {
  std::vector<T> values;
  std::vector<char> text;  // kSlot bytes per value
  std::vector<std::int32_t> lengths;

  explicit Sample(int max_digits) : values(sample_values<T>(max_digits)), text(kValues * kSlot) {
    for (std::size_t i = 0; i < kValues; ++i) {
      char* slot = &text[i * kSlot];
      char* end = std::to_chars(slot, slot + kSlot, values[i]).ptr;
      lengths.push_back(static_cast<std::int32_t>(end - slot));
    }
  }
};

const Sample<std::int32_t>& sample32() {
  static const Sample<std::int32_t> sample(10);
  return sample;
}
const Sample<std::int64_t>& sample64() {
  static const Sample<std::int64_t> sample(19);
  return sample;
}

// Times convert(value, field) over every value of the sample.
template <class T, class Convert>
void over_values(benchmark::State& state, const Sample<T>& sample, Convert convert) {
  char field[kSlot];
  for (auto _ : state) {
    for (T value : sample.values) {
      benchmark::DoNotOptimize(convert(value, field));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}

// Times convert(text, length, &value) over the text of every value.
template <class T, class Convert>
void over_texts(benchmark::State& state, const Sample<T>& sample, Convert convert) {
  for (auto _ : state) {
    for (std::size_t i = 0; i < kValues; ++i) {
      T value = 0;
      benchmark::DoNotOptimize(convert(&sample.text[i * kSlot], sample.lengths[i], &value));
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}

// Fields of I11 and I20, wide enough for every value of the width.
void register_benchmarks() {
  benchmark::RegisterBenchmark("integer_to_text_cvt", [](benchmark::State& state) {
    over_values(state, sample32(), [](std::int32_t value, char* field) {
      return cvt_integer_to_text(value, 11, 1, 0, field);
    });
  });
  benchmark::RegisterBenchmark("integer_to_text_std", [](benchmark::State& state) {
    over_values(state, sample32(), [](std::int32_t value, char* field) {
      return std::to_chars(field, field + 11, value).ptr;
    });
  });
  benchmark::RegisterBenchmark("integer64_to_text_cvt", [](benchmark::State& state) {
    over_values(state, sample64(), [](std::int64_t value, char* field) {
      auto bits = static_cast<std::uint64_t>(value);
      return cvt_integer64_to_text(static_cast<std::uint32_t>(bits),
                                   static_cast<std::int32_t>(bits >> 32), 20, 1, 0, field);
    });
  });
  benchmark::RegisterBenchmark("integer64_to_text_std", [](benchmark::State& state) {
    over_values(state, sample64(), [](std::int64_t value, char* field) {
      return std::to_chars(field, field + 20, value).ptr;
    });
  });
  benchmark::RegisterBenchmark("text_to_integer_cvt", [](benchmark::State& state) {
    over_texts(state, sample32(), [](const char* text, std::int32_t length, std::int32_t* value) {
      return cvt_text_to_integer(text, length, 0, value);
    });
  });
  benchmark::RegisterBenchmark("text_to_integer_std", [](benchmark::State& state) {
    over_texts(state, sample32(), [](const char* text, std::int32_t length, std::int32_t* value) {
      return std::from_chars(text, text + length, *value).ptr;
    });
  });
  benchmark::RegisterBenchmark("text_to_integer64_cvt", [](benchmark::State& state) {
    over_texts(state, sample64(), [](const char* text, std::int32_t length, std::int64_t* value) {
      return cvt_text_to_integer64(text, length, 0, value);
    });
  });
  benchmark::RegisterBenchmark("text_to_integer64_std", [](benchmark::State& state) {
    over_texts(state, sample64(), [](const char* text, std::int32_t length, std::int64_t* value) {
      return std::from_chars(text, text + length, *value).ptr;
    });
  });
}

}  // namespace

int main(int argc, char** argv) {
  return zandor_bench::run_pairs(argc, argv, register_benchmarks, "_cvt", "_std", 1.5, "0.1");
}
