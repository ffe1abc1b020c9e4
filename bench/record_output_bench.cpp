// Records per second through the formatted record writer to the null
// device: one system call per record, or one per buffer with BUFFERED.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/record_output.h"

namespace {

using namespace zandor;

// Sets up a LUB by hand on the null device and sends the same record through
// write_formatted_record once per iteration. The set-up stays outside the timed loop, and the
// three benchmarks differ only in carriage control and buffering.
void write_records(benchmark::State& state, std::uint8_t carriage, bool buffered) {
  host::FileOpenRequest request;
  request.path = "/dev/null";
  request.creation = host::FileCreation::kOpenExisting;
  host::Handle handle = host::kInvalidHandle;
  if (!host::file_open(request, &handle)) {
    state.SkipWithError("no null device");
    return;
  }
  constexpr std::uint32_t kRecordSize = 139;
  constexpr std::uint32_t kAllocation = 8192;
  FileShare share;
  LUB lub;
  lub.handle = handle;
  lub.record_type = record_type::kStreamLf;
  lub.carriage_control = carriage;
  lub.structure = StructureKind::kFormattedSequential;
  lub.record_size = kRecordSize;
  lub.buffer_allocation = kAllocation;
  lub.attr1 = attr1::kConnected | attr1::kFormatted | attr1::kSequential;
  // This flag is the only difference between the buffered and the unbuffered run.
  lub.attr3 = buffered ? attr3::kBuffered : 0;
  lub.file_share = &share;
  lub.buffer_start = static_cast<char*>(std::calloc(kAllocation, 1));
  const char text[] = " The quick brown fox jumps over the lazy dog, 1234567890";
  for (auto _ : state) {
    // Looked up anew for each record, since held_end, when set, marks where the next one begins;
    // otherwise it starts at the front of the buffer.
    char* start = lub.held_end != nullptr ? lub.held_end : lub.buffer_start;
    // With Fortran carriage control the text starts five bytes in, so its 56 characters end at
    // offset 61, well below the limit at 138.
    std::size_t offset = carriage == carriage_control::kFortran ? 5 : 0;
    std::memcpy(start + offset, text, sizeof text - 1);
    lub.current = start + offset + sizeof text - 1;
    lub.record_limit = start + kRecordSize - 1;
    benchmark::DoNotOptimize(write_formatted_record(lub));
  }
  // Comes before the buffer is freed and the handle closed, as the LUB still refers to both.
  write_bytes(&lub, nullptr, 0);
  state.SetItemsProcessed(state.iterations());
  std::free(lub.buffer_start);
  host::file_close(handle);
}

void BM_ListRecord(benchmark::State& state) { write_records(state, carriage_control::kList, false); }
void BM_FortranRecord(benchmark::State& state) { write_records(state, carriage_control::kFortran, false); }
void BM_BufferedListRecord(benchmark::State& state) { write_records(state, carriage_control::kList, true); }

BENCHMARK(BM_ListRecord);
BENCHMARK(BM_FortranRecord);
BENCHMARK(BM_BufferedListRecord);

}  // namespace

BENCHMARK_MAIN();
