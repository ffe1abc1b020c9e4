// SPORT_ connections, settings, time-outs, state reports, special functions
// and purges, on pseudo-terminals.
#include <gtest/gtest.h>
#include <termios.h>

#include <string>
#include <thread>

#include "qelvmdd.h"
#include "tests/support/child_process.h"
#include "tests/support/pseudo_terminal.h"

namespace {

using zandor::testing::Instrument;

constexpr int32_t kPort = 4;

// Runs the routine on a new thread and returns its status. The join comes before the return
// because the thread writes to local variables of this function. Lambdas passed here cannot
// capture anything, since the parameter is a plain function pointer.
int32_t on_other_thread(int32_t (*routine)(const int32_t*), int32_t port) {
  int32_t result = -1;
  std::thread other([&] { result = routine(&port); });
  other.join();
  return result;
}

class SerialConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(instrument.ready());
    ASSERT_EQ(SPORT_CONNECT(&port, nullptr), 0);
  }
  // The status is ignored, as a test may have released the port itself.
  void TearDown() override { SPORT_RELEASE(&port); }

  Instrument instrument{kPort};
  int32_t port = kPort;
};

// A null or negative port is refused with 87 as a bad argument, while a port number without a
// usable device gives 2. A failed connect must leave no entry behind, which the releases with 87
// confirm.
TEST(SerialConnect, BadPortsAndMissingDevices) {
  int32_t negative = -1, zero = 0, missing = 11;
  EXPECT_EQ(SPORT_CONNECT(nullptr, nullptr), 87);
  EXPECT_EQ(SPORT_CONNECT(&negative, nullptr), 87);
  EXPECT_EQ(SPORT_CONNECT(&zero, nullptr), 2);
  setenv("FOR_COM11", "/nonexistent/tty", 1);
  EXPECT_EQ(SPORT_CONNECT(&missing, nullptr), 2);
  unsetenv("FOR_COM11");
  // None of them left a connection.
  EXPECT_EQ(SPORT_RELEASE(&zero), 87);
  EXPECT_EQ(SPORT_RELEASE(&missing), 87);
  EXPECT_EQ(SPORT_RELEASE(nullptr), 87);
}

// Even the owning thread cannot connect twice, and other threads are refused with the same 87 for
// connecting, querying, releasing and cancelling.
TEST_F(SerialConnectionTest, ConnectionBelongsToTheConnectingThread) {
  EXPECT_EQ(SPORT_CONNECT(&port, nullptr), 87);
  EXPECT_EQ(on_other_thread([](const int32_t* p) { return SPORT_CONNECT(p, nullptr); }, port), 87);
  EXPECT_EQ(on_other_thread([](const int32_t* p) {
              int32_t baud = 0;
              return SPORT_GET_STATE(p, &baud, nullptr, nullptr, nullptr);
            }, port), 87);
  EXPECT_EQ(on_other_thread(SPORT_RELEASE, port), 87);
  EXPECT_EQ(on_other_thread(SPORT_CANCEL_IO, port), 87);
  intptr_t handle = -1;
  // Asking for the handle after the refused calls shows that none of them closed the connection;
  // tcgetattr accepts the handle as an open terminal descriptor.
  EXPECT_EQ(SPORT_GET_HANDLE(&port, &handle), 0);
  termios mode;
  EXPECT_EQ(tcgetattr(static_cast<int>(handle), &mode), 0);
}

TEST_F(SerialConnectionTest, ReleaseFreesThePortForANewConnection) {
  EXPECT_EQ(SPORT_RELEASE(&port), 0);
  EXPECT_EQ(SPORT_RELEASE(&port), 87);
  // The port is connected again before the alias is tried, since a released device would not be in
  // use and the alias could get it.
  EXPECT_EQ(SPORT_CONNECT(&port, nullptr), 0);
  // The same device under a second port number is in use.
  setenv("FOR_COM5", instrument.device().c_str(), 1);
  int32_t alias = 5;
  EXPECT_EQ(SPORT_CONNECT(&alias, nullptr), 5);
  unsetenv("FOR_COM5");
}

