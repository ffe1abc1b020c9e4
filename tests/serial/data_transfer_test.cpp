// SPORT_ data and line transfer through the reader thread, with the test as
// the instrument on the far side of a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "qelvmdd.h"
#include "tests/support/pseudo_terminal.h"

namespace {

using std::chrono::milliseconds;
using zandor::testing::eventually;
using zandor::testing::Instrument;

constexpr int32_t kPort = 6;

// Besides counting, the peek starts the reader thread if none runs, and several tests call it for
// that effect. A result of -1 means that the call itself failed, for instance on a port without a
// connection.
int32_t peek_count(int32_t port) {
  int32_t present = -1, count = -1;
  return SPORT_PEEK_DATA(&port, &present, &count) == 0 ? count : -1;
}

// Holds the whole buffer with its blank padding; count tells how many of its leading bytes are
// data.
struct ReadResult {
  int32_t status;
  std::string buffer;
  int32_t count;
};

ReadResult read_data(int32_t port, int32_t length) {
  // The '#' fill shows any byte that the read neither stored nor padded with a blank.
  std::string buffer(static_cast<std::size_t>(length), '#');
  int32_t count = -1;
  int32_t status = SPORT_READ_DATA(&port, buffer.data(), length, &count);
  return {status, buffer, count};
}

ReadResult read_line(int32_t port, int32_t length) {
  std::string buffer(static_cast<std::size_t>(length), '#');
  int32_t count = -1;
  int32_t status = SPORT_READ_LINE(&port, buffer.data(), length, &count);
  return {status, buffer, count};
}

// Connects the port with `options` (0 for the default) on a new instrument.
class SerialTransferTest : public ::testing::Test {
 protected:
  void connect(int32_t options) {
    ASSERT_TRUE(instrument.ready());
    ASSERT_EQ(SPORT_CONNECT(&port, &options), 0);
  }
  void SetUp() override { connect(0); }
  // The status is ignored because some tests have already released the port, and a second release
  // returns 87.
  void TearDown() override { SPORT_RELEASE(&port); }
  // Connects again with other options.
  void reconnect(int32_t options) {
    // The release has to come first, since a port that is still connected refuses a second
    // connect.
    ASSERT_EQ(SPORT_RELEASE(&port), 0);
    connect(options);
  }

