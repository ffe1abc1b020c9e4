// The host's serial ports on a pseudo-terminal: opening, settings in termios,
// the read and write time-outs, aborts from another thread, hang-up.
#include "host/serial_port.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/errors.h"
#include "tests/support/pseudo_terminal.h"

namespace zandor::host {
namespace {

using std::chrono::milliseconds;
using zandor::testing::Instrument;

// Tests the serial port calls on a pseudo-terminal, with Instrument acting as the device at the
// far end. The fixture opens the port before each of its tests and closes it afterwards, and a
// test sets the time-outs it needs before it reads or writes. Where something must happen during a
// blocked read, a second thread does it after 50 ms. Refused calls are checked twice: by their
// false result and by the code in last_error.
constexpr std::uint32_t kPort = 3;

long long elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - since).count();
}

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(instrument.ready());
    ASSERT_TRUE(serial_open(kPort, &port)) << last_error();
  }
  // Runs even when SetUp failed, and a test may have closed the port itself, so a null port has to
  // be skipped.
  void TearDown() override {
    if (port != nullptr) serial_close(port);
  }
  // The write time-outs keep their defaults. A failed assertion here leaves only this helper, and
  // the calling test goes on.
  void set_read_timeouts(std::uint32_t interval, std::uint32_t multiplier, std::uint32_t constant) {
    SerialTimeouts timeouts;
    timeouts.read_interval = interval;
    timeouts.read_total_multiplier = multiplier;
    timeouts.read_total_constant = constant;
    ASSERT_TRUE(serial_set_timeouts(port, timeouts));
  }

  // Constructed before SetUp and destroyed after TearDown, so the far end outlives the open port.
  Instrument instrument{kPort};
  SerialPort* port = nullptr;
};

TEST(SerialPortOpen, MissingDevicesAndOtherFilesAreRefused) {
  SerialPort* port = nullptr;
  EXPECT_FALSE(serial_open(0, &port));
  EXPECT_EQ(last_error(), win32_error::kFileNotFound);
  // The variable FOR_COM9 supplies the device path for port 9. A path that does not exist and a
  // device of the wrong kind must give different errors.
  setenv("FOR_COM9", "/nonexistent/tty", 1);
  EXPECT_FALSE(serial_open(9, &port));
  EXPECT_EQ(last_error(), win32_error::kFileNotFound);
  setenv("FOR_COM9", "/dev/null", 1);  // a character device, not a terminal
  EXPECT_FALSE(serial_open(9, &port));
  EXPECT_EQ(last_error(), win32_error::kBadUnit);
  unsetenv("FOR_COM9");
  EXPECT_EQ(port, nullptr);
}

TEST_F(SerialPortTest, UseIsExclusive) {
  // A second open through the library, and any open that honours the lock.
  SerialPort* second = nullptr;
  EXPECT_FALSE(serial_open(kPort, &second));
  EXPECT_EQ(last_error(), win32_error::kAccessDenied);
  int other = open(instrument.device().c_str(), O_RDWR | O_NOCTTY);
  if (other >= 0) {  // the superuser passes the terminal's exclusive mode
    // The refusal shows that the library holds a lock on the device. LOCK_NB makes the call fail
    // at once instead of waiting for it.
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
  }
  // Closing frees the device.
  ASSERT_TRUE(serial_close(port));
  // Cleared before the port is opened again: if that fails, TearDown must not close the old port a
  // second time.
  port = nullptr;
  ASSERT_TRUE(serial_open(kPort, &port)) << last_error();
}

