// Namelist READ of fuzzed text with a fixed group: any content gives the
// values or one of the conditions of namelist input, returned through
// IOSTAT= and END=, never a report, a crash, a hang or a store outside the
// variables (each is its own exact-size allocation).
//
// Input: byte 0 the options (bit 0 a unit with standard semantics, bit 1
// case-sensitive names, bit 2 the alternative field table); the rest is the
// file read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"

namespace {

using qelvmdd::Dim;

struct Point {
  std::int32_t n;
  float v[2];
};

bool allowed(std::int32_t result) {
  switch (result) {
    case 0:
    case -1:  // the group never found or never closed
    case 17:  // syntax
    case 18:  // too many values
    case 19:  // bad reference
    case 64:  // conversion
      return true;
    default: return false;
  }
}

std::string path_of(int unit) {
  const char* directory = std::getenv("TMPDIR");
  return std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/zandor_namelist_fuzz_" +
         std::to_string(unit) + "_" + std::to_string(reinterpret_cast<std::uintptr_t>(&allowed));
}

// Units 30 (without) and 31 (with standard semantics), opened once, and a
// descriptor of each file through which every input replaces its contents.
int file_of(bool standard, std::int32_t* unit) {
  static int files[2] = {-1, -1};
  static bool opened = [] {
    for (int k = 0; k < 2; ++k) {
      std::string path = path_of(30 + k);
      files[k] = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
      if (files[k] < 0) __builtin_trap();
      qelvmdd::Open open(30 + k);
      open.text(QELVMDD_OPEN_FILE, path.c_str()).text(QELVMDD_OPEN_STATUS, "OLD").iostat();
      if (k == 1) open.flags(QELVMDD_FLAG_STANDARD);
      if (open.call() != 0) __builtin_trap();
    }
    return true;
  }();
  (void)opened;
  *unit = standard ? 31 : 30;
  return files[standard ? 1 : 0];
}

template <class T>
std::unique_ptr<T[]> exact(std::size_t count) {
  return std::unique_ptr<T[]>(new T[count]());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint8_t options = data[0];
  std::int32_t unit = 0;
  int file = file_of(options & 1, &unit);
  if (ftruncate(file, 0) != 0 ||
      pwrite(file, data + 1, size - 1, 0) != static_cast<ssize_t>(size - 1))
    __builtin_trap();
  qelvmdd_io_block block{};
  if (for_rewind(&block, unit, QELVMDD_FLAG_IOSTAT) != 0) __builtin_trap();

  auto i = exact<std::int32_t>(1);
  auto a = exact<std::int32_t>(3);
  auto m = exact<std::int64_t>(4);
  auto x = exact<double>(1);
  auto z = exact<float>(2);
  auto l = exact<std::int32_t>(1);
  auto c = exact<char>(6);
  auto words = exact<char>(6);
  auto empty = exact<std::int16_t>(1);
  auto p = exact<Point>(1);
  auto q = exact<Point>(2);

  std::uint32_t flags = QELVMDD_FLAG_IOSTAT | QELVMDD_FLAG_END;
  if (options & 2) flags |= QELVMDD_FLAG_NAMES_AS_GIVEN;
  if (options & 4) flags |= 1u << 29;
  qelvmdd::Statement s = qelvmdd::Statement::read_namelist(unit, "NL");
  s.flags(flags);
  s.items().name("I").raw(9, qelvmdd::pass::kAddress, {reinterpret_cast<qelvmdd_word>(i.get())});
  s.items().name("A").contiguous(a.get(), 3);
  s.items().name("M").array(11, m.get(), {Dim{1, 2, 8}, Dim{-1, 0, 16}});
  s.items().name("X").raw(48, qelvmdd::pass::kAddress, {reinterpret_cast<qelvmdd_word>(x.get())});
  s.items().name("Z").raw(28, qelvmdd::pass::kAddress, {reinterpret_cast<qelvmdd_word>(z.get())});
  s.items().name("L").raw(16, qelvmdd::pass::kAddress, {reinterpret_cast<qelvmdd_word>(l.get())});
  s.items().name("C").chars(c.get(), 6);
  s.items().name("W").char_array(words.get(), 3, {Dim{1, 2, 3}});
  s.items().name("E").array(7, empty.get(), {Dim{1, 0, 2}});
  s.items().name("P").structure(2, sizeof(Point)).name("N").ref(p[0].n).name("V").contiguous(p[0].v, 2);
  s.items().end_structure();
  s.items().name("Q").structure_array(2, sizeof(Point), {Dim{0, 1, sizeof(Point)}});
  s.items().name("N").ref(q[0].n).name("V").contiguous(q[0].v, 2).end_structure();
  if (!allowed(s.end())) __builtin_trap();
  return 0;
}
