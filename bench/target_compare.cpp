// The same statements on either target: a plain program (no benchmark
// library, which Debian ships for x64 only) that calls the transfer entries
// with the descriptor and argument words compiled code passes, so that one
// source built with -m32 and without measures the x86 library against the
// x64 one.  bench/target_compare.sh builds both and runs them interleaved.
//
//   target_compare WORKLOAD [N]   prints "WORKLOAD ns-per-statement" (and the
//                                 last record of an internal file)
//
// Workloads: int_i4, int_es, int_i5f (internal WRITE into CHARACTER(32));
// ext_i4, ext_es, ext_5i12 (WRITE to a buffered sequential file in /dev/shm
// or, without it, the temporary directory).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/transfer.h"
#include "qelvmdd/units.h"

namespace {

namespace type = qelvmdd::type;
namespace pass = qelvmdd::pass;

constexpr std::int32_t kUnit = 10;
constexpr std::uint32_t kFlags = QELVMDD_FLAG_FORMAT_TEXT | QELVMDD_FLAG_STANDARD;

char line[32];
// Values the compiler cannot fold into the loop.
volatile std::int32_t integer_seed = 42;
volatile double real_seed = 0.1;

struct FormatText {
  explicit FormatText(const char* text)
      : block{std::strlen(text), 0, reinterpret_cast<qelvmdd_word>(text)} {}
  qelvmdd_format_text block;
};

// One REAL(8) by value: as many words as eight bytes take on the target.
constexpr std::size_t kRealWords = (sizeof(double) + sizeof(qelvmdd_word) - 1) / sizeof(qelvmdd_word);

std::int32_t write_internal_i4(std::int32_t i) {
  static const FormatText format("(I4)");
  static const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4, pass::kValue,
                                     type::kEndOfList, 0};
  qelvmdd_word args[3] = {sizeof line, reinterpret_cast<qelvmdd_word>(line),
                          static_cast<qelvmdd_word>(i % 9999)};
  qelvmdd_io_block block{};
  return for_write_int_fmt(&block, kFlags, desc, args, &format.block);
}

std::int32_t write_internal_es(std::int32_t i) {
  static const FormatText format("(ES24.16E3)");
  static const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kReal8, pass::kValue,
                                     type::kEndOfList, 0};
  double value = real_seed * (i + 1);
  qelvmdd_word args[2 + kRealWords] = {sizeof line, reinterpret_cast<qelvmdd_word>(line)};
  std::memcpy(&args[2], &value, sizeof value);
  qelvmdd_io_block block{};
  return for_write_int_fmt(&block, kFlags, desc, args, &format.block);
}

std::int32_t write_internal_i5f(std::int32_t i) {
  static const FormatText format("(I5,F8.2)");
  static const std::int8_t desc[] = {type::kCharacter, pass::kCharacter, type::kInteger4, pass::kValue,
                                     type::kReal8,     pass::kValue,     type::kEndOfList, 0};
  double value = real_seed * (i + 1);
  qelvmdd_word args[3 + kRealWords] = {sizeof line, reinterpret_cast<qelvmdd_word>(line),
                                       static_cast<qelvmdd_word>(i % 9999)};
  std::memcpy(&args[3], &value, sizeof value);
  qelvmdd_io_block block{};
  return for_write_int_fmt(&block, kFlags, desc, args, &format.block);
}

std::int32_t write_external_i4(std::int32_t i) {
  static const FormatText format("(I4)");
  static const std::int8_t desc[] = {type::kInteger4, pass::kValue, type::kEndOfList, 0};
  qelvmdd_word args[1] = {static_cast<qelvmdd_word>(i % 9999)};
  qelvmdd_io_block block{};
  return for_write_seq_fmt(&block, kUnit, kFlags, desc, args, &format.block);
}

std::int32_t write_external_es(std::int32_t i) {
  static const FormatText format("(ES24.16E3)");
  static const std::int8_t desc[] = {type::kReal8, pass::kValue, type::kEndOfList, 0};
  double value = real_seed * (i + 1);
  qelvmdd_word args[kRealWords];
  std::memcpy(args, &value, sizeof value);
  qelvmdd_io_block block{};
  return for_write_seq_fmt(&block, kUnit, kFlags, desc, args, &format.block);
}

std::int32_t write_external_5i12(std::int32_t i) {
  static const FormatText format("(5I12)");
  static std::int32_t values[5];
  static const std::int8_t desc[] = {type::kInteger4, pass::kContiguous, type::kEndOfList, 0};
  for (std::int32_t k = 0; k < 5; ++k) values[k] = (i + k) * integer_seed * 1021;
  qelvmdd_word args[3] = {sizeof values, reinterpret_cast<qelvmdd_word>(values), sizeof values[0]};
  qelvmdd_io_block block{};
  return for_write_seq_fmt(&block, kUnit, kFlags, desc, args, &format.block);
}

struct Workload {
  const char* name;
  std::int32_t (*statement)(std::int32_t);
  bool external;
};

constexpr Workload kWorkloads[] = {
    {"int_i4", write_internal_i4, false},     {"int_es", write_internal_es, false},
    {"int_i5f", write_internal_i5f, false},   {"ext_i4", write_external_i4, true},
    {"ext_es", write_external_es, true},      {"ext_5i12", write_external_5i12, true},
};

std::string scratch_path() {
  const char* directory = std::getenv("TMPDIR");
  std::FILE* probe = std::fopen("/dev/shm/.target_compare_probe", "w");
  if (probe != nullptr) {
    std::fclose(probe);
    std::remove("/dev/shm/.target_compare_probe");
    directory = "/dev/shm";
  }
  return std::string(directory != nullptr ? directory : "/tmp") + "/target_compare." +
         std::to_string(static_cast<long>(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WORKLOAD [N]\n", argv[0]);
    return 2;
  }
  const Workload* workload = nullptr;
  for (const Workload& w : kWorkloads)
    if (std::strcmp(w.name, argv[1]) == 0) workload = &w;
  if (workload == nullptr) {
    std::fprintf(stderr, "unknown workload %s\n", argv[1]);
    return 2;
  }
  std::int32_t count = argc > 2 ? std::atoi(argv[2]) : 200000;
  std::string path = scratch_path();
  if (workload->external &&
      qelvmdd::Open(kUnit).text(QELVMDD_OPEN_FILE, path).text(QELVMDD_OPEN_STATUS, "REPLACE")
              .text(QELVMDD_OPEN_BUFFERED, "YES").iostat().call() != 0) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  // A warm-up round, then the timed one.
  for (std::int32_t i = 0; i < count / 10 + 1; ++i) workload->statement(i);
  auto start = std::chrono::steady_clock::now();
  for (std::int32_t i = 0; i < count; ++i) {
    if (workload->statement(i) != 0) {
      std::fprintf(stderr, "%s: statement %d failed\n", workload->name, static_cast<int>(i));
      return 1;
    }
  }
  auto stop = std::chrono::steady_clock::now();
  if (workload->external) {
    std::remove(path.c_str());
  }
  double ns = std::chrono::duration<double, std::nano>(stop - start).count() / count;
  // The last internal record, so that the targets' bytes can be compared.
  if (workload->external)
    std::printf("%s %.1f\n", workload->name, ns);
  else
    std::printf("%s %.1f |%.*s|\n", workload->name, ns, static_cast<int>(sizeof line), line);
  return 0;
}