TEST_F(SerialPortTest, OpenLineIsRawAndSettingsReachTermios) {
  termios mode;
  ASSERT_EQ(tcgetattr(serial_handle(port), &mode), 0);
  // Raw means that bytes pass unchanged: no waiting for a full line, no echo, no signals from
  // control characters and no newline translation.
  EXPECT_FALSE(mode.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(mode.c_oflag & OPOST);
  EXPECT_FALSE(mode.c_iflag & (ICRNL | IXON));

  SerialSettings settings;
  ASSERT_TRUE(serial_get_state(port, &settings));
  EXPECT_EQ(settings.length, kSerialSettingsLength);
  EXPECT_EQ(settings.binary, 1);
  EXPECT_EQ(settings.byte_size, 8);
  settings.baud_rate = 19200;
  settings.parity = kMarkParity;
  settings.parity_check = 1;
  settings.in_xon_xoff = 1;
  settings.error_char = '?';
  ASSERT_TRUE(serial_set_state(port, settings));
  ASSERT_EQ(tcgetattr(serial_handle(port), &mode), 0);
  EXPECT_EQ(cfgetospeed(&mode), B19200);
  EXPECT_TRUE(mode.c_iflag & INPCK);
  // IXOFF is the input half of XON/XOFF flow control, matching in_xon_xoff.
  EXPECT_TRUE(mode.c_iflag & IXOFF);
  // The pseudo-terminal keeps no parity; the shadow answers what was set.
  SerialSettings back;
  ASSERT_TRUE(serial_get_state(port, &back));
  EXPECT_EQ(back.baud_rate, 19200u);
  EXPECT_EQ(back.parity, kMarkParity);
  EXPECT_EQ(back.error_char, '?');
}

TEST_F(SerialPortTest, InvalidSettingsChangeNothing) {
  SerialSettings good;
  ASSERT_TRUE(serial_get_state(port, &good));
  struct Case {
    const char* what;
    void (*spoil)(SerialSettings&);
  };
  const Case cases[] = {
      {"speed outside the table", [](SerialSettings& s) { s.baud_rate = 12345; }},
      {"speed 0", [](SerialSettings& s) { s.baud_rate = 0; }},
      {"9 data bits", [](SerialSettings& s) { s.byte_size = 9; }},
      {"parity code 5", [](SerialSettings& s) { s.parity = 5; }},
      {"stop bits code 3", [](SerialSettings& s) { s.stop_bits = 3; }},
      {"1.5 stop bits with 8 data bits", [](SerialSettings& s) { s.stop_bits = kOne5StopBits; }},
      {"2 stop bits with 5 data bits", [](SerialSettings& s) { s.byte_size = 5, s.stop_bits = kTwoStopBits; }},
      {"XON equal to XOFF", [](SerialSettings& s) { s.xon_char = s.xoff_char; }},
  };
  for (const Case& c : cases) {
    // Each case starts from the accepted settings, so a refusal can come only from what spoil
    // changed.
    SerialSettings bad = good;
    c.spoil(bad);
    EXPECT_FALSE(serial_set_state(port, bad)) << c.what;
    EXPECT_EQ(last_error(), kInvalidParameter) << c.what;
  }
  // Reading the state back shows that the refused calls did not alter the stored speed or byte
  // size.
  SerialSettings now;
  ASSERT_TRUE(serial_get_state(port, &now));
  EXPECT_EQ(now.baud_rate, good.baud_rate);
  EXPECT_EQ(now.byte_size, good.byte_size);
  SerialSettings five = good;
  // 1.5 stop bits were refused above with 8 data bits and are accepted with 5: the rule is about
  // the pair, not the single field.
  five.byte_size = 5;
  five.stop_bits = kOne5StopBits;
  EXPECT_TRUE(serial_set_state(port, five));
}

TEST_F(SerialPortTest, ReadTotalTimeOutEndsAnEmptyRead) {
  set_read_timeouts(0, 0, 100);
  char bytes[16];
  // Starts at a value the read cannot return for a 16-byte buffer, so the 0 below must have been
  // stored by the call.
  std::size_t got = 99;
  auto start = std::chrono::steady_clock::now();
  // Running out of time is a success with no bytes, not an error.
  ASSERT_TRUE(serial_read(port, bytes, sizeof bytes, &got));
  EXPECT_EQ(got, 0u);
  // The limit is 100 ms; the check allows 10 ms of slack and sets no upper bound, so a busy
  // machine does not fail it.
  EXPECT_GE(elapsed_ms(start), 90);
}

TEST_F(SerialPortTest, ReadIntervalEndsAReadAfterTheBytesStop) {
  // No total time-out: only the interval ends the read once bytes came.
  set_read_timeouts(50, 0, 0);
  // Three bytes cannot fill the buffer of 100, so the read has to end through the 50 ms of silence
  // after them.
  instrument.send("abc");
  char bytes[100];
  std::size_t got = 0;
  ASSERT_TRUE(serial_read(port, bytes, sizeof bytes, &got));
  EXPECT_EQ(std::string(bytes, got), "abc");
}

TEST_F(SerialPortTest, ReadEndsWhenTheBufferIsFull) {
  set_read_timeouts(0, 0, 0);  // no time-outs at all
  instrument.send("0123456789");
  // Smaller than the ten bytes sent: with no time-outs, a full buffer is what ends this read.
  char bytes[4];
  std::size_t got = 0;
  ASSERT_TRUE(serial_read(port, bytes, sizeof bytes, &got));
  EXPECT_EQ(std::string(bytes, got), "0123");
}

TEST_F(SerialPortTest, MaximumIntervalReadsWhatIsThere) {
  // The maximum interval with both totals at 0 makes the read return at once, even with nothing
  // there.
  set_read_timeouts(kMaxTimeout, 0, 0);
  char bytes[16];
  std::size_t got = 99;
  ASSERT_TRUE(serial_read(port, bytes, sizeof bytes, &got));
  EXPECT_EQ(got, 0u);
  // Waits up to the constant for a first byte, then returns with it.
  set_read_timeouts(kMaxTimeout, kMaxTimeout, 5000);
  // The byte arrives after 50 ms, well within the 5000 ms allowed, and one byte out of 16 is
  // enough to end the read.
  std::thread sender([&] {
    std::this_thread::sleep_for(milliseconds(50));
    instrument.send("Z");
  });
  ASSERT_TRUE(serial_read(port, bytes, sizeof bytes, &got));
  sender.join();
  EXPECT_EQ(std::string(bytes, got), "Z");
}

TEST_F(SerialPortTest, PurgeFromAnotherThreadAbortsAWaitingRead) {
  // A purge before the read does not abort it.
  ASSERT_TRUE(serial_purge(port, kPurgeRxAbort));
  set_read_timeouts(0, 0, 50);
  char bytes[16];
  std::size_t got = 0;
  // Succeeds by its 50 ms time-out, which shows that the earlier purge left no abort pending.
  EXPECT_TRUE(serial_read(port, bytes, sizeof bytes, &got));

  set_read_timeouts(0, 0, 0);  // would wait for ever
  std::thread purger([&] {
    std::this_thread::sleep_for(milliseconds(50));
    serial_purge(port, kPurgeRxAbort | kPurgeRxClear);
  });
  // An aborted read returns false, unlike one that times out.
  EXPECT_FALSE(serial_read(port, bytes, sizeof bytes, &got));
  EXPECT_EQ(last_error(), win32_error::kOperationAborted);
  purger.join();
  // A bit that is no purge action is refused as a bad parameter.
  EXPECT_FALSE(serial_purge(port, 0x10));
  EXPECT_EQ(last_error(), kInvalidParameter);
}

TEST_F(SerialPortTest, WriteTimeOutReportsTheBytesWritten) {
  // The instrument reads nothing: the line's queue fills, and the write ends
  // by its total time-out with what went out.
  SerialTimeouts timeouts;
  timeouts.write_total_constant = 100;
  ASSERT_TRUE(serial_set_timeouts(port, timeouts));
  // One MiB is far more than the line's queue takes while nobody reads, so the write cannot
  // finish.
  std::string big(1 << 20, 'w');
  std::size_t written = 0;
  // A partial write that ends by time-out still succeeds; the caller learns of it only from the
  // count.
  ASSERT_TRUE(serial_write(port, big.data(), big.size(), &written));
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, big.size());
}

