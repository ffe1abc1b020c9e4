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
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/transfer.h"
#include "qelvmdd/units.h"
#include "runtime/memory.h"

namespace {

using namespace zandor;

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
  const char* directory = host::env_get("TMPDIR");
  std::string base = directory != nullptr && *directory != '\0' ? directory : "/tmp";
  return base + "/zandor_list_bench_" + std::to_string(getpid()) + "_" + name;
}

// Connects the unit to the file as OPEN (FORM='FORMATTED', sequential,
// RECL defaulted, BUFFERED='YES') leaves it.  Stands in for OPEN in this
// benchmark until OPEN is built.
bool connect(const std::string& path, bool create) {
  LUB* found = nullptr;
  if (begin_statement(kUnit, op::kOpen, nullptr, &found) != kSuccess) return false;
  LUB& lub = *found;
  host::FileOpenRequest request;
  request.path = path.c_str();
  request.creation = create ? host::FileCreation::kCreateAlways : host::FileCreation::kOpenExisting;
  bool opened = host::file_open(request, &lub.handle);
  if (opened) {
    constexpr std::uint32_t kAllocation = 8192;
    allocate(path.size() + 1, &lub.file_name);
    std::memcpy(lub.file_name, path.c_str(), path.size() + 1);
    lub.name_length = static_cast<std::uint16_t>(path.size());
    lub.record_type = record_type::kStreamLf;
    lub.carriage_control = carriage_control::kList;
    lub.structure = StructureKind::kFormattedSequential;
    lub.record_length = 132;
    lub.line_length = 132;
    lub.record_size = 134;
    lub.buffer_allocation = kAllocation;
    lub.device_code = device::kFile;
    lub.record_number = 1;
    allocate(kAllocation, &lub.buffer_start, true);
    lub.current = lub.record_limit = lub.buffer_start;
    lub.attr1 = attr1::kConnected | attr1::kSequential | attr1::kFormatted | attr1::kReclDefaulted | attr1::kOnDisk;
    lub.attr3 = attr3::kBuffered;
    attach_file_share(lub);
  }
  end_statement(lub);
  return opened;
}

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

// WRITE (31, *) V(I:I+4) for every I.
template <class T>
void write_all(const std::vector<T>& values) {
  const std::int8_t desc[] = {type_code<T>(), 6, 1, 0};
  for (int i = 0; i < kValues; i += kPerStatement) {
    qelvmdd_io_block ios{};
    qelvmdd_word args[3] = {kPerStatement * sizeof(T), reinterpret_cast<qelvmdd_word>(&values[i]), sizeof(T)};
    for_write_seq_lis(&ios, kUnit, 0, desc, args);
  }
}

// READ (31, *) V(I:I+4) for every I.
template <class T>
void read_all(std::vector<T>& values) {
  const std::int8_t desc[] = {type_code<T>(), 6, 1, 0};
  for (int i = 0; i < kValues; i += kPerStatement) {
    qelvmdd_io_block ios{};
    qelvmdd_word args[3] = {kPerStatement * sizeof(T), reinterpret_cast<qelvmdd_word>(&values[i]), sizeof(T)};
    for_read_seq_lis(&ios, kUnit, 0, desc, args);
  }
}

template <class T>
void bench_write(benchmark::State& state, const std::vector<T>& values, const char* name) {
  std::string path = path_of(name);
  for (auto _ : state) {
    if (!connect(path, true)) {
      state.SkipWithError("cannot create the file");
      return;
    }
    write_all(values);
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
  write_all(values);
  close();
  std::vector<T> back(kValues);
  for (auto _ : state) {
    if (!connect(path, false)) {
      state.SkipWithError("cannot open the file");
      return;
    }
    read_all(back);
    close();
    benchmark::DoNotOptimize(back.data());
  }
  unlink(path.c_str());
  if (sizeof(T) == 4 && std::memcmp(back.data(), values.data(), values.size() * sizeof(T)) != 0)
    state.SkipWithError("the integers read back differ");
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
