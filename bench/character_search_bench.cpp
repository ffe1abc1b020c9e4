// INDEX, SCAN, VERIFY, the lexical comparisons and the block move against
// the C library routines that do the same work (memmem and strstr, memchr,
// strcspn, strspn, memcmp, memmove), on one long text and on many short
// strings, in the same run.  After the table it prints the time of each
// zandor benchmark over its C library twin.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/paired_benchmarks.h"
#include "qelvmdd/character.h"
#include "qelvmdd/jol_memory_string.h"

namespace {

// Text made of common words, so that the bytes searched for are frequent
// and the filters of the searches are put to work.
std::string words(std::mt19937& random, std::size_t length) {
  static const char* const kWords[] = {"the",    "of",    "and",    "program", "fortran", "record",
                                       "unit",   "value", "format", "integer", "real",    "file",
                                       "string", "array", "index",  "element", "data",    "output"};
  std::string text;
  while (text.size() < length) {
    text += kWords[random() % (sizeof kWords / sizeof kWords[0])];
    text += ' ';
  }
  text.resize(length);
  return text;
}

constexpr std::size_t kLongLength = 64 * 1024;
constexpr std::size_t kShortCount = 256;
constexpr char kNeedle[] = "needle";
constexpr std::int32_t kNeedleLength = sizeof kNeedle - 1;
constexpr char kScanSet[] = "\n;!";
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz ";

// One text (or many short ones), each ending with the word needle and a
// newline, every other byte a letter or blank; NUL after each for the C
// string routines.
struct Texts {
  std::vector<std::string> items;
  std::vector<std::string> copies;  // equal to items, elsewhere in memory
  std::vector<std::string> blanks;  // all blanks, of the same lengths
  std::string destination;

  Texts(std::size_t count, std::size_t min_length, std::size_t max_length) {
    std::mt19937 random(static_cast<unsigned>(count));
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t length = min_length + random() % (max_length - min_length + 1);
      std::string text = words(random, length - kNeedleLength - 1) + kNeedle + "\n";
      items.push_back(text);
      copies.push_back(text);
      blanks.push_back(std::string(length, ' '));
    }
    destination.resize(max_length);
  }
};

const Texts& long_text() {
  static const Texts texts(1, kLongLength, kLongLength);
  return texts;
}
const Texts& short_texts() {
  static const Texts texts(kShortCount, 16, 64);
  return texts;
}

std::int32_t length_of(const std::string& s) { return static_cast<std::int32_t>(s.size()); }

// Runs work(index) over every text per iteration; bytes processed are the
// texts' lengths.
template <class Work>
void over(benchmark::State& state, const Texts& texts, Work work) {
  std::size_t bytes = 0;
  for (const std::string& s : texts.items) bytes += s.size();
  for (auto _ : state) {
    for (std::size_t i = 0; i < texts.items.size(); ++i) benchmark::DoNotOptimize(work(i));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// One benchmark of each pair: name_zandor and name_libc.
template <class Ours, class Theirs>
void pair(const std::string& name, const Texts& (*texts)(), Ours ours, Theirs theirs) {
  benchmark::RegisterBenchmark((name + "_zandor").c_str(), [=](benchmark::State& state) {
    const Texts& t = texts();
    over(state, t, [&](std::size_t i) { return ours(t, i); });
  });
  benchmark::RegisterBenchmark((name + "_libc").c_str(), [=](benchmark::State& state) {
    const Texts& t = texts();
    over(state, t, [&](std::size_t i) { return theirs(t, i); });
  });
}

void register_for(const std::string& size, const Texts& (*texts)()) {
  pair(
      "index_" + size, texts,
      [](const Texts& t, std::size_t i) {
        const std::string& s = t.items[i];
        return for_index(s.data(), length_of(s), kNeedle, kNeedleLength);
      },
      [](const Texts& t, std::size_t i) {
        const std::string& s = t.items[i];
        return memmem(s.data(), s.size(), kNeedle, kNeedleLength);
      });
  pair(
      "index_strstr_" + size, texts,
      [](const Texts& t, std::size_t i) {
        const std::string& s = t.items[i];
        return for_index(s.data(), length_of(s), kNeedle, kNeedleLength);
      },
      [](const Texts& t, std::size_t i) { return std::strstr(t.items[i].c_str(), kNeedle); });
  pair(
      "index_char_" + size, texts,
      [](const Texts& t, std::size_t i) {
        const std::string& s = t.items[i];
        return for_index(s.data(), length_of(s), "\n", 1);
      },
      [](const Texts& t, std::size_t i) {
        const std::string& s = t.items[i];
        return std::memchr(s.data(), '\n', s.size());
      });
  pair(
      "scan_one_" + size, texts,
      [](const Texts& t, std::size_t i) {
        const std::string& s = t.items[i];
        return for_f90_scan(s.data(), length_of(s), "\n", 1, 0);
      },
      [](const Texts& t, std::size_t i) {
        const std::string& s = t.items[i];
        return std::memchr(s.data(), '\n', s.size());
      });
  pair(
      "scan_three_" + size, texts,
      [](const Texts& t, std::size_t i) {
        const std::string& s = t.items[i];
        return for_f90_scan(s.data(), length_of(s), kScanSet, 3, 0);
      },
      [](const Texts& t, std::size_t i) { return std::strcspn(t.items[i].c_str(), kScanSet); });
  pair(
      "verify_blank_" + size, texts,
      [](const Texts& t, std::size_t i) {
        const std::string& s = t.blanks[i];
        return for_f90_verify(s.data(), length_of(s), " ", 1, 0);
      },
      [](const Texts& t, std::size_t i) { return std::strspn(t.blanks[i].c_str(), " "); });
  pair(
      "verify_letters_" + size, texts,
      [](const Texts& t, std::size_t i) {
        const std::string& s = t.items[i];
        return for_f90_verify(s.data(), length_of(s), kLetters, sizeof kLetters - 1, 0);
      },
      [](const Texts& t, std::size_t i) { return std::strspn(t.items[i].c_str(), kLetters); });
  pair(
      "lle_" + size, texts,
      [](const Texts& t, std::size_t i) {
        const std::string& a = t.items[i];
        const std::string& b = t.copies[i];
        return for_lle(a.data(), length_of(a), b.data(), length_of(b));
      },
      [](const Texts& t, std::size_t i) {
        return std::memcmp(t.items[i].data(), t.copies[i].data(), t.items[i].size());
      });
  pair(
      "compare_eql_" + size, texts,
      [](const Texts& t, std::size_t i) {
        const std::string& a = t.items[i];
        return _JolStringCompareEqlSameLen(a.data(), t.copies[i].data(), length_of(a));
      },
      [](const Texts& t, std::size_t i) {
        return std::memcmp(t.items[i].data(), t.copies[i].data(), t.items[i].size());
      });
  pair(
      "move_" + size, texts,
      [](const Texts& t, std::size_t i) {
        auto& out = const_cast<std::string&>(t.destination);
        _JolMove(out.data(), length_of(t.items[i]), t.items[i].data());
        return out.data();
      },
      [](const Texts& t, std::size_t i) {
        auto& out = const_cast<std::string&>(t.destination);
        return std::memmove(out.data(), t.items[i].data(), t.items[i].size());
      });
}

void register_benchmarks() {
  register_for("long", long_text);
  register_for("short", short_texts);
}

}  // namespace

int main(int argc, char** argv) {
  return zandor_bench::run_pairs(argc, argv, register_benchmarks, "_zandor", "_libc", 1.5);
}
