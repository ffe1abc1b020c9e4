// PAUSE driven through files standing for the console: what the user types
// comes from a file on standard input, the prompts go to a file on standard
// output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>

#include "qelvmdd/runtime.h"
#include "tests/support/unit_fixture.h"

namespace {

std::string read_all(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// Runs PAUSE with `typed` as the console input; returns what it printed.
std::string pause_with(const std::string& operand, const std::string& typed) {
  char in_path[] = "/tmp/zandor-pause-in-XXXXXX";
  char out_path[] = "/tmp/zandor-pause-out-XXXXXX";
  int in = mkstemp(in_path);
  int out = mkstemp(out_path);
  EXPECT_EQ(write(in, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  lseek(in, 0, SEEK_SET);
  std::fflush(stdout);
  int saved_in = dup(0), saved_out = dup(1);
  dup2(in, 0);
  dup2(out, 1);
  for_pause(operand.data(), static_cast<qelvmdd_charlen>(operand.size()));
  dup2(saved_in, 0);
  dup2(saved_out, 1);
  close(saved_in);
  close(saved_out);
  close(in);
  close(out);
  std::string printed = read_all(out_path);
  unlink(in_path);
  unlink(out_path);
  return printed;
}

TEST(Pause, PromptsByOperandAndReturnsAtAnEmptyLine) {
  EXPECT_EQ(pause_with("", "\n"), "Fortran Pause - Enter command<CR> or <CR> to continue.\n");
  EXPECT_EQ(pause_with("12", "\n"), "Fortran Pause - 12\n");
  EXPECT_EQ(pause_with("Insert tape 2", "\r\n"), "Insert tape 2\n");
}

TEST(Pause, RunsATypedCommandAndPromptsAgain) {
  std::string marker = zandor::testing::temp_path("pause-marker");
#if defined(_WIN32)
  std::string command = "type nul > \"" + marker + "\"\n";  // Windows host: cmd.exe
#else
  std::string command = "touch '" + marker + "'\n";
#endif
  // One read takes the command line; the next one the empty line.
  std::string printed = pause_with("7", command);
  EXPECT_EQ(printed, "Fortran Pause - 7\nFortran Pause - 7\n");
  EXPECT_TRUE(std::filesystem::exists(marker)) << "the command ran";
  std::filesystem::remove(marker);
}

TEST(Pause, EndOfInputEndsThePause) {
  EXPECT_EQ(pause_with("", ""), "Fortran Pause - Enter command<CR> or <CR> to continue.\n");
}

}  // namespace