TEST_F(SerialPortTest, HangUpFailsReadsAndWrites) {
  set_read_timeouts(0, 0, 0);
  std::thread far_side([&] {
    std::this_thread::sleep_for(milliseconds(50));
    instrument.hang_up();
  });
  char bytes[16];
  std::size_t got = 0;
  // With no time-outs set, only the hang-up can end this read.
  EXPECT_FALSE(serial_read(port, bytes, sizeof bytes, &got));
  EXPECT_EQ(last_error(), win32_error::kIoDevice);
  far_side.join();
  std::size_t written = 0;
  // The hang-up lasts: a write started afterwards fails with the same error.
  EXPECT_FALSE(serial_write(port, "x", 1, &written));
  EXPECT_EQ(last_error(), win32_error::kIoDevice);
}

TEST_F(SerialPortTest, EscapeFunctions) {
  EXPECT_TRUE(serial_escape(port, kSetBreak));
  EXPECT_TRUE(serial_escape(port, kClearBreak));
  EXPECT_TRUE(serial_escape(port, kSetXoff));
  EXPECT_TRUE(serial_escape(port, kSetXon));
  // A pseudo-terminal has no modem lines.
  EXPECT_FALSE(serial_escape(port, kSetDtr));
  EXPECT_EQ(last_error(), win32_error::kNotSupported);
  EXPECT_FALSE(serial_escape(port, kResetDevice));
  EXPECT_EQ(last_error(), win32_error::kNotSupported);
  // A code that is no escape function gives a different error from a known one that the device
  // cannot carry out.
  EXPECT_FALSE(serial_escape(port, 10));
  EXPECT_EQ(last_error(), kInvalidParameter);
}

}  // namespace
}  // namespace zandor::host
