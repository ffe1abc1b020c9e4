// Keys from a terminal (a pseudo-terminal in a child process), lines from
// standard input, and the character routines on the standard units.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qelvmdd.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::run_in_child;

// Standard input becomes a file holding `bytes`.
void input_from(const std::string& bytes) {
  // The array is writable because mkstemp replaces the six X characters in place, and unlink needs
  // the resulting name.
  char name[] = "/tmp/zandor-input-XXXXXX";
  int fd = mkstemp(name);
  // A short write counts as a failure too, so the process stops with status 90 instead of testing
  // against truncated input.
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::_Exit(90);
  // The offset stands at the end after the write, and dup2 shares it with standard input. Without
  // the rewind the first read would meet end of file.
  lseek(fd, 0, SEEK_SET);
  dup2(fd, STDIN_FILENO);
  close(fd);
  // Descriptor 0 keeps the file alive without its name, so nothing is left behind however the
  // child ends.
  unlink(name);
}

// The '#' placeholder (35) shows up in the output if GETCHARQQ stores nothing. The cast keeps a
// code such as 224 from printing as -32 where char is signed.
int getchar_qq() {
  char key = '#';
  GETCHARQQ(&key, 1);
  return static_cast<unsigned char>(key);
}

TEST(ConsoleKeys, KeysFromATerminalWithoutEchoAndExtendedKeys) {
  auto child = run_in_child([] {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::_Exit(91);
    dup2(slave, STDIN_FILENO);
    // Nothing has been typed yet, so this must give 0 at once rather than wait.
    std::printf("%d ", PEEKCHARQQ());
    // Five keys: a, up arrow, F1, F12 and q. The size less one leaves out the terminating null.
    const char typed[] = "a\x1b[A\x1bOP\x1b[24~q";
    if (write(master, typed, sizeof typed - 1) != sizeof typed - 1) std::_Exit(92);
    // No line end typed, still a key, once the terminal has passed the bytes on.
    int waiting = 0;
    // Waits at most about two seconds, 200 tries of 10 ms each.
    for (int tries = 0; tries < 200 && !waiting; ++tries) {
      waiting = PEEKCHARQQ();
      if (!waiting) usleep(10000);
    }
    std::printf("%d ", waiting);
    // Eight calls fetch five keys, because each extended key takes two: 224 then 72 for up arrow,
    // 0 then 59 for F1, 224 then 134 for F12.
    for (int i = 0; i < 8; ++i) std::printf("%d ", getchar_qq());
    termios settings{};
    tcgetattr(STDIN_FILENO, &settings);
    std::printf("%d ", (settings.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO));  // restored
    // A key typed while GETCHARQQ waits is not echoed.
    tcflush(master, TCIOFLUSH);
    // A second process does the typing, since this one is blocked inside GETCHARQQ. The delay
    // gives that call time to start waiting before the key arrives.
    pid_t typist = fork();
    if (typist == 0) {
      usleep(300000);
      if (write(master, "z", 1) != 1) _exit(1);
      // _exit leaves the copied stdio buffer unflushed; a plain exit could print the numbers
      // gathered so far a second time.
      _exit(0);
    }
    std::printf("%d ", getchar_qq());
    waitpid(typist, nullptr, 0);
    // An echoed z would come back on the master side, so a poll that times out with 0 means no
    // echo.
    pollfd echo{master, POLLIN, 0};
    std::printf("%d", poll(&echo, 1, 100));
  });
  ASSERT_TRUE(child.exited) << child.standard_error;
  EXPECT_EQ(child.standard_output, "0 1 97 224 72 0 59 224 134 113 1 122 0");
}

