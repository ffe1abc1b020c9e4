// Every one of the 2^32 input patterns of a 4-byte foreign-format conversion,
// in every rounding mode, against the exact model of the unit tests; with
// --ibm-corpus DIR also the whole published IBM short set of DIR (input.csv,
// output32.csv).  Takes minutes on several threads, so it is not a unit test:
//   build/bench/bench/foreign_formats_sweep [--threads N] [--ibm-corpus DIR] [NAME...]
// NAME is a routine name without cvt_ (klx_f_to_ieee_single,
// ibm_short_to_ieee_single, ieee_single_to_klx_f, ieee_single_to_ibm_short,
// ieee_single_to_cray); by default the first two.  Exits 1 on any difference.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "qelvmdd/cvt_foreign.h"
#include "tests/convert/foreign_reference.h"

namespace {

using foreign_reference::Format;

struct Routine {
  const char* name;
  int32_t (*entry)(const void*, uint32_t, void*);
  Format from, to;
};

const Routine kRoutines[] = {
    {"klx_f_to_ieee_single", cvt_klx_f_to_ieee_single, Format::kKlxF, Format::kIeeeSingle},
    {"ibm_short_to_ieee_single", cvt_ibm_short_to_ieee_single, Format::kIbmShort, Format::kIeeeSingle},
    {"ieee_single_to_klx_f", cvt_ieee_single_to_klx_f, Format::kIeeeSingle, Format::kKlxF},
    {"ieee_single_to_ibm_short", cvt_ieee_single_to_ibm_short, Format::kIeeeSingle, Format::kIbmShort},
    {"ieee_single_to_cray", cvt_ieee_single_to_cray, Format::kIeeeSingle, Format::kCray},
};

// Every rounding mode, and underflow reported in two of them.
const uint32_t kOptions[] = {1 | 64, 2, 4, 8, 16 | 64};

std::atomic<uint64_t> differences{0};

void check_range(const Routine& r, uint32_t options, uint64_t first, uint64_t end) {
  int size = foreign_reference::size_of(r.to);
  for (uint64_t pattern = first; pattern < end; ++pattern) {
    unsigned char input[4];
    uint32_t bits = static_cast<uint32_t>(pattern);
    std::memcpy(input, &bits, 4);
    unsigned char got[8];
    int32_t status = r.entry(input, options, got);
    foreign_reference::Result want = foreign_reference::convert(r.from, r.to, options, input);
    if (status != want.status || std::memcmp(got, want.bytes, static_cast<size_t>(size)) != 0) {
      if (differences.fetch_add(1) < 10) {
        std::printf("  %s options %u input %08X: status %d, want %d\n", r.name, options, bits, status, want.status);
      }
    }
  }
}

// One option word over all 2^32 patterns; prints the count of differences.
bool exhaustive(const Routine& r, uint32_t options, unsigned threads) {
  uint64_t before = differences.load();
  std::vector<std::thread> workers;
  constexpr uint64_t kAll = 1ull << 32;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back(check_range, std::cref(r), options, kAll * t / threads, kAll * (t + 1) / threads);
  }
  for (std::thread& w : workers) w.join();
  uint64_t found = differences.load() - before;
  std::printf("%s, options %u: all %llu patterns, %llu differences\n", r.name, options, 1ull << 32,
              static_cast<unsigned long long>(found));
  std::fflush(stdout);
  return found == 0;
}

// The published set: IBM short to IEEE single, unnormalised inputs excepted
// (invalid here, normalised by the set's source).
bool ibm_corpus(const std::string& dir) {
  std::FILE* in = std::fopen((dir + "/input.csv").c_str(), "r");
  std::FILE* out = std::fopen((dir + "/output32.csv").c_str(), "r");
  if (in == nullptr || out == nullptr) {
    std::printf("cannot read %s/input.csv and output32.csv\n", dir.c_str());
    return false;
  }
  char a[128], b[128];
  unsigned long checked = 0, skipped = 0, wrong = 0;
  bool header = true;
  while (std::fgets(a, sizeof a, in) != nullptr && std::fgets(b, sizeof b, out) != nullptr) {
    if (header) {
      header = false;
      continue;
    }
    uint32_t ibm = static_cast<uint32_t>(std::strtoul(a, nullptr, 10));
    if ((ibm & 0xFFFFFF) != 0 && (ibm & 0xF00000) == 0) {
      ++skipped;
      continue;
    }
    float want = std::strtof(b, nullptr);
    unsigned char bytes[4] = {static_cast<unsigned char>(ibm >> 24), static_cast<unsigned char>(ibm >> 16),
                              static_cast<unsigned char>(ibm >> 8), static_cast<unsigned char>(ibm)};
    uint32_t got = 0, want_bits = 0;
    std::memcpy(&want_bits, &want, 4);
    cvt_ibm_short_to_ieee_single(bytes, 0, &got);
    if (got != want_bits && wrong++ < 10) std::printf("  IBM %08X: %08X, want %08X\n", ibm, got, want_bits);
    ++checked;
  }
  std::fclose(in);
  std::fclose(out);
  std::printf("IBM corpus: %lu cases checked, %lu unnormalised skipped, %lu wrong\n", checked, skipped, wrong);
  std::fflush(stdout);
  return wrong == 0;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = 4;
  std::string corpus;
  std::vector<const Routine*> chosen;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::atoi(argv[++i]));
    } else if (arg == "--ibm-corpus" && i + 1 < argc) {
      corpus = argv[++i];
    } else {
      const Routine* found = nullptr;
      for (const Routine& r : kRoutines) {
        if (arg == r.name) found = &r;
      }
      if (found == nullptr) {
        std::fprintf(stderr, "unknown routine %s\n", arg.c_str());
        return 2;
      }
      chosen.push_back(found);
    }
  }
  if (threads == 0) threads = 1;
  if (chosen.empty() && corpus.empty()) chosen = {&kRoutines[0], &kRoutines[1]};
  bool ok = true;
  if (!corpus.empty()) ok = ibm_corpus(corpus) && ok;
  for (uint32_t options : kOptions) {
    for (const Routine* r : chosen) ok = exhaustive(*r, options, threads) && ok;
  }
  return ok ? 0 : 1;
}
