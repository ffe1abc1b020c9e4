// List-directed WRITE of 2,000,000 REAL(8) values, five per statement, to a
// BUFFERED file, and list-directed READ of them back; the same with
// INTEGER(4).  The statements are made as compiled code makes them: one
// start call with an array item of five elements and the end of the list.
// bench/peer/list_directed_peer.f90 does the same under gfortran, and
// bench/peer/run_list_directed.sh runs both and prints the ratios.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/transfer.h"
#include "qelvmdd/units.h"

namespace {

using zandor::host::env_get;

constexpr int kValues = 2000000;
constexpr int kPerStatement = 5;
constexpr std::int32_t kUnit = 31;

// The values the peer program writes too.
const std::vector<double>& reals() {
  static const std::vector<double> values = [] {
    std::vector<double> v(kValues);
    for (int i = 1; i <= kValues; ++i) v[i - 1] = (i / 7.0) * std::pow(10.0, i % 11 - 5);
    return v;
  }();
  return values;
}

const std::vector<std::int32_t>& integers() {
  static const std::vector<std::int32_t> values = [] {
    std::vector<std::int32_t> v(kValues);
    for (int i = 1; i <= kValues; ++i) v[i - 1] = static_cast<std::int32_t>((i * 7919LL) % 2000001 - 1000000);
    return v;
  }();
  return values;
}

std::string path_of(const char* name) {
  const char* directory = env_get("TMPDIR");
  std::string base = directory != nullptr && *directory != '\0' ? directory : "/tmp";
  return base + "/zandor_list_bench_" + std::to_string(getpid()) + "_" + name;
}

// OPEN (31, FILE=path, STATUS='REPLACE' or 'OLD', BUFFERED='YES')
bool connect(const std::string& path, bool create) {
  return qelvmdd::Open(kUnit)
             .text(QELVMDD_OPEN_FILE, path)
             .text(QELVMDD_OPEN_STATUS, create ? "REPLACE" : "OLD")
             .text(QELVMDD_OPEN_BUFFERED, "YES")
             .iostat()
             .call() == 0;
}

// CLOSE (31)
void close() {
  qelvmdd_io_block ios{};
  const std::int8_t desc[] = {1, 0};
  const qelvmdd_word args[1] = {0};
  for_close(&ios, kUnit, 0, desc, args);
}

template <class T>
constexpr std::int8_t type_code() {
  return sizeof(T) == 8 ? 48 : 9;
}

using Entry = std::int32_t (*)(qelvmdd_io_block*, std::int32_t, std::uint32_t, qelvmdd_desc, qelvmdd_args, ...);

// WRITE (31, *) V(I:I+4) or READ (31, *) V(I:I+4) for every I.
template <class T>
void transfer_all(Entry entry, const T* values) {
  const std::int8_t desc[] = {type_code<T>(), 6, 1, 0};
  for (int i = 0; i < kValues; i += kPerStatement) {
    qelvmdd_io_block ios{};
    qelvmdd_word args[3] = {kPerStatement * sizeof(T), reinterpret_cast<qelvmdd_word>(&values[i]), sizeof(T)};
    entry(&ios, kUnit, 0, desc, args);
  }
}

template <class T>
void bench_write(benchmark::State& state, const std::vector<T>& values, const char* name) {
  std::string path = path_of(name);
  for (auto _ : state) {
    // Each run writes a new file, as the peer's does.
    state.PauseTiming();
    unlink(path.c_str());
    state.ResumeTiming();
    if (!connect(path, true)) {
      state.SkipWithError("cannot create the file");
      return;
    }
    transfer_all(for_write_seq_lis, values.data());
    close();
  }
  unlink(path.c_str());
}

template <class T>
void bench_read(benchmark::State& state, const std::vector<T>& values, const char* name) {
  std::string path = path_of(name);
  if (!connect(path, true)) {
    state.SkipWithError("cannot create the file");
    return;
  }
  transfer_all(for_write_seq_lis, values.data());
  close();
  std::vector<T> back(kValues);
  for (auto _ : state) {
    if (!connect(path, false)) {
      state.SkipWithError("cannot open the file");
      return;
    }
    transfer_all(for_read_seq_lis, back.data());
    close();
    benchmark::DoNotOptimize(back.data());
  }
  unlink(path.c_str());
  // Integers come back exactly, reals to the 15 digits written.
  for (std::size_t k = 0; k < values.size(); ++k) {
    double error = std::fabs(static_cast<double>(back[k]) - static_cast<double>(values[k]));
    if (error > 1e-14 * std::fabs(static_cast<double>(values[k]))) {
      state.SkipWithError("a value read back differs");
      break;
    }
  }
}

void BM_WriteReal8(benchmark::State& state) { bench_write(state, reals(), "real8"); }
void BM_ReadReal8(benchmark::State& state) { bench_read(state, reals(), "real8"); }
void BM_WriteInteger4(benchmark::State& state) { bench_write(state, integers(), "integer4"); }
void BM_ReadInteger4(benchmark::State& state) { bench_read(state, integers(), "integer4"); }

BENCHMARK(BM_WriteReal8)->Name("write_real8")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReal8)->Name("read_real8")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteInteger4)->Name("write_integer4")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInteger4)->Name("read_integer4")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