TEST(ConsoleKeys, PlainInputIsReadAsBytes) {
  auto child = run_in_child([] {
    input_from("x\r\n");
    std::printf("%d ", PEEKCHARQQ());
    for (int i = 0; i < 3; ++i) std::printf("%d ", getchar_qq());
    // The fourth call finds no bytes and yields 0, not the placeholder 35.
    std::printf("%d", getchar_qq());  // end of input
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.standard_output, "1 120 13 10 0");
}

TEST(ConsoleKeys, GetstrqqKeepsTwoBytesOfTheBufferFree) {
  auto child = run_in_child([] {
    input_from("abcdefghijkl\r\nxy\r\n");
    char buffer[10];
    // Of ten bytes, eight are filled with a to h and two stay blank. The precision in the format
    // bounds the print, as no terminator is relied on.
    std::int32_t count = GETSTRQQ(buffer, sizeof buffer);
    std::printf("%d [%.10s] ", count, buffer);
    // The rest of the first line is read next.
    std::printf("%d ", _msportlib_d_readchar(5));
  });
  ASSERT_TRUE(child.exited) << child.standard_error;
  EXPECT_EQ(child.standard_output, "8 [abcdefgh  ] 105 ");
}

TEST(ConsoleKeys, GetstrqqStopsAtTheLineEnd) {
  auto child = run_in_child([] {
    input_from("hi\nthere");
    char buffer[40];
    // The order in which the arguments are evaluated doesn't matter: printf gets the buffer's
    // address and reads the text after GETSTRQQ has returned.
    std::printf("%d [%.5s] ", GETSTRQQ(buffer, sizeof buffer), buffer);
    std::printf("%d [%.5s] ", GETSTRQQ(buffer, sizeof buffer), buffer);
    std::printf("%d", GETSTRQQ(buffer, sizeof buffer));
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.standard_output, "2 [hi   ] 5 [there] 0");
}

TEST(ConsoleKeys, CharacterRoutinesOnTheStandardUnits) {
  auto child = run_in_child([] {
    input_from("Q\r\n");
    std::string got;
    // Q gives 81, the CR LF pair gives a single 10, and end of file gives -2. The results are kept
    // and printed after the records written below.
    for (int i = 0; i < 3; ++i) got += std::to_string(_msportlib_d_readchar(5)) + " ";
    for (char c : std::string("hi\nyo\n")) _msportlib_d_writechar(6, c);
    std::fflush(stdout);
    std::fputs(got.c_str(), stdout);
  });
  ASSERT_TRUE(child.exited) << child.standard_error;
  EXPECT_EQ(child.standard_output, "hi\r\nyo\r\n81 10 -2 ");  // records end as WRITE ends them
}

TEST(ConsoleKeys, WriterShowsEachCharacterOnATerminal) {
  auto child = run_in_child([] {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::_Exit(91);
    termios settings{};
    tcgetattr(slave, &settings);
    // With output processing on, the terminal itself could turn LF into CR LF and hide what the
    // writer sends.
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written
    tcsetattr(slave, TCSANOW, &settings);
    int saved = dup(STDOUT_FILENO);
    dup2(slave, STDOUT_FILENO);
    std::string shown;
    char bytes[64];
    // Collects output until the terminal has been quiet for 50 ms.
    auto take = [&] {
      pollfd ready{master, POLLIN, 0};
      while (poll(&ready, 1, 50) > 0) {
        ssize_t got = read(master, bytes, sizeof bytes);
        if (got <= 0) break;
        shown.append(bytes, static_cast<std::size_t>(got));
      }
    };
    _msportlib_d_writechar(6, 'h');
    take();
    std::string after_h = shown;  // shown before the line ends
    _msportlib_d_writechar(6, 'i');
    _msportlib_d_writechar(6, '\n');
    take();
    // Standard output must return to the parent's capture first, or the result would go to the
    // pseudo-terminal.
    dup2(saved, STDOUT_FILENO);
    std::printf("[%s] [%s]", after_h.c_str(), shown.c_str());
  });
  ASSERT_TRUE(child.exited) << child.standard_error;
  EXPECT_EQ(child.standard_output, "[h] [hi\r\n]");
}

}  // namespace
}  // namespace zandor
