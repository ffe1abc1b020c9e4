/*
 * Gives each test a new current directory and undoes what the test did to units, environment and
 * directory. Tests register units through use and variables through set_env; TearDown works from
 * those two lists, so a unit or variable changed in another way is not cleaned up. Units are
 * closed and discarded before the directory is removed, as their files may lie in it.
 */
#include "tests/support/unit_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "io/units/connection.h"
#include "io/units/lub.h"
#include "io/units/unit_table.h"
#include "runtime/lock_tables.h"

namespace zandor {

void UnitFileTest::SetUp() {
  previous_directory_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "zandor-units-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` holds the real name afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  directory_ = pattern;
  std::filesystem::current_path(directory_);
}

void UnitFileTest::TearDown() {
  for (std::int32_t unit : units_) {
    // A failed connection may leave the unit held, with its name kept and
    // the statement block of its OPEN (gone by now) linked, for the error
    // path to take back: close whatever is there, then discard.
    if (LUB* found = lub(unit)) {
      close_connection(*found);
      found->statement = nullptr;
    }
    EXPECT_EQ(discard_unit(unit), kSuccess) << unit;
  }
  // Goes backwards so that the oldest value wins: if a variable is set to 1 and then 2, the second
  // entry restores 1 and the first restores the state before the test.
  for (auto at = variables_.rbegin(); at != variables_.rend(); ++at) {
    if (at->second) setenv(at->first.c_str(), at->second->c_str(), 1);
    else unsetenv(at->first.c_str());
  }
  std::filesystem::current_path(previous_directory_);
  std::error_code ignored;
  // A test may have taken away rights on the directory, which would stop its removal.
  std::filesystem::permissions(directory_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(directory_, ignored);
}

std::int32_t UnitFileTest::use(std::int32_t unit) {
  units_.push_back(unit);
  return unit;
}

LUB* UnitFileTest::lub(std::int32_t unit) {
  LockSlot& slot = unit_slots()[unit_slot_index(unit)];
  // A slot of a unit up to kHighestDirectUnit is checked for its first LUB only; higher units can
  // share a slot, so their chain is followed.
  for (LUB* at = slot.chain; at != nullptr; at = unit <= kHighestDirectUnit ? nullptr : at->chain)
    if (at->unit == unit) return at;
  return nullptr;
}

void UnitFileTest::set_env(const std::string& name, const std::string& value) {
  const char* before = std::getenv(name.c_str());
  variables_.emplace_back(name, before != nullptr ? std::optional<std::string>(before) : std::nullopt);
  setenv(name.c_str(), value.c_str(), 1);
}

void UnitFileTest::write_file(const std::string& name, const std::string& bytes) const {
  std::ofstream out(directory_ / name, std::ios::binary);
  out << bytes;
}

std::string UnitFileTest::read_file(const std::string& name) const {
  std::ifstream in(directory_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zandor