  // Built with the fixture, so the device exists before SetUp connects the port to it.
  Instrument instrument{kPort};
  int32_t port = kPort;
};

TEST_F(SerialTransferTest, DefaultOptionsDropLineEndsAndEndLinesAtCarriageReturn) {
  instrument.send("A\r\nB");
  // Four bytes are sent but the count settles at 2, because the dropped carriage return and line
  // feed are not counted.
  ASSERT_TRUE(eventually([&] { return peek_count(port) == 2; }));
  ReadResult line = read_line(port, 10);
  EXPECT_EQ(line.status, 0);
  EXPECT_EQ(line.count, 1);
  EXPECT_EQ(line.buffer, "A         ");
  EXPECT_EQ(peek_count(port), 1);  // the line feed is dropped, B stays
}

// The cases show the option bits one by one: 0x1 drops carriage returns, 0x2 drops line feeds, 0x4
// ends a line at a carriage return and 0x8 at a line feed. With both 0x4 and 0x8 only the pair
// ends a line, so under 0xF the lone carriage return in "a\rb\r\n" disappears and the line is
// "ab".
TEST_F(SerialTransferTest, LineEndsFollowTheOptions) {
  struct Case {
    int32_t options;
    const char* input;
    std::vector<std::string> lines;  // each as stored in a 6-byte buffer
  };
  const Case cases[] = {
      {0x8, "one\ntwo\n", {"one\n  ", "two\n  "}},          // LF ends, nothing dropped
      {0xF, "a\rb\r\nc\r\n", {"ab    ", "c     "}},          // the pair CR LF ends, both dropped
      {0x6, "x\r\ny\r", {"x\r    ", "y\r    "}},            // CR ends and stays, LF dropped
      {0x10, "abcdefgh", {"abcdef"}},                        // no line end: the buffer fills
  };
  for (const Case& c : cases) {
    reconnect(c.options);
    instrument.send(c.input);
    for (const std::string& expected : c.lines) {
      ReadResult line = read_line(port, 6);
      EXPECT_EQ(line.status, 0) << c.options;
      EXPECT_EQ(line.buffer, expected) << "options " << c.options;
      // The count is found from the expected text without its padding: "one\n  " gives 4. This
      // works because no case has a line that ends in a blank of its own.
      EXPECT_EQ(line.count, static_cast<int32_t>(expected.find_last_not_of(' ') + 1)) << c.options;
    }
  }
}

// The first read stops at three full bytes with the carriage return as its last. The line feed
// that opens the second read completes the pair, so that line is one byte long and "cd" stays for
// later. Without the remembered byte the second line would run on to the next pair.
TEST_F(SerialTransferTest, PreviousByteCarriesFromOneLineReadToTheNext) {
  reconnect(0xC);  // the pair CR LF ends a line, nothing dropped
  instrument.send("ab\r");
  ReadResult first = read_line(port, 3);  // fills before the line feed comes
  EXPECT_EQ(first.buffer, "ab\r");
  instrument.send("\ncd\r\n");
  ReadResult second = read_line(port, 8);
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(second.buffer, "\n       ");
}

TEST_F(SerialTransferTest, PeekLineWaitsForAWholeLine) {
  instrument.send("par");
  ASSERT_TRUE(eventually([&] { return peek_count(port) == 3; }));
  int32_t present = -1, count = -1;
  ASSERT_EQ(SPORT_PEEK_LINE(&port, &present, &count), 0);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(count, 0);
  instrument.send("tial\r\nnext");
  // The sum is 7 bytes of "partial" and 4 of "next"; the line end between them is dropped and not
  // counted.
  ASSERT_TRUE(eventually([&] { return peek_count(port) == 11; }));
  ASSERT_EQ(SPORT_PEEK_LINE(&port, &present, &count), 0);
  EXPECT_EQ(present, 1);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(read_line(port, 7).buffer, "partial");  // peeking took nothing
}

// A read returns with the first bytes that arrive rather than waiting for a full buffer: five
// bytes come back in a buffer of eight. When more is waiting than fits, the rest stays for the
// next read.
TEST_F(SerialTransferTest, ReadDataWaitsForTheFirstChunkAndTakesWhatIsThere) {
  std::thread sender([&] {
    std::this_thread::sleep_for(milliseconds(100));
    instrument.send("hello");
  });
  ReadResult got = read_data(port, 8);
  sender.join();
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.count, 5);
  EXPECT_EQ(got.buffer, "hello   ");

  instrument.send("0123456789");
  ASSERT_TRUE(eventually([&] { return peek_count(port) == 10; }));
  EXPECT_EQ(read_data(port, 4).buffer, "0123");
  EXPECT_EQ(read_data(port, 8).buffer, "456789  ");
  char one[1];
  EXPECT_EQ(SPORT_READ_DATA(&port, one, -1, nullptr), 87);
}

// A missing count or a count of 0 sends the text without its trailing blanks, and a given variable
// then receives the number sent, here 2. A positive count sends exactly that many bytes, blanks
// included, which is why 5 gives "AT" and three blanks.
TEST_F(SerialTransferTest, WriteDataSendsTheCountOrTheTextLessTrailingBlanks) {
  const char text[] = "AT        ";  // 10 bytes
  EXPECT_EQ(SPORT_WRITE_DATA(&port, text, 10, nullptr), 0);
  EXPECT_EQ(instrument.receive(10), "AT");
  int32_t count = 0;
  EXPECT_EQ(SPORT_WRITE_DATA(&port, text, 10, &count), 0);
  EXPECT_EQ(count, 2);
  count = 5;
  EXPECT_EQ(SPORT_WRITE_DATA(&port, text, 10, &count), 0);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(instrument.receive(10), "ATAT   ");
  // Counts beyond the text or negative are refused and send nothing.
  for (int32_t bad : {11, -1}) {
    count = bad;
    EXPECT_EQ(SPORT_WRITE_DATA(&port, text, 10, &count), 87);
  }
  // Count is still -1 from the last refused call. Had that call set it to 0, this one would send
  // the trimmed text and succeed.
  EXPECT_EQ(SPORT_WRITE_DATA(&port, text, 10, &count), 87);
  EXPECT_TRUE(instrument.silent(milliseconds(100))) << "nothing more was sent";
}

