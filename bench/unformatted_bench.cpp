// Unformatted WRITE and READ against plain write() and read() of the same
// bytes (the file's records, length words included, one call a record), on /dev/shm and on disk (TMPDIR, else /tmp): 8 KiB records of
// REAL(8) arrays (one array item a statement, as compiled code passes it),
// one record of a 400 MiB array, the 8 KiB records on a BIG_ENDIAN unit,
// and written with BUFFERED='YES'.  Each measurement is a pair <name>_ours / <name>_raw; after the
// table, the time of each over its twin (target: ours at least 90% of the
// raw throughput, a ratio of at most 1.11).  bench/peer/run_unformatted.sh
// runs gfortran's run-time on the same work beside this program.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/paired_benchmarks.h"
#include "host/host.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/transfer.h"
#include "qelvmdd/units.h"

namespace {

constexpr std::int32_t kUnit = 41;
constexpr std::size_t kRecordValues = 1024;  // 8 KiB of REAL(8)
constexpr std::size_t kRecords = 2048;       // 16 MiB a pass
constexpr std::size_t kHugeValues = std::size_t{400} << 17;  // 400 MiB

std::string path_in(const char* place, const char* name) {
  std::string directory = place;
  if (directory.empty()) {
    const char* tmp = zandor::host::env_get("TMPDIR");
    directory = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  return directory + "/zandor_unformatted_bench_" + std::to_string(getpid()) + "_" + name;
}

std::vector<double>& values(std::size_t count) {
  static std::vector<double> data;
  if (data.size() < count) {
    data.resize(count);
    for (std::size_t i = 0; i < count; ++i) data[i] = static_cast<double>(i) * 0.25;
  }
  return data;
}

// BUFFERED='YES' with a 128 KiB block gathers records into one write().
constexpr const char* kBuffered = "BUFFERED";

void open_unit(const std::string& path, bool create, const char* convert) {
  qelvmdd::Open open(kUnit);
  open.text(QELVMDD_OPEN_FILE, path).text(QELVMDD_OPEN_FORM, "UNFORMATTED");
  open.text(QELVMDD_OPEN_STATUS, create ? "REPLACE" : "OLD");
  if (convert == kBuffered) {
    open.text(QELVMDD_OPEN_BUFFERED, "YES").number(QELVMDD_OPEN_BLOCKSIZE, 131072);
  } else if (convert != nullptr) {
    open.text(QELVMDD_OPEN_CONVERT, convert);
  }
  if (open.iostat().call() != 0) std::abort();
}

void close_unit() {
  qelvmdd_io_block ios{};
  const std::int8_t desc[] = {qelvmdd::type::kEndOfList, 0};
  const qelvmdd_word args[1] = {0};
  for_close(&ios, kUnit, QELVMDD_FLAG_IOSTAT, desc, args);
}

// The item stream of WRITE (41) A(1:n) as compiled code lays it out once:
// a contiguous REAL(8) array (class 6: total length, address, element
// length) and the end of the list.
struct ArrayItem {
  std::int8_t desc[4] = {qelvmdd::type::kReal8, 6, qelvmdd::type::kEndOfList, 0};
  qelvmdd_word args[3];
  ArrayItem(double* data, std::size_t count)
      : args{static_cast<qelvmdd_word>(count * 8), reinterpret_cast<qelvmdd_word>(data), 8} {}
};

void write_records(double* data, std::size_t count, std::size_t records) {
  ArrayItem item(data, count);
  for (std::size_t r = 0; r < records; ++r) {
    qelvmdd_io_block ios{};
    if (for_write_seq(&ios, kUnit, 0, item.desc, item.args) != 0) std::abort();
  }
}

void read_records(double* data, std::size_t count, std::size_t records) {
  ArrayItem item(data, count);
  for (std::size_t r = 0; r < records; ++r) {
    qelvmdd_io_block ios{};
    if (for_read_seq(&ios, kUnit, 0, item.desc, item.args) != 0) std::abort();
  }
}

struct Work {
  const char* place;  // "" for TMPDIR
  std::size_t count;  // values a record
  std::size_t records;
  const char* convert;
};

void ours_write(benchmark::State& state, Work work) {
  std::string path = path_in(work.place, "ours");
  double* data = values(work.count).data();
  for (auto _ : state) {
    open_unit(path, true, work.convert);
    write_records(data, work.count, work.records);
    close_unit();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * work.count * work.records * 8));
  std::remove(path.c_str());
}

void ours_read(benchmark::State& state, Work work) {
  std::string path = path_in(work.place, "ours_read");
  double* data = values(work.count).data();
  open_unit(path, true, work.convert);
  write_records(data, work.count, work.records);
  close_unit();
  std::vector<double> in(work.count);
  for (auto _ : state) {
    open_unit(path, false, work.convert);
    read_records(in.data(), work.count, work.records);
    close_unit();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * work.count * work.records * 8));
  std::remove(path.c_str());
}

