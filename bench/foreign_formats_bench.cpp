// The foreign-format conversions over arrays of 4096 values, as unformatted
// transfer converts an item in its record buffer, beside a plain byte swap of
// the same bytes (the least a CONVERT= read must do).  Inputs are ordinary
// finite values of the source format; the single-value entry is measured too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "convert/foreign_conversion.h"
#include "qelvmdd/cvt_foreign.h"

namespace {

using zandor::ForeignConversion;

constexpr std::size_t kCount = 4096;

// Finite IEEE values of every magnitude a program writes (|x| between 2^-60
// and 2^60): singles for a conversion from IEEE single, doubles otherwise.
std::vector<unsigned char> ieee_values(ForeignConversion from_ieee) {
  std::mt19937_64 random(42);
  bool single = zandor::foreign_input_size(from_ieee) == 4;
  std::vector<unsigned char> values(kCount * (single ? 4 : 8));
  for (std::size_t i = 0; i < kCount; ++i) {
    if (single) {
      auto bits = static_cast<std::uint32_t>((random() & 0x807FFFFFu) | ((127 - 60 + random() % 120) << 23));
      std::memcpy(&values[i * 4], &bits, 4);
    } else {
      std::uint64_t bits = (random() & 0x800FFFFFFFFFFFFFull) | ((1023 - 60 + random() % 120) << 52);
      std::memcpy(&values[i * 8], &bits, 8);
    }
  }
  return values;
}

// The inputs of a conversion: IEEE values, or for a conversion to IEEE the
// foreign values that the reverse conversion makes of them.
std::vector<unsigned char> source_values(ForeignConversion reverse, bool to_ieee) {
  std::vector<unsigned char> ieee = ieee_values(reverse);
  if (!to_ieee) return ieee;
  std::vector<unsigned char> foreign(kCount * zandor::foreign_result_size(reverse));
  zandor::convert_foreign_values(reverse, 0, ieee.data(), foreign.data(), kCount);
  return foreign;
}

void convert(benchmark::State& state, ForeignConversion conversion, ForeignConversion reverse, bool to_ieee) {
  std::vector<unsigned char> input = source_values(reverse, to_ieee);
  std::vector<unsigned char> result(kCount * zandor::foreign_result_size(conversion));
  for (auto _ : state) {
    benchmark::DoNotOptimize(zandor::convert_foreign_values(conversion, 0, input.data(), result.data(), kCount));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

template <typename Bits>
void byte_swap(benchmark::State& state) {
  std::vector<Bits> input(kCount), result(kCount);
  std::mt19937_64 random(1);
  for (Bits& v : input) v = static_cast<Bits>(random());
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      Bits v;
      std::memcpy(&v, &input[i], sizeof v);
      v = sizeof(Bits) == 4 ? static_cast<Bits>(__builtin_bswap32(static_cast<std::uint32_t>(v)))
                            : static_cast<Bits>(__builtin_bswap64(v));
      std::memcpy(&result[i], &v, sizeof v);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCount * sizeof(Bits)));
}

void single_entry(benchmark::State& state) {
  std::vector<unsigned char> input = ieee_values(ForeignConversion::kIeeeDoubleToIbmLong);
  std::vector<unsigned char> result(kCount * 8);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      benchmark::DoNotOptimize(cvt_ieee_double_to_ibm_long(&input[i * 8], 0, &result[i * 8]));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

BENCHMARK(byte_swap<std::uint32_t>)->Name("byte_swap_4");
BENCHMARK(byte_swap<std::uint64_t>)->Name("byte_swap_8");
BENCHMARK(single_entry)->Name("cvt_ieee_double_to_ibm_long_one_call_per_value");

// Each conversion, with the conversion in the other direction that makes its
// inputs when it reads a foreign format.
#define ZANDOR_REGISTER(from_ieee, to_ieee)                                                                \
  BENCHMARK_CAPTURE(convert, from_ieee, ForeignConversion::k##from_ieee, ForeignConversion::k##from_ieee, \
                    false);                                                                               \
  BENCHMARK_CAPTURE(convert, to_ieee, ForeignConversion::k##to_ieee, ForeignConversion::k##from_ieee, true);
ZANDOR_REGISTER(IeeeSingleToKlxF, KlxFToIeeeSingle)
ZANDOR_REGISTER(IeeeDoubleToKlxD, KlxDToIeeeDouble)
ZANDOR_REGISTER(IeeeDoubleToKlxG, KlxGToIeeeDouble)
ZANDOR_REGISTER(IeeeDoubleToKlxH, KlxHToIeeeDouble)
ZANDOR_REGISTER(IeeeSingleToIbmShort, IbmShortToIeeeSingle)
ZANDOR_REGISTER(IeeeDoubleToIbmLong, IbmLongToIeeeDouble)
ZANDOR_REGISTER(IeeeSingleToCray, CrayToIeeeSingle)
ZANDOR_REGISTER(IeeeDoubleToCray, CrayToIeeeDouble)
#undef ZANDOR_REGISTER

}  // namespace

BENCHMARK_MAIN();