// The returned count includes the line end: 4 + 1 for the default, and 4 + 2 under 0x30, where the
// trailing blanks of the text are trimmed first.
TEST_F(SerialTransferTest, WriteLineAddsTheLineEndOfTheOptions) {
  int32_t count = 0;
  EXPECT_EQ(SPORT_WRITE_LINE(&port, "text", 4, &count), 0);  // default: a carriage return
  EXPECT_EQ(count, 5);
  EXPECT_EQ(instrument.receive(5), "text\r");
  reconnect(0x30);
  count = 0;
  EXPECT_EQ(SPORT_WRITE_LINE(&port, "text  ", 6, &count), 0);
  EXPECT_EQ(count, 6);
  count = 0;
  EXPECT_EQ(SPORT_WRITE_LINE(&port, "   ", 3, &count), 0);  // an empty text: the line end alone
  EXPECT_EQ(count, 2);
  EXPECT_EQ(instrument.receive(8), "text\r\n\r\n");
}

TEST_F(SerialTransferTest, CancelDropsUnreadDataAndTheNextReadStartsANewReader) {
  instrument.send("stale");
  ASSERT_TRUE(eventually([&] { return peek_count(port) == 5; }));
  int32_t interval = 50;
  // Status 1 is the sign that a reader is running; the same call returns 0 after the cancel, which
  // shows that the reader has stopped.
  EXPECT_EQ(SPORT_SET_TIMEOUTS(&port, &interval, nullptr, nullptr), 1);
  EXPECT_EQ(SPORT_CANCEL_IO(&port), 0);
  EXPECT_EQ(SPORT_SET_TIMEOUTS(&port, &interval, nullptr, nullptr), 0);
  // This peek starts the new reader, and a count of 0 shows that nothing of "stale" survived the
  // cancel.
  EXPECT_EQ(peek_count(port), 0);
  instrument.send("fresh");
  EXPECT_EQ(read_data(port, 5).buffer, "fresh");
  EXPECT_EQ(SPORT_CANCEL_IO(&port), 0);
  EXPECT_EQ(SPORT_CANCEL_IO(&port), 0);  // without a reader: only the purge
}

TEST_F(SerialTransferTest, PurgeWhileReadingKeepsTheReader) {
  // Starts the reader, so that the purge happens while it is running.
  EXPECT_EQ(peek_count(port), 0);
  int32_t abort_and_clear_input = 10;
  EXPECT_EQ(SPORT_PURGE(&port, &abort_and_clear_input), 0);
  instrument.send("after");
  ReadResult got = read_data(port, 5);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.buffer, "after");
}

TEST_F(SerialTransferTest, HangUpEndsAWaitingReadWithTheReaderStatus) {
  instrument.send("last");
  // Empties the buffer first, so the next read really has to wait until the line is hung up.
  EXPECT_EQ(read_data(port, 4).buffer, "last");
  std::thread far_side([&] {
    std::this_thread::sleep_for(milliseconds(100));
    instrument.hang_up();
  });
  EXPECT_EQ(read_data(port, 4).status, 1117);
  far_side.join();
  // The status of the ended reader stays with the connection: later peeks and reads return the
  // same 1117 until the port is released.
  int32_t present = -1;
  EXPECT_EQ(SPORT_PEEK_DATA(&port, &present, nullptr), 1117);
  EXPECT_EQ(SPORT_PEEK_LINE(&port, &present, nullptr), 1117);
  EXPECT_EQ(read_line(port, 4).status, 1117);
  // Cancelling stops the reader but cannot purge a dead line; releasing
  // closes it.
  EXPECT_EQ(SPORT_CANCEL_IO(&port), 1117);
  EXPECT_EQ(SPORT_RELEASE(&port), 0);
  EXPECT_EQ(SPORT_RELEASE(&port), 87);
}

// The bytes received before the hang-up are delivered together with the error, so a caller has to
// look at count even when the status is not 0.
TEST_F(SerialTransferTest, HangUpInTheMiddleOfALineKeepsWhatCame) {
  instrument.send("par");
  ASSERT_TRUE(eventually([&] { return peek_count(port) == 3; }));
  std::thread far_side([&] {
    std::this_thread::sleep_for(milliseconds(100));
    instrument.hang_up();
  });
  ReadResult line = read_line(port, 6);
  far_side.join();
  EXPECT_EQ(line.status, 1117);
  EXPECT_EQ(line.count, 3);
  EXPECT_EQ(line.buffer, "par   ");
}

