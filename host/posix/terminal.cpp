// Keys from standard input without echo or line buffering.
#include "host/terminal.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/posix/last_error.h"

namespace zandor::host {

namespace {

struct KeySequence {
  const char* escape;  // after the ESC
  unsigned char prefix;
  unsigned char scan_code;
};

constexpr KeySequence kExtendedKeys[] = {
    {"[A", 0xE0, 72},  {"[B", 0xE0, 80},  {"[C", 0xE0, 77},   {"[D", 0xE0, 75},   {"[H", 0xE0, 71},
    {"[F", 0xE0, 79},  {"OH", 0xE0, 71},  {"OF", 0xE0, 79},   {"[1~", 0xE0, 71},  {"[4~", 0xE0, 79},
    {"[2~", 0xE0, 82}, {"[3~", 0xE0, 83}, {"[5~", 0xE0, 73},  {"[6~", 0xE0, 81},  {"OP", 0, 59},
    {"OQ", 0, 60},     {"OR", 0, 61},     {"OS", 0, 62},      {"[15~", 0, 63},    {"[17~", 0, 64},
    {"[18~", 0, 65},   {"[19~", 0, 66},   {"[20~", 0, 67},    {"[21~", 0, 68},    {"[23~", 0xE0, 133},
    {"[24~", 0xE0, 134},
};

constexpr std::size_t kLongestKey = 8;

// Bytes of a key read but not yet given.
pthread_mutex_t key_mutex = PTHREAD_MUTEX_INITIALIZER;
unsigned char pending[kLongestKey];
std::size_t pending_count = 0, pending_next = 0;

// The terminal's settings while it is switched, for the signal handlers.
termios saved_settings;
volatile sig_atomic_t switched = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
struct sigaction previous_actions[sizeof kEndingSignals / sizeof kEndingSignals[0]];

void restore_and_reraise(int signal_number) {
  if (switched) tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
  switched = 0;
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
    if (kEndingSignals[i] == signal_number) sigaction(signal_number, &previous_actions[i], nullptr);
  raise(signal_number);
}

// Non-canonical, no echo, for the life of the object (a terminal only).
class RawTerminal {
 public:
  RawTerminal() {
    if (tcgetattr(STDIN_FILENO, &saved_settings) != 0) return;
    struct sigaction action {};
    action.sa_handler = restore_and_reraise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
      sigaction(kEndingSignals[i], &action, &previous_actions[i]);
    termios raw = saved_settings;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    switched = 1;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    if (!active_) restore();
  }
  ~RawTerminal() {
    if (active_) restore();
  }
  bool active() const { return active_; }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  void restore() {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    switched = 0;
    for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
      sigaction(kEndingSignals[i], &previous_actions[i], nullptr);
  }
  bool active_ = false;
};

// Waits up to `milliseconds` for input; false when none comes.
bool input_within(int milliseconds) {
  pollfd wanted{STDIN_FILENO, POLLIN, 0};
  int ready = 0;
  do ready = poll(&wanted, 1, milliseconds);
  while (ready < 0 && errno == EINTR);
  return ready > 0;
}

bool read_byte(unsigned char* byte) {
  for (;;) {
    ssize_t got = read(STDIN_FILENO, byte, 1);
    if (got == 1) return true;
    if (got == 0) {
      set_last_error(0);
      return false;
    }
    if (errno != EINTR) return fail();
  }
}

// Reads one key into `pending`: a plain byte, or an escape sequence turned
// into its two bytes.
bool read_whole_key() {
  unsigned char first = 0;
  if (!read_byte(&first)) return false;
  pending[0] = first;
  pending_count = 1;
  pending_next = 0;
  if (first != 0x1B) return true;
  // The rest of an escape sequence follows at once; a lone ESC does not.
  char sequence[kLongestKey] = {};
  std::size_t length = 0;
  while (length + 1 < kLongestKey && input_within(50)) {
    unsigned char next = 0;
    if (!read_byte(&next)) break;
    sequence[length++] = static_cast<char>(next);
    for (const KeySequence& key : kExtendedKeys) {
      if (std::strcmp(key.escape, sequence) == 0) {
        pending[0] = key.prefix;
        pending[1] = key.scan_code;
        pending_count = 2;
        return true;
      }
    }
    bool finished = length > 1 && (next == '~' || (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z'));
    if (finished || (length == 1 && next != '[' && next != 'O')) break;
  }
  std::memcpy(pending + 1, sequence, length);
  pending_count = 1 + length;
  return true;
}

}  // namespace

bool read_key(unsigned char* byte) {
  pthread_mutex_lock(&key_mutex);
  bool got = true;
  if (pending_next == pending_count) {
    if (isatty(STDIN_FILENO)) {
      RawTerminal raw;
      got = read_whole_key();
    } else {
      got = read_byte(&pending[0]);
      pending_count = got ? 1 : 0;
      pending_next = 0;
    }
  }
  if (got) *byte = pending[pending_next++];
  pthread_mutex_unlock(&key_mutex);
  return got;
}

bool key_waiting() {
  pthread_mutex_lock(&key_mutex);
  bool waiting = pending_next < pending_count;
  if (!waiting) {
    // On a terminal, bytes typed before the line is ended count too.
    RawTerminal raw;
    waiting = input_within(0);
  }
  pthread_mutex_unlock(&key_mutex);
  return waiting;
}

}  // namespace zandor::host
