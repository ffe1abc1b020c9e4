// Namelist WRITE and READ of a group holding one REAL(8) array of 100,000
// elements, one statement for the whole group on a file opened for it
// (BUFFERED='YES' on our side, as gfortran buffers its files), on
// zandor (_ours) beside gfortran's run-time linked into the same program
// (_theirs, bench/peer/namelist_peer.f90), with the time of each over its
// twin at the end.  Without gfortran only our side is built.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/paired_benchmarks.h"
#include "host/host.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/transfer.h"
#include "qelvmdd/units.h"

#ifdef ZANDOR_GFORTRAN_PEER
extern "C" {
void peer_namelist_set(const double* values, int n);
double peer_namelist_get(int k);
void peer_namelist_clear();
void peer_namelist_write(const char* path, int length);
void peer_namelist_read(const char* path, int length);
}
#endif

namespace {

constexpr int kValues = 100000;
constexpr std::int32_t kUnit = 32;

// Distinct values, so that no repeat count shortens the records.
const std::vector<double>& values() {
  static const std::vector<double> v = [] {
    std::vector<double> out(kValues);
    for (int i = 1; i <= kValues; ++i) out[i - 1] = (i / 7.0) * std::pow(10.0, i % 11 - 5);
    return out;
  }();
  return v;
}

std::string path_of(const char* side) {
  const char* directory = zandor::host::env_get("TMPDIR");
  std::string base = directory != nullptr && *directory != '\0' ? directory : "/tmp";
  return base + "/zandor_namelist_bench_" + std::to_string(getpid()) + "_" + side;
}

bool connect(const std::string& path, bool create) {
  return qelvmdd::Open(kUnit)
             .text(QELVMDD_OPEN_FILE, path)
             .text(QELVMDD_OPEN_STATUS, create ? "REPLACE" : "OLD")
             .text(QELVMDD_OPEN_BUFFERED, "YES")
             .iostat()
             .call() == 0;
}

void close_unit() {
  qelvmdd_io_block ios{};
  const std::int8_t desc[] = {1, 0};
  const qelvmdd_word args[1] = {0};
  for_close(&ios, kUnit, 0, desc, args);
}

// WRITE (32, NML=BIG) or READ (32, NML=BIG), as compiled code calls them.
using Entry = std::int32_t (*)(qelvmdd_io_block*, std::int32_t, std::uint32_t, qelvmdd_desc, qelvmdd_args, ...);
std::int32_t group_statement(Entry entry, double* x) {
  static char group[] = "BIG", name[] = "X";
  const std::int8_t desc[] = {56, 4, 56, 4, 48, 6, 1, 0};
  const qelvmdd_word args[] = {3, reinterpret_cast<qelvmdd_word>(group), 1, reinterpret_cast<qelvmdd_word>(name),
                               kValues * sizeof(double), reinterpret_cast<qelvmdd_word>(x), sizeof(double)};
  qelvmdd_io_block ios{};
  return entry(&ios, kUnit, QELVMDD_FLAG_IOSTAT, desc, args);
}

void write_ours(benchmark::State& state) {
  std::string path = path_of("ours");
  std::vector<double> x = values();
  for (auto _ : state) {
    if (!connect(path, true) || group_statement(for_write_seq_nml, x.data()) != 0) {
      state.SkipWithError("the WRITE failed");
      return;
    }
    close_unit();
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void read_ours(benchmark::State& state) {
  std::string path = path_of("ours_read");
  std::vector<double> x = values();
  if (!connect(path, true) || group_statement(for_write_seq_nml, x.data()) != 0) {
    state.SkipWithError("the WRITE failed");
    return;
  }
  close_unit();
  std::vector<double> back(kValues);
  for (auto _ : state) {
    if (!connect(path, false) || group_statement(for_read_seq_nml, back.data()) != 0) {
      state.SkipWithError("the READ failed");
      return;
    }
    close_unit();
  }
  // Back to the 15 digits written.
  for (int k = 0; k < kValues; ++k)
    if (std::fabs(back[k] - x[k]) > 1e-14 * std::fabs(x[k])) state.SkipWithError("a value read back differs");
  unlink(path.c_str());
  state.SetItemsProcessed(state.iterations() * kValues);
}

#ifdef ZANDOR_GFORTRAN_PEER
void write_theirs(benchmark::State& state) {
  std::string path = path_of("theirs");
  peer_namelist_set(values().data(), kValues);
  for (auto _ : state) peer_namelist_write(path.data(), static_cast<int>(path.size()));
  state.SetItemsProcessed(state.iterations() * kValues);
}

void read_theirs(benchmark::State& state) {
  std::string path = path_of("theirs_read");
  peer_namelist_set(values().data(), kValues);
  peer_namelist_write(path.data(), static_cast<int>(path.size()));
  peer_namelist_clear();
  for (auto _ : state) peer_namelist_read(path.data(), static_cast<int>(path.size()));
  for (int k = 0; k < kValues; ++k)
    if (std::fabs(peer_namelist_get(k + 1) - values()[k]) > 1e-14 * std::fabs(values()[k]))
      state.SkipWithError("a value read back differs");
  unlink(path.c_str());
  state.SetItemsProcessed(state.iterations() * kValues);
}
#endif

void register_benchmarks() {
  benchmark::RegisterBenchmark("namelist_write_real8_ours", write_ours)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("namelist_read_real8_ours", read_ours)->Unit(benchmark::kMillisecond);
#ifdef ZANDOR_GFORTRAN_PEER
  benchmark::RegisterBenchmark("namelist_write_real8_theirs", write_theirs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("namelist_read_real8_theirs", read_theirs)->Unit(benchmark::kMillisecond);
#endif
}

}  // namespace

// The goal: at most a quarter of gfortran's time.
int main(int argc, char** argv) { return zandor_bench::run_pairs(argc, argv, register_benchmarks, "_ours", "_theirs", 0.25); }