// The fixture's port 4 stays connected meanwhile, so both kinds of port number are in use at once.
TEST_F(SerialConnectionTest, PortsFrom256UpAreListed) {
  // Port numbers beyond the direct table: connected and released the same way.
  Instrument high(300);
  ASSERT_TRUE(high.ready());
  int32_t number = 300;
  EXPECT_EQ(SPORT_CONNECT(&number, nullptr), 0);
  EXPECT_EQ(SPORT_CONNECT(&number, nullptr), 87);
  int32_t baud = 0;
  EXPECT_EQ(SPORT_GET_STATE(&number, &baud, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(SPORT_RELEASE(&number), 0);
  EXPECT_EQ(SPORT_RELEASE(&number), 87);
}

// Data and stop bits go in as single bytes but come back as 32-bit integers. The stop bits are
// codes, not counts: 0 is one stop bit, 1 is one and a half and 2 is two. At 110 baud the code 0
// therefore comes back as 2.
TEST_F(SerialConnectionTest, StateRoundTrips) {
  struct Case {
    int32_t baud, parity;
    uint8_t data_bits, stop_bits;
    int32_t stop_bits_back;
  };
  const Case cases[] = {
      {9600, 0, 8, 0, 0},  {19200, 2, 7, 0, 0}, {115200, 1, 8, 2, 2}, {2400, 3, 6, 0, 0},
      {1200, 4, 5, 1, 1},  {110, 0, 8, 0, 2},   // below 300 baud: two stop bits whatever was asked
      {300, 0, 8, 0, 0},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.baud) + " baud";
    ASSERT_EQ(SPORT_SET_STATE(&port, &c.baud, &c.parity, &c.data_bits, &c.stop_bits), 0) << what;
    int32_t baud = 0, parity = -1, data_bits = 0, stop_bits = -1;
    ASSERT_EQ(SPORT_GET_STATE(&port, &baud, &parity, &data_bits, &stop_bits), 0);
    EXPECT_EQ(baud, c.baud) << what;
    EXPECT_EQ(parity, c.parity) << what;
    EXPECT_EQ(data_bits, c.data_bits) << what;
    EXPECT_EQ(stop_bits, c.stop_bits_back) << what;
  }
  // Only what is given changes.
  int32_t baud = 4800;
  // The last case left parity 0 and 8 data bits, and these must survive a call that passes only a
  // speed.
  ASSERT_EQ(SPORT_SET_STATE(&port, &baud, nullptr, nullptr, nullptr), 0);
  int32_t parity = -1, data_bits = 0;
  ASSERT_EQ(SPORT_GET_STATE(&port, nullptr, &parity, &data_bits, nullptr), 0);
  EXPECT_EQ(parity, 0);
  EXPECT_EQ(data_bits, 8);
}

TEST_F(SerialConnectionTest, BadStatesAreRefused) {
  int32_t odd_speed = 12345, bad_parity = 5, negative_parity = -1;
  uint8_t nine = 9, eight = 8, one_and_half = 1;
  EXPECT_EQ(SPORT_SET_STATE(&port, &odd_speed, nullptr, nullptr, nullptr), 87);
  EXPECT_EQ(SPORT_SET_STATE(&port, nullptr, &bad_parity, nullptr, nullptr), 87);
  EXPECT_EQ(SPORT_SET_STATE(&port, nullptr, &negative_parity, nullptr, nullptr), 87);
  EXPECT_EQ(SPORT_SET_STATE(&port, nullptr, nullptr, &nine, nullptr), 87);
  // Code 1, one and a half stop bits, is refused with 8 data bits, although the round trip above
  // accepts it with 5.
  EXPECT_EQ(SPORT_SET_STATE(&port, nullptr, nullptr, &eight, &one_and_half), 87);
}

// The null multiplier in the set call leaves that value alone, so it still reads 0 while the other
// two change.
TEST_F(SerialConnectionTest, TimeoutsDefaultAndChange) {
  int32_t interval = 0, multiplier = -1, constant = 0;
  ASSERT_EQ(SPORT_GET_TIMEOUTS(&port, &interval, &multiplier, &constant), 0);
  EXPECT_EQ(interval, 100);
  EXPECT_EQ(multiplier, 0);
  EXPECT_EQ(constant, 1000);
  int32_t new_interval = 20, new_constant = 500;
  ASSERT_EQ(SPORT_SET_TIMEOUTS(&port, &new_interval, nullptr, &new_constant), 0);
  ASSERT_EQ(SPORT_GET_TIMEOUTS(&port, &interval, &multiplier, &constant), 0);
  EXPECT_EQ(interval, 20);
  EXPECT_EQ(multiplier, 0);
  EXPECT_EQ(constant, 500);
}

// A running reader blocks changes to time-outs and line settings with status 1, but reading the
// time-outs stays possible. Cancelling ends the reader, and the same two calls then succeed.
TEST_F(SerialConnectionTest, SettingsAreRefusedWhileAReaderRuns) {
  int32_t present = -1;
  ASSERT_EQ(SPORT_PEEK_DATA(&port, &present, nullptr), 0);  // starts the reader
  int32_t interval = 10, baud = 9600;
  EXPECT_EQ(SPORT_SET_TIMEOUTS(&port, &interval, nullptr, nullptr), 1);
  EXPECT_EQ(SPORT_SET_STATE(&port, &baud, nullptr, nullptr, nullptr), 1);
  // Overwrites interval with the value in force, so the set call after the cancel writes back the
  // current setting and not the 10 that was refused.
  EXPECT_EQ(SPORT_GET_TIMEOUTS(&port, &interval, nullptr, nullptr), 0);
  ASSERT_EQ(SPORT_CANCEL_IO(&port), 0);
  EXPECT_EQ(SPORT_SET_TIMEOUTS(&port, &interval, nullptr, nullptr), 0);
  EXPECT_EQ(SPORT_SET_STATE(&port, &baud, nullptr, nullptr, nullptr), 0);
}

// A missing function code or purge mask gives 1, while one that is present but unknown gives 87.
// The purge mask has four bits, 8 + 4 + 2 + 1 = 15, so 16 is the first value out of range.
TEST_F(SerialConnectionTest, SpecialFunctionsAndPurges) {
  int32_t set_break = 8, clear_break = 9, set_dtr = 5, unknown = 42, all = 15, beyond = 16;
  EXPECT_EQ(SPORT_SPECIAL_FUNC(&port, nullptr), 1);
  EXPECT_EQ(SPORT_SPECIAL_FUNC(&port, &set_break), 0);
  EXPECT_EQ(SPORT_SPECIAL_FUNC(&port, &clear_break), 0);
  EXPECT_EQ(SPORT_SPECIAL_FUNC(&port, &set_dtr), 50);  // a pseudo-terminal has no modem lines
  EXPECT_EQ(SPORT_SPECIAL_FUNC(&port, &unknown), 87);
  EXPECT_EQ(SPORT_PURGE(&port, nullptr), 1);
  EXPECT_EQ(SPORT_PURGE(&port, &all), 0);
  EXPECT_EQ(SPORT_PURGE(&port, &beyond), 87);
}

// The report of port 4 after `setup`, at `level`, from a child process.
std::string report(int32_t level, void (*setup)(const int32_t*)) {
  // The instrument is created here and not in the child, so the device exists before the child
  // connects to it.
  Instrument instrument(kPort);
  // The state report goes to standard output, which is what the child process captures. Setup runs
  // between connecting and showing, so its settings appear in the report.
  auto result = zandor::testing::run_in_child([&] {
    int32_t port = kPort;
    // Without a connection the child prints nothing, and the empty report then fails the
    // comparison in the calling test.
    if (SPORT_CONNECT(&port, nullptr) != 0) return;
    setup(&port);
    SPORT_SHOW_STATE(&port, &level);
    SPORT_RELEASE(&port);
  });
  return result.standard_output;
}

// Stop bit code 0 stands for one stop bit, so the reports built on this show 1 and not 0.
void nine_six_8n1(const int32_t* port) {
  int32_t baud = 9600, parity = 0;
  uint8_t data_bits = 8, stop_bits = 0;
  SPORT_SET_STATE(port, &baud, &parity, &data_bits, &stop_bits);
}

TEST(SerialShowState, SummaryLine) {
  EXPECT_EQ(report(0, nine_six_8n1), " COM4:  Baud/Data/Stop/Parity: 9600,8,1,N\n");
}

TEST(SerialShowState, EveryParityHasItsLetter) {
  // Space parity is code 4, which has a letter of its own.
  EXPECT_EQ(report(0, [](const int32_t* port) {
              int32_t baud = 1200, parity = 4;
              uint8_t data_bits = 5, stop_bits = 1;
              SPORT_SET_STATE(port, &baud, &parity, &data_bits, &stop_bits);
            }),
            " COM4:  Baud/Data/Stop/Parity: 1200,5,1.5,S\n");
  // Null data and stop bits keep the values of the new connection, which the report shows as 8 and
  // 1. Any parity other than none also sets ParityEnb to 1.
  EXPECT_EQ(report(1, [](const int32_t* port) {
              int32_t baud = 57600, parity = 3;
              SPORT_SET_STATE(port, &baud, &parity, nullptr, nullptr);
            }),
            " COM4:  BaudRate: 57600  ParityEnb: 1  Parity: M  DataBits: 8  StopBits: 1\n");
}

TEST(SerialShowState, DetailAndTimeouts) {
  // Level 14 prints the detailed state followed by the time-outs; the 100 and 1000 among them are
  // the defaults that SPORT_GET_TIMEOUTS reports for a new connection.
  EXPECT_EQ(report(14, nine_six_8n1),
            " COM4:  BaudRate: 9600  ParityEnb: 0  Parity: N  DataBits: 8  StopBits: 1\n"
            " RTSctrl: 1  OutCTSFlow: 0  OutDSRFlow: 0  DTRctrl: 1  DSRSense: 0\n"
            " OutXonOff: 0  InXonOff: 0  TXContXonOff: 0  Binmode: 1  NullStrip: 0\n"
            " XonLim: 2048  XoffLim: 512  XonChar: 17  XoffChar: 19\n"
            " ErrCharEnb: 0  ErrChar: 0  EvtChar: 0  EofChar: 0  ErrAbort: 0\n"
            " ReadIntervalTimeout= 100\n"
            " ReadTotalTimeoutMultiplier= 0  WriteTotalTimeoutMultiplier= 0\n"
            " ReadTotalTimeoutConstant= 200  WriteTotalTimeoutConstant= 1000\n");
  std::string record = report(904, nine_six_8n1);
  // The address differs from run to run, so only the text before it is compared. The third search
  // checks that this line directly follows the last line of the detailed state.
  EXPECT_NE(record.find(" DCBaddr: 0x"), std::string::npos) << record;
  EXPECT_NE(record.find("  DCBlength: 28\n"), std::string::npos) << record;
  EXPECT_NE(record.find("ErrAbort: 0\n DCBaddr"), std::string::npos) << record;
  // Level 900 is detail 0: the summary, then the time-outs.
  std::string summary = report(900, nine_six_8n1);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the remaining time-out lines open.
  EXPECT_EQ(summary.rfind(" COM4:  Baud/Data/Stop/Parity: 9600,8,1,N\n ReadIntervalTimeout= 100\n", 0), 0u) << summary;
}

}  // namespace
