// Sequential record input over large generated files: MB/s for short
// STREAM_LF lines and VARIABLE records at two file sizes.  Equal rates at
// both sizes show time linear in the size of the file.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "host/host.h"
#include "io/units/lub.h"
#include "io/units/record_input.h"
#include "runtime/memory.h"

namespace zandor {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

std::string temporary_path(const char* stem, std::int64_t mib) {
  const char* directory = host::env_get("TMPDIR");
  return std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/zandor_bench_" +
         stem + "_" + std::to_string(mib) + ".dat";
}

// The generated files, made once and removed when the program ends.
struct GeneratedFiles {
  std::map<std::string, std::string> paths;
  ~GeneratedFiles() {
    for (const auto& entry : paths) host::file_delete(entry.second.c_str());
  }
};
GeneratedFiles generated;

// Short records of 10 to 70 bytes, framed as `frame` writes them.
template <class Frame>
std::string make_file(const char* stem, std::int64_t mib, Frame frame) {
  std::string path = temporary_path(stem, mib);
  auto known = generated.paths.find(path);
  if (known != generated.paths.end()) return known->second;
  generated.paths[path] = path;
  host::FileOpenRequest request;
  request.path = path.c_str();
  request.creation = host::FileCreation::kCreateAlways;
  host::Handle handle;
  if (!host::file_open(request, &handle)) return {};
  std::string chunk;
  std::int64_t written = 0;
  for (unsigned i = 0; written < mib * kMiB; ++i) {
    std::string data(10 + i * 37 % 61, static_cast<char>('a' + i % 26));
    chunk += frame(data);
    if (chunk.size() >= 1 << 20) {
      host::file_write(handle, chunk.data(), chunk.size());
      written += static_cast<std::int64_t>(chunk.size());
      chunk.clear();
    }
  }
  host::file_close(handle);
  return path;
}

std::string line(const std::string& data) { return data + "\r\n"; }

std::string variable(const std::string& data) {
  char word[4] = {static_cast<char>(data.size()), 0, 0, 0};
  return std::string(word, 4) + data + std::string(word, 4);
}

// Reads every record of the file once per iteration, on a LUB set up as
// connection sets up a sequential unit with its default buffer.
void read_file(benchmark::State& state, const std::string& path, std::uint8_t type, bool formatted) {
  if (path.empty()) {
    state.SkipWithError("no file");
    return;
  }
  std::int64_t bytes = 0;
  std::int64_t records = 0;
  for (auto _ : state) {
    LUB lub;
    host::FileOpenRequest request;
    request.path = path.c_str();
    request.access = host::FileAccess::kRead;
    request.creation = host::FileCreation::kOpenExisting;
    if (!host::file_open(request, &lub.handle)) {
      state.SkipWithError("cannot open");
      return;
    }
    lub.record_type = type;
    lub.attr1 = attr1::kConnected | attr1::kSequential | attr1::kOnDisk |
                (formatted ? attr1::kFormatted : attr1::kUnformatted);
    lub.record_size = formatted ? 134 : 2048;
    lub.buffer_allocation = 8192;
    allocate(lub.buffer_allocation, &lub.buffer_start);
    while (read_sequential_record(lub) == kSuccess) {
      benchmark::DoNotOptimize(lub.current);
      ++records;
    }
    std::int64_t size = 0;
    host::file_seek(lub.handle, 0, host::SeekFrom::kEnd, &size);
    bytes += size;
    release(lub.buffer_start);
    host::file_close(lub.handle);
  }
  state.SetBytesProcessed(bytes);
  state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

void BM_StreamLfLines(benchmark::State& state) {
  std::string path = make_file("lines", state.range(0), line);
  read_file(state, path, record_type::kStreamLf, true);
}

void BM_VariableRecords(benchmark::State& state) {
  std::string path = make_file("variable", state.range(0), variable);
  read_file(state, path, record_type::kVariable, false);
}

BENCHMARK(BM_StreamLfLines)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VariableRecords)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
