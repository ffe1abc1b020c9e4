// List-directed READ of fuzzed records into fuzzed items: any content gives
// the values or one of the conditions of list-directed input, returned
// through IOSTAT= and END=, never a report, a crash or an access outside the
// records and items (every buffer is its own exact-size allocation).
//
// Input: byte 0 the options (bit 0 standard semantics, bit 1 the
// alternative field table, bit 2 items in two calls), byte 1 the number of
// items (low 3 bits, plus 1), then one byte per item naming its type, then
// the text, whose lines are the records of a CHARACTER array internal file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "qelvmdd/statement_builder.hpp"

namespace {

struct ItemKind {
  int8_t type;
  int32_t size;  // CHARACTER: its length
};

constexpr ItemKind kKinds[] = {
    {5, 1},  {7, 2},   {9, 4},   {11, 8},  {6, 1},   {10, 4},  {14, 1}, {16, 4}, {17, 8},  {26, 4},
    {48, 8}, {28, 8},  {40, 16}, {25, 4},  {52, 32}, {56, 1},  {56, 7}, {56, 0}, {56, 40}, {62, 2},
};

bool allowed(int32_t result) {
  switch (result) {
    case 0:
    case -1:   // end of file
    case 48:   // a type without a list field
    case 59:   // syntax
    case 61:   // a type no value converts into
    case 64:   // conversion
      return true;
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::uint8_t options = data[0];
  std::size_t count = (data[1] & 7u) + 1;
  if (size < 2 + count) return 0;
  const std::uint8_t* kinds = data + 2;
  const char* text = reinterpret_cast<const char*>(data + 2 + count);
  std::size_t text_size = size - 2 - count;

  // The lines of the text, blank-padded to the longest, as the records.
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::size_t start = 0, longest = 0;
  for (std::size_t at = 0; at <= text_size; ++at) {
    if (at == text_size || text[at] == '\n') {
      lines.emplace_back(start, at - start);
      if (at - start > longest) longest = at - start;
      start = at + 1;
    }
  }
  if (longest == 0) longest = 1;
  std::size_t file_size = longest * lines.size();
  std::unique_ptr<char[]> file(new char[file_size]);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    char* record = file.get() + k * longest;
    for (std::size_t c = 0; c < longest; ++c) record[c] = c < lines[k].second ? text[lines[k].first + c] : ' ';
  }

  uint32_t flags = QELVMDD_FLAG_IOSTAT | QELVMDD_FLAG_END;
  if (options & 1) flags |= QELVMDD_FLAG_STANDARD;
  if (options & 2) flags |= 1u << 29;
  qelvmdd::Statement s = qelvmdd::Statement::read_internal_array_list(
      file.get(), static_cast<int32_t>(longest), static_cast<int32_t>(lines.size()));
  s.flags(flags);

  std::vector<std::unique_ptr<char[]>> items;
  for (std::size_t k = 0; k < count; ++k) {
    const ItemKind& kind = kKinds[kinds[k] % (sizeof kKinds / sizeof kKinds[0])];
    items.emplace_back(new char[kind.size > 0 ? kind.size : 1]);
    char* item = items.back().get();
    if (kind.type == 56) s.items().chars(item, kind.size);
    else s.items().raw(kind.type, qelvmdd::pass::kAddress, {reinterpret_cast<qelvmdd_word>(item)});
    if ((options & 4) && k == 0 && !allowed(s.send())) __builtin_trap();
  }
  if (!allowed(s.end())) __builtin_trap();
  return 0;
}