TEST_F(SerialTransferTest, UnreadBytesBeyondTheRingAreNeverLost) {
  reconnect(0x10);  // keep every byte
  std::string sent(20000, ' ');
  // The step of 7 has no common factor with 26, so neighbouring bytes differ and the pattern
  // repeats only after 26 bytes; a lost or swapped byte shows in the comparison.
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>('a' + i * 7 % 26);
  EXPECT_EQ(peek_count(port), 0);
  // Sends from its own thread because the send may block while the ring and the line's queue are
  // full, and this thread is the one that empties them.
  std::thread sender([&] { instrument.send(sent); });
  // The ring fills and the rest waits in the line's queue.
  ASSERT_TRUE(eventually([&] { return peek_count(port) == 16383; }));
  std::this_thread::sleep_for(milliseconds(300));
  // The count must stand still although 3617 of the 20000 bytes have not reached the ring yet.
  EXPECT_EQ(peek_count(port), 16383);
  std::string received;
  while (received.size() < sent.size()) {
    ReadResult got = read_data(port, 4096);
    ASSERT_EQ(got.status, 0);
    // Appends only count bytes, as the rest of the buffer is padding.
    received.append(got.buffer, 0, static_cast<std::size_t>(got.count));
  }
  sender.join();
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent) << "the bytes came in another order or changed";
}

// A write that runs out of time returns 29 and sets count to the part that went out, so a caller
// can tell how much of the text is left.
TEST_F(SerialTransferTest, WriteTimeOutGivesShortWrite) {
  int32_t constant = 100;
  ASSERT_EQ(SPORT_SET_TIMEOUTS(&port, nullptr, nullptr, &constant), 0);
  std::string big(1 << 20, 'w');  // more than the line queues while nobody reads
  int32_t count = 0;
  EXPECT_EQ(SPORT_WRITE_DATA(&port, big.data(), static_cast<int32_t>(big.size()), &count), 29);
  EXPECT_GT(count, 0);
  EXPECT_LT(count, static_cast<int32_t>(big.size()));
}

// The release has to end a reader that waits for input which never comes; the port can then be
// connected again and gets a working new reader.
TEST_F(SerialTransferTest, ReleaseStopsAWaitingReader) {
  EXPECT_EQ(peek_count(port), 0);
  EXPECT_EQ(SPORT_RELEASE(&port), 0);
  EXPECT_EQ(peek_count(port), -1);
  connect(0);
  instrument.send("again");
  EXPECT_EQ(read_data(port, 5).buffer, "again");
}

TEST(SerialTransfer, TwoConnectionsAtOnce) {
  Instrument first(7), second(8);
  ASSERT_TRUE(first.ready() && second.ready());
  int32_t one = 7, two = 8, lines = 0x30 | 0x8 | 0x1;  // CR LF written; LF ends, CR dropped
  ASSERT_EQ(SPORT_CONNECT(&one, &lines), 0);
  ASSERT_EQ(SPORT_CONNECT(&two, &lines), 0);
  EXPECT_EQ(SPORT_WRITE_LINE(&one, "to one", 6, nullptr), 0);
  EXPECT_EQ(SPORT_WRITE_LINE(&two, "to two", 6, nullptr), 0);
  // The second instrument is read first, in the reverse order of the writes, so neither connection
  // may depend on the other being served.
  EXPECT_EQ(second.receive(8), "to two\r\n");
  EXPECT_EQ(first.receive(8), "to one\r\n");
  second.send("from two\r\n");
  first.send("from one\r\n");
  // The dropped carriage return counts against the buffer too.
  EXPECT_EQ(read_line(one, 12).buffer, "from one\n   ");
  // The eight letters and the dropped carriage return use up all nine bytes, so the read ends
  // before the line feed and the last byte is a blank.
  EXPECT_EQ(read_line(two, 9).buffer, "from two ");
  EXPECT_EQ(SPORT_RELEASE(&one), 0);
  EXPECT_EQ(SPORT_RELEASE(&two), 0);
}

}  // namespace
