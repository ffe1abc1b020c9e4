// A fixture for tests that connect units to files: each test runs in a new
// directory of its own (the current directory while it runs), and the units
// and environment variables it names are cleaned up after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zandor {

struct LUB;

class UnitFileTest : public ::testing::Test {
 public:
  // The unit's LUB in the table, or null.
  static LUB* lub(std::int32_t unit);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Marks a unit for clean-up and returns its number.
  std::int32_t use(std::int32_t unit);
  // Sets an environment variable for this test only (its value before comes
  // back at the end).
  void set_env(const std::string& name, const std::string& value);

  std::string path(const std::string& name) const { return (directory_ / name).string(); }
  void write_file(const std::string& name, const std::string& bytes) const;
  std::string read_file(const std::string& name) const;
  bool exists(const std::string& name) const { return std::filesystem::exists(directory_ / name); }

  std::filesystem::path directory_;

 private:
  std::filesystem::path previous_directory_;
  std::vector<std::int32_t> units_;
  std::vector<std::pair<std::string, std::optional<std::string>>> variables_;  // name, value before
};

}  // namespace zandor
