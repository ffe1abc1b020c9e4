/*
 * Checks the search that turns a program counter into routine, source file and line by reading a
 * binary trace table. Tables are assembled byte by byte with TraceTable, then searched through
 * look_up(). A table is a run of records, some of which are skipped, and a routine block covers an
 * address range and holds file names and a line program. The search picks the block whose range
 * holds the counter, then runs its program until the address reaches the counter. Damaged tables
 * must give no result and must not be read past their end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/trace_section.h"
#include "tests/diagnostics/trace_table.h"

namespace zandor {
namespace {

using testing::TraceTable;
using Bytes = std::vector<std::uint8_t>;

struct Found {
  bool found;
  std::string routine, source;
  std::int32_t line;
};

Found look_up(const Bytes& table, std::uint32_t pc) {
  TraceLocation location;
  bool found = find_trace_location(table.data(), table.size(), pc, &location);
  return {found, location.routine, location.source, location.line};
}

// When nothing should be found, the names and the line are not compared.
void expect_location(const Bytes& table, std::uint32_t pc, const Found& want) {
  Found got = look_up(table, pc);
  EXPECT_EQ(got.found, want.found) << std::hex << "pc " << pc;
  if (!want.found) return;
  EXPECT_EQ(got.routine, want.routine) << std::hex << "pc " << pc;
  EXPECT_EQ(got.source, want.source) << std::hex << "pc " << pc;
  EXPECT_EQ(got.line, want.line) << std::hex << "pc " << pc;
}

// A table with records of every kind: filler, skipped, a routine block whose
// line program uses every operation, and a block of the swapped layout.
Bytes full_table() {
  // Each advance adds one more than its operand. A byte from 0x80 adds 1 to the line: 0x83 moves
  // the address by 4. A byte from 0xC0 takes its line change from the next byte: 0xC1 with 9 moves
  // the address by 2 and the line by 9. The operand of select_file counts the names to skip, so 0
  // takes the next one.
  TraceTable program;
  program.select_file(0)                  // main.f90
      .set_address(0x1000, "MAIN")        // address 0x1000
      .op(0x83)                           // line 1, address 0x1004
      .op(0xC1).op(9)                     // line 10, address 0x1006
      .op(4).op(0xFD)                     // line 7
      .op(7).op(5)                        // address 0x100C
      .op(5).u16(1000)                    // line 1007
      .op(8).u16(0x100)                   // address 0x110D
      .op(6).u32(static_cast<std::uint32_t>(-1000))  // line 7
      .op(0)
      .op(10).u32(0).u16(0).op(0)         // eight bytes that do nothing
      .select_file(0)                     // incl.fi, the name after main.f90
      .op(9).u32(0x1000)                  // address 0x210E
      .set_address_long(0x3000, "SUB")    // address 0x3000
      .op(13).u32(0x10)                   // address 0x3011
      .select_file(0)                     // other.f90
      .op(0x80);                          // line 8, address 0x3012
  TraceTable swapped;
  swapped.set_address(0x5000, "").op(0x8F);  // line 1, address 0x5010

  TraceTable table;
  table.op(0).op(0).op(10).u32(0x0A0A0A0A).u16(0).op(0);
  // The block covers 0x3000 bytes from 0x1000, so 0x4000 is the first address outside it.
  table.routine_block(1, 0x1000, 0x3000, {"main.f90", "incl.fi", "other.f90"}, program);
  table.op(0);
  table.routine_block(11, 0x5000, 0x10, {}, swapped);
  return table.bytes();
}

TEST(TraceSection, LineProgramGivesRoutineLineAndFile) {
  Bytes table = full_table();
  struct Case {
    std::uint32_t pc;
    Found want;
  };
  // The answer is the state in force when an advance first reaches the counter. For 0x1005 the
  // address goes from 0x1004 to 0x1006, with the line already at 10.
  const Case cases[] = {
      {0x1000, {true, "MAIN", "main.f90", 1}},    {0x1004, {true, "MAIN", "main.f90", 1}},
      {0x1005, {true, "MAIN", "main.f90", 10}},   {0x1007, {true, "MAIN", "main.f90", 7}},
      {0x100C, {true, "MAIN", "main.f90", 7}},    {0x100D, {true, "MAIN", "main.f90", 1007}},
      {0x1200, {true, "MAIN", "incl.fi", 7}},     {0x3005, {true, "SUB", "incl.fi", 7}},
      {0x3012, {true, "SUB", "other.f90", 8}},    {0x5000, {true, "", "", 1}},
      {0x500F, {true, "", "", 1}},
      // The program ends before reaching the counter.
      {0x3013, {false}},
      // The long form sets an address above the counter.
      {0x2500, {false}},
      // Outside every block.
      {0x0FFF, {false}},                          {0x4000, {false}},
      {0x5010, {false}},
  };
  for (const Case& c : cases) expect_location(table, c.pc, c.want);
}

TEST(TraceSection, MalformedTablesFailWithoutOverrun) {
  TraceTable good_program;
  // The advance of 0x40 from 0x100 passes 0x120, the counter used for all the damaged tables. The
  // intact block must be found there, or the failures below would prove nothing.
  good_program.select_file(0).set_address(0x100, "R").op(0xBF);
  auto block_with = [](const TraceTable& program, std::vector<std::string> names = {"f"}) {
    TraceTable table;
    table.routine_block(1, 0x100, 0x100, names, program);
    return table.bytes();
  };
  Bytes good = block_with(good_program);
  expect_location(good, 0x120, {true, "R", "f", 1});

  struct Case {
    const char* what;
    Bytes table;
  };
  std::vector<Case> cases;
  for (std::uint8_t op : {1, 11, 14, 0x7F}) {
    TraceTable program;
    program.op(op).op(0xBF);
    cases.push_back({"an undefined operation", block_with(program)});
  }
  for (std::size_t cut = 1; cut < good.size(); ++cut) {
    // The same block with its record length (and the section) cut short.
    Bytes shorter(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    // Byte 12 is the low byte of the record length. Changing it with the cut makes the record
    // agree with the section, so that its contents run short rather than its stated length.
    if (cut >= 16) shorter[12] = static_cast<std::uint8_t>(cut);
    cases.push_back({"a block cut short", shorter});
  }
  Bytes too_long = good;
  // Only one byte is stored, so this needs the intact block to stay below 255 bytes.
  too_long[12] = static_cast<std::uint8_t>(good.size() + 1);
  cases.push_back({"a record length past the section", too_long});
  Bytes short_record = good;
  short_record[12] = 15;
  cases.push_back({"a record shorter than its header", short_record});
  Bytes long_name = good;
  // Byte 16, the first after the header, is the length of the first name.
  long_name[16] = 0xFF;
  cases.push_back({"a name longer than its block", long_name});
  Bytes many_names = good;
  many_names[1] = many_names[2] = many_names[3] = 0xFF;
  cases.push_back({"more names than the block holds", many_names});
  TraceTable past_names;
  // Skipping one name runs past a list that holds just one.
  past_names.select_file(1).set_address(0x100, "R").op(0xBF);
  cases.push_back({"a file selected past the list", block_with(past_names)});
  TraceTable stop_type;
  stop_type.op(5);
  // The intact block follows the ending type, so finding it would mean that the search had gone
  // on.
  for (std::uint8_t byte : good) stop_type.op(byte);
  cases.push_back({"a type that ends the table", stop_type.bytes()});

  for (const Case& c : cases) {
    TraceLocation location;
    // Copied to a block of its own size, so that a read past it is caught.
    std::vector<std::uint8_t> exact(c.table);
    EXPECT_FALSE(find_trace_location(exact.data(), exact.size(), 0x120, &location)) << c.what;
    // A failed search must leave both names empty, with nothing from a partly read block.
    EXPECT_STREQ(location.routine, "") << c.what;
    EXPECT_STREQ(location.source, "") << c.what;
  }
}

TEST(TraceSection, NamesAreCutAndLaterBlocksFound) {
  std::string long_name(300, 'n');
  TraceTable first, second;
  first.set_address(0x10, "FIRST").op(0xBF);
  second.select_file(0).set_address(0x200, long_name).op(0x81);
  TraceTable table;
  table.routine_block(1, 0x10, 0x40, {"a.f"}, first);
  // This block is reached only by stepping over the first one, and its range is just 0x200 and
  // 0x201.
  table.routine_block(11, 0x200, 0x2, {long_name}, second);
  Found got = look_up(table.bytes(), 0x201);
  ASSERT_TRUE(got.found);
  EXPECT_EQ(got.routine, std::string(kTraceNameLimit, 'n'));
  EXPECT_EQ(got.source, std::string(kTraceNameLimit, 'n'));
  EXPECT_EQ(got.line, 1);
  // 0x4F is the last address of the first block, 0x10 + 0x40 - 1, so the range includes its final
  // byte.
  EXPECT_TRUE(look_up(table.bytes(), 0x4F).found);
}

TEST(TraceSection, IncrementalLinkJumpAfterFiller) {
  const std::uint8_t jump[] = {0xCC, 0xCC, 0xE9, 0, 0, 0, 0};
  const std::uint8_t plain[] = {0x55, 0xE9};
  const std::uint8_t filler[] = {0xCC, 0xCC};
  // Leading 0xCC bytes are passed over and the first other byte decides: 0xE9 counts as the jump
  // even with nothing after it, while 0x55 does not, although 0xE9 follows. Filler alone or no
  // bytes at all gives false.
  EXPECT_TRUE(incrementally_linked(jump, sizeof jump));
  EXPECT_TRUE(incrementally_linked(jump + 2, 1));
  EXPECT_FALSE(incrementally_linked(plain, sizeof plain));
  EXPECT_FALSE(incrementally_linked(filler, sizeof filler));
  EXPECT_FALSE(incrementally_linked(nullptr, 0));
}

}  // namespace
}  // namespace zandor