// The same bytes (the records with their length words) prepared in memory,
// then written with one write() a record, or read back with one read() a
// record; the file opened and closed in the loop as the unit is.
std::vector<char> framed_record(std::size_t count) {
  const std::uint32_t length = static_cast<std::uint32_t>(count * 8);
  std::vector<char> record(length + 8);
  std::memcpy(record.data(), &length, 4);
  std::memcpy(record.data() + 4, values(count).data(), length);
  std::memcpy(record.data() + 4 + length, &length, 4);
  return record;
}

void raw_write(benchmark::State& state, Work work) {
  std::string path = path_in(work.place, "raw");
  const std::vector<char> record = framed_record(work.count);
  const char* data = record.data();
  const std::size_t length = record.size();
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::size_t r = 0; r < work.records; ++r)
      if (::write(fd, data, length) != static_cast<ssize_t>(length)) std::abort();
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * work.count * 8 * work.records));
  std::remove(path.c_str());
}

void raw_read(benchmark::State& state, Work work) {
  std::string path = path_in(work.place, "raw_read");
  const std::vector<char> record = framed_record(work.count);
  const std::size_t length = record.size();
  {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::size_t r = 0; r < work.records; ++r)
      if (::write(fd, record.data(), length) != static_cast<ssize_t>(length)) std::abort();
    ::close(fd);
  }
  std::vector<char> in(length);
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    for (std::size_t r = 0; r < work.records; ++r) {
      std::size_t done = 0;
      while (done < length) {
        ssize_t got = ::read(fd, in.data() + done, length - done);
        if (got <= 0) std::abort();
        done += static_cast<std::size_t>(got);
      }
    }
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * work.count * 8 * work.records));
  std::remove(path.c_str());
}

void pair(const char* stem, Work work, bool reading) {
  benchmark::RegisterBenchmark((std::string(stem) + "_ours").c_str(), reading ? ours_read : ours_write, work)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark((std::string(stem) + "_raw").c_str(), reading ? raw_read : raw_write, work)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

void register_benchmarks() {
  const Work shm = {"/dev/shm", kRecordValues, kRecords, nullptr};
  const Work disk = {"", kRecordValues, kRecords, nullptr};
  const Work huge = {"/dev/shm", kHugeValues, 1, nullptr};
  const Work big_endian = {"/dev/shm", kRecordValues, kRecords, "BIG_ENDIAN"};
  pair("write_8k_shm", shm, false);
  pair("read_8k_shm", shm, true);
  pair("write_8k_disk", disk, false);
  pair("read_8k_disk", disk, true);
  pair("write_400m_shm", huge, false);
  pair("read_400m_shm", huge, true);
  pair("write_8k_shm_buffered", Work{"/dev/shm", kRecordValues, kRecords, kBuffered}, false);
  pair("write_8k_big_endian", big_endian, false);
  pair("read_8k_big_endian", big_endian, true);
}

}  // namespace

int main(int argc, char** argv) {
  return zandor_bench::run_pairs(argc, argv, register_benchmarks, "_ours", "_raw", 1.11, "0.2");
}
