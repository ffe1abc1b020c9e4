// Serial ports on terminals: termios for the settings, poll with a wake-up
// pipe per direction for time-outs and aborts, ioctl for the modem lines and
// the break (the choices are listed in host/serial_port.h).
#include "host/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "host/posix/last_error.h"

namespace zandor::host {

namespace {

// One direction's abort: purging counts it and writes a byte to the pipe
// that a transfer in progress polls; the transfer compares the count with
// the one it started with, so a byte left from an earlier purge is ignored.
struct AbortSignal {
  // -1 marks an end that is not open, so close_ends can run on a port whose opening stopped half
  // way.
  int pipe_ends[2] = {-1, -1};
  std::atomic<std::uint32_t> count{0};

  // Neither end blocks: raise must not hang on a full pipe, and the emptying loop in raised_since
  // relies on read failing once nothing is left.
  bool open() { return pipe2(pipe_ends, O_NONBLOCK | O_CLOEXEC) == 0; }
  void close_ends() {
    for (int& end : pipe_ends)
      if (end >= 0) close(end), end = -1;
  }
  void raise() {
    // The count goes up before the byte is written. A transfer woken by the byte would otherwise
    // find the old count, swallow the byte and go back to waiting.
    count.fetch_add(1);
    const char byte = 1;
    // A full pipe already wakes the transfer.
    while (write(pipe_ends[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  // After the pipe polled readable: empties it and tells whether an abort
  // came since `start`.
  bool raised_since(std::uint32_t start) {
    char bytes[64];
    while (read(pipe_ends[0], bytes, sizeof bytes) > 0) {
    }
    // Compared for inequality, so several purges since `start` count as one abort and a wrap of
    // the counter still shows as a change.
    return count.load() != start;
  }
};

}  // namespace

// An open port. serial_open allocates it and serial_close frees it together with the descriptor
// and both pipes. Each direction has its own abort signal, so a purge of one leaves a transfer in
// the other running.
struct SerialPort {
  int fd = -1;
  AbortSignal read_abort;
  AbortSignal write_abort;
  // Guards the shadow settings and the time-outs, which the reading thread
  // takes while the owner may look at them.
  mutable pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  SerialSettings settings;
  SerialTimeouts timeouts;
};

namespace {

struct SpeedPair {
  std::uint32_t baud;
  speed_t speed;
};
constexpr SpeedPair kSpeeds[] = {
    {50, B50},         {75, B75},          {110, B110},        {134, B134},         {150, B150},
    {200, B200},       {300, B300},        {600, B600},        {1200, B1200},       {1800, B1800},
    {2400, B2400},     {4800, B4800},      {9600, B9600},      {19200, B19200},     {38400, B38400},
    {57600, B57600},   {115200, B115200},  {230400, B230400},  {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600},  {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Looks for an exact match; a rate outside the table leaves `speed` unset and returns false, which
// serial_set_state reports as an invalid parameter.
bool speed_of(std::uint32_t baud, speed_t* speed) {
  for (const SpeedPair& pair : kSpeeds)
    if (pair.baud == baud) return *speed = pair.speed, true;
  return false;
}

// Returns 0 for a speed outside the table. speed_of finds no row for 0, so such settings are
// refused if they are handed back unchanged.
std::uint32_t baud_of(speed_t speed) {
  for (const SpeedPair& pair : kSpeeds)
    if (pair.speed == speed) return pair.baud;
  return 0;
}

constexpr tcflag_t kDataBits[] = {CS5, CS6, CS7, CS8};

// The monotonic clock does not jump when the wall clock is set, so deadlines built from it hold.
std::int64_t now_ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool fail(std::uint32_t error) {
  set_last_error(error);
  return false;
}

// Must directly follow the failed call, before anything else can change errno.
bool fail_errno() {
  fail_with_errno(errno);
  return false;
}

// Port 3 is the value of FOR_COM3 if that is set, else /dev/ttyS2, as the device names count from
// 0. Number 0 must be refused beforehand, since the subtraction would wrap. An empty or truncated
// path gives false.
bool device_path(std::uint32_t number, char* path, std::size_t capacity) {
  char variable[32];
  std::snprintf(variable, sizeof variable, "FOR_COM%u", number);
  const char* named = std::getenv(variable);
  int length = named ? std::snprintf(path, capacity, "%s", named)
                     : std::snprintf(path, capacity, "/dev/ttyS%u", number - 1);
  return length > 0 && static_cast<std::size_t>(length) < capacity;
}

// Raw mode: bytes pass untouched both ways.  A minimum of one byte makes a
// read with nothing there fail with EAGAIN (the descriptor does not block),
// so that a read of 0 means the line hung up.
void make_raw(termios* mode) {
  // The stop bits are the one framing setting carried over from the line as found: saved here,
  // cleared with the other flags, then put back.
  tcflag_t stop_bits = mode->c_cflag & CSTOPB;
  cfmakeraw(mode);
  mode->c_iflag &= ~(IXOFF | IXANY | INPCK);
  mode->c_cflag &= ~(CSTOPB | CRTSCTS | PARODD | CMSPAR);
  // CLOCAL makes the line ignore the carrier signal, so a device that does not raise it can still
  // be used; CREAD turns the receiver on.
  mode->c_cflag |= stop_bits | CLOCAL | CREAD;
  mode->c_cc[VMIN] = 1;
  mode->c_cc[VTIME] = 0;
}

// The shadow of a line just opened: what termios holds, and the defaults a
// Win32 serial driver reports for the rest.
SerialSettings settings_from(const termios& mode) {
  SerialSettings settings;
  settings.length = kSerialSettingsLength;
  settings.baud_rate = baud_of(cfgetospeed(&mode));
  settings.binary = 1;
  settings.dtr_control = 1;
  settings.rts_control = 1;
  settings.xon_limit = 2048;
  settings.xoff_limit = 512;
  // make_raw has already put the line at 8 bits without parity, so these two are constants, while
  // the stop bits are read back from the mode.
  settings.byte_size = 8;
  settings.parity = kNoParity;
  settings.stop_bits = (mode.c_cflag & CSTOPB) ? kTwoStopBits : kOneStopBit;
  settings.xon_char = mode.c_cc[VSTART];
  settings.xoff_char = mode.c_cc[VSTOP];
  return settings;
}

// Beyond the ranges, two stop bits are refused with 5 data bits and one and a half with more than
// 5. Equal XON and XOFF characters are refused too, as they could not be told apart. The baud rate
// is checked separately by speed_of.
bool valid(const SerialSettings& settings) {
  if (settings.byte_size < 5 || settings.byte_size > 8) return false;
  if (settings.parity > kSpaceParity || settings.stop_bits > kTwoStopBits) return false;
  if (settings.byte_size == 5 && settings.stop_bits == kTwoStopBits) return false;
  if (settings.byte_size > 5 && settings.stop_bits == kOne5StopBits) return false;
  if (settings.dtr_control > 2 || settings.rts_control > 3) return false;
  return settings.xon_char != settings.xoff_char;
}

// Changes only the speed, framing, parity and flow control of `mode`, so the caller passes the
// line's current mode to keep the rest raw. The settings must have passed valid, because the byte
// size indexes kDataBits: 8 gives entry 3, CS8.
void apply(const SerialSettings& settings, speed_t speed, termios* mode) {
  cfsetispeed(mode, speed);
  cfsetospeed(mode, speed);
  mode->c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
  mode->c_cflag |= kDataBits[settings.byte_size - 5];
  // termios has a single flag for more than one stop bit. One and a half gets here only with 5
  // data bits, so it can share the flag with two.
  if (settings.stop_bits != kOneStopBit) mode->c_cflag |= CSTOPB;
  switch (settings.parity) {
    case kOddParity: mode->c_cflag |= PARENB | PARODD; break;
    case kEvenParity: mode->c_cflag |= PARENB; break;
    // CMSPAR fixes the parity bit instead of computing it: with PARODD it is a constant 1 (mark),
    // without it a constant 0 (space).
    case kMarkParity: mode->c_cflag |= PARENB | CMSPAR | PARODD; break;
    case kSpaceParity: mode->c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  // One flag covers both directions of hardware flow control, so asking for either CTS or RTS
  // handshaking turns on both.
  if (settings.out_cts_flow || settings.rts_control == kRtsControlHandshake) mode->c_cflag |= CRTSCTS;
  mode->c_iflag &= ~(INPCK | IXON | IXOFF);
  if (settings.parity_check) mode->c_iflag |= INPCK;
  if (settings.out_xon_xoff) mode->c_iflag |= IXON;
  if (settings.in_xon_xoff) mode->c_iflag |= IXOFF;
  mode->c_cc[VSTART] = settings.xon_char;
  mode->c_cc[VSTOP] = settings.xoff_char;
}

// Copies the whole set under the lock, so a transfer keeps the time-outs it began with even if
// they are replaced meanwhile.
SerialTimeouts timeouts_of(const SerialPort* port) {
  pthread_mutex_lock(&port->lock);
  SerialTimeouts timeouts = port->timeouts;
  pthread_mutex_unlock(&port->lock);
  return timeouts;
}

constexpr std::int64_t kNoLimit = -1;

// A transfer's total time: multiplier times the bytes plus the constant, or
// no limit when both are 0.
std::int64_t total_time(std::uint32_t multiplier, std::uint32_t constant, std::size_t size) {
  // For example, multiplier 10 and constant 500 give a 100-byte transfer 1500 ms.
  if (multiplier == 0 && constant == 0) return kNoLimit;
  return static_cast<std::int64_t>(multiplier) * static_cast<std::int64_t>(size) + constant;
}

// The milliseconds left until `deadline` (kNoLimit for none), at most the
// range of poll; 0 when it has passed.
int remaining(std::int64_t deadline, std::int64_t now) {
  // poll takes a negative time-out as waiting without end, and sooner reads it the same way.
  if (deadline == kNoLimit) return -1;
  std::int64_t left = deadline - now;
  if (left <= 0) return 0;
  // A wait cut short by this cap ends as kTimedOut, and the transfer loop then works out the rest
  // anew.
  return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

int sooner(int first, int second) {
  if (first < 0) return second;
  if (second < 0) return first;
  return first < second ? first : second;
}

// How a wait ended. The transfers treat kReady and kTimedOut alike: they try the port once more,
// and only a remaining time of 0 ends the transfer.
enum class Wait { kReady, kTimedOut, kAborted, kHungUp, kFailed };

// Polls the port for `events` and the direction's abort pipe.
Wait wait_for(SerialPort* port, short events, AbortSignal& abort, std::uint32_t aborts, int timeout) {
  pollfd watched[2] = {{port->fd, events, 0}, {abort.pipe_ends[0], POLLIN, 0}};
  int ready = poll(watched, 2, timeout);
  // An interrupted poll counts as ready: the transfer finds nothing to do, recomputes its time
  // left and waits again.
  if (ready < 0) return errno == EINTR ? Wait::kReady : Wait::kFailed;
  if (ready == 0) return Wait::kTimedOut;
  // The abort is looked at before the port, so it wins when both are ready. A byte left from an
  // earlier purge is emptied here and the wait ends as kReady.
  if ((watched[1].revents & POLLIN) && abort.raised_since(aborts)) return Wait::kAborted;
  // A hang-up with data still to be read is not reported yet; the transfer takes the data first.
  if ((watched[0].revents & (POLLHUP | POLLERR)) && !(watched[0].revents & events)) return Wait::kHungUp;
  return Wait::kReady;
}

bool hung_up() {
  fail_with_errno(EIO);
  return false;
}

}  // namespace

// Opens the device, claims it, sets it raw and hands the new port to the caller, who must close it
// with serial_close. On failure `*port` stays null and what was acquired is released.
bool serial_open(std::uint32_t number, SerialPort** port) {
  *port = nullptr;
  char path[4096];
  if (number == 0) return fail(win32_error::kFileNotFound);
  if (!device_path(number, path, sizeof path)) return fail(win32_error::kFileNameTooLong);
  int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // EBUSY is what opening a terminal under exclusive mode (TIOCEXCL) gives, so it is reported as
    // a port in use.
    if (errno == EBUSY) fail_with_errno(errno, win32_error::kAccessDenied);
    else fail_with_errno(errno);
    return false;
  }
  termios mode;
  // Also the test that the path names a terminal at all: a plain file fails here.
  if (tcgetattr(fd, &mode) != 0) {
    close(fd);
    return fail(win32_error::kBadUnit);
  }
  // The lock keeps out another opener that takes it too, even one whose privileges let it past
  // TIOCEXCL. It goes away when the descriptor is closed.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    close(fd);
    fail_with_errno(error, error == EWOULDBLOCK ? win32_error::kAccessDenied : win32_error_from_errno(error));
    return false;
  }
  auto* opened = new (std::nothrow) SerialPort;
  if (opened == nullptr) {
    close(fd);
    return fail(win32_error::kNotEnoughMemory);
  }
  opened->fd = fd;
  make_raw(&mode);
  if (ioctl(fd, TIOCEXCL) != 0 || !opened->read_abort.open() || !opened->write_abort.open() ||
      tcsetattr(fd, TCSANOW, &mode) != 0) {
    // Saved first, because the calls in serial_close can overwrite errno. That function copes with
    // a pipe that was never opened.
    int error = errno;
    serial_close(opened);
    fail_with_errno(error);
    return false;
  }
  opened->settings = settings_from(mode);
  *port = opened;
  return true;
}

// Frees the port even when it returns false, so the pointer must not be used again. No transfer
// may still be running on it.
bool serial_close(SerialPort* port) {
  ioctl(port->fd, TIOCNXCL);  // the mode outlives this open on a pseudo-terminal
  port->read_abort.close_ends();
  port->write_abort.close_ends();
  // On Linux the descriptor is already released when close reports EINTR; a second close could hit
  // a descriptor another thread has just been given.
  bool closed = close(port->fd) == 0 || errno == EINTR;
  int error = errno;
  pthread_mutex_destroy(&port->lock);
  delete port;
  if (!closed) fail_with_errno(error);
  return closed;
}

// The port still owns this descriptor, and it is valid only until serial_close.
Handle serial_handle(const SerialPort* port) { return port->fd; }

bool serial_get_state(const SerialPort* port, SerialSettings* settings) {
  pthread_mutex_lock(&port->lock);
  *settings = port->settings;
  pthread_mutex_unlock(&port->lock);
  return true;
}

// The line is changed first and the shadow copy only after that succeeds, so a failure leaves
// serial_get_state reporting the earlier settings.
bool serial_set_state(SerialPort* port, const SerialSettings& settings) {
  speed_t speed;
  if (!valid(settings) || !speed_of(settings.baud_rate, &speed)) return fail(kInvalidParameter);
  termios mode;
  if (tcgetattr(port->fd, &mode) != 0) return fail_errno();
  apply(settings, speed, &mode);
  if (tcsetattr(port->fd, TCSANOW, &mode) != 0) return fail_errno();
  pthread_mutex_lock(&port->lock);
  port->settings = settings;
  // Whatever the caller passed, the shadow reports binary mode.
  port->settings.binary = 1;
  pthread_mutex_unlock(&port->lock);
  return true;
}

bool serial_get_timeouts(const SerialPort* port, SerialTimeouts* timeouts) {
  *timeouts = timeouts_of(port);
  return true;
}

// A transfer already running keeps its old time-outs; the next one picks these up.
bool serial_set_timeouts(SerialPort* port, const SerialTimeouts& timeouts) {
  pthread_mutex_lock(&port->lock);
  port->timeouts = timeouts;
  pthread_mutex_unlock(&port->lock);
  return true;
}

bool serial_escape(SerialPort* port, std::uint32_t function) {
  int result = 0;
  int lines = 0;
  switch (function) {
    case kSetXoff: result = tcflow(port->fd, TCOOFF); break;
    case kSetXon: result = tcflow(port->fd, TCOON); break;
    case kSetRts:
    case kClearRts:
      lines = TIOCM_RTS;
      // These requests set or clear just the bits named in `lines`, leaving the other modem lines
      // as they are.
      result = ioctl(port->fd, function == kSetRts ? TIOCMBIS : TIOCMBIC, &lines);
      break;
    case kSetDtr:
    case kClearDtr:
      lines = TIOCM_DTR;
      result = ioctl(port->fd, function == kSetDtr ? TIOCMBIS : TIOCMBIC, &lines);
      break;
    case kResetDevice: return fail(win32_error::kNotSupported);
    case kSetBreak: result = ioctl(port->fd, TIOCSBRK); break;
    case kClearBreak: result = ioctl(port->fd, TIOCCBRK); break;
    default: return fail(kInvalidParameter);
  }
  return result == 0 || fail_errno();
}

// Aborts are raised before the queues are flushed. A call with abort flags alone never touches the
// device, and an unknown flag fails before anything is done.
bool serial_purge(SerialPort* port, std::uint32_t flags) {
  if ((flags & ~kPurgeAll) != 0) return fail(kInvalidParameter);
  if (flags & kPurgeTxAbort) port->write_abort.raise();
  if (flags & kPurgeRxAbort) port->read_abort.raise();
  bool input = flags & kPurgeRxClear, output = flags & kPurgeTxClear;
  if (!input && !output) return true;
  return tcflush(port->fd, input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH) == 0 || fail_errno();
}

// Reads until `size` bytes have come, the total time is up or the gap between arrivals grows too
// long. Running out of time is a success with the count in `*got`, possibly 0.
bool serial_read(SerialPort* port, void* data, std::size_t size, std::size_t* got) {
  *got = 0;
  // Taken before any reading, so that only a purge made from here on aborts this read.
  const std::uint32_t aborts = port->read_abort.count.load();
  const SerialTimeouts timeouts = timeouts_of(port);
  // This combination means: return what is already there without waiting, even if that is nothing.
  const bool at_once = timeouts.read_interval == kMaxTimeout && timeouts.read_total_multiplier == 0 &&
                       timeouts.read_total_constant == 0;
  // This one means: return as soon as something arrives, or empty-handed after the constant. The
  // multiplier is only a marker here and is left out of the total.
  const bool first_byte = timeouts.read_interval == kMaxTimeout &&
                          timeouts.read_total_multiplier == kMaxTimeout &&
                          timeouts.read_total_constant != 0 && timeouts.read_total_constant != kMaxTimeout;
  const bool interval = !at_once && !first_byte && timeouts.read_interval != 0;
  const std::int64_t start = now_ms();
  const std::int64_t total = first_byte ? timeouts.read_total_constant
                                        : total_time(timeouts.read_total_multiplier,
                                                     timeouts.read_total_constant, size);
  const std::int64_t deadline = total == kNoLimit ? kNoLimit : start + total;
  std::int64_t last_arrival = start;
  auto* bytes = static_cast<unsigned char*>(data);
  while (*got < size) {
    ssize_t count = read(port->fd, bytes + *got, size - *got);
    if (count > 0) {
      *got += static_cast<std::size_t>(count);
      last_arrival = now_ms();
      if (at_once || first_byte) return true;
      continue;
    }
    // With a minimum of one byte set by make_raw, 0 means the line is gone. Bytes already read are
    // delivered first as a success.
    if (count == 0) return *got > 0 || hung_up();
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      if (*got > 0) return true;  // the failure comes again on the next read
      return fail_errno();
    }
    if (at_once) return true;
    std::int64_t now = now_ms();
    int timeout = remaining(deadline, now);
    // The gap counts only once a byte has come. With an interval of 50 ms and the last arrival 20
    // ms ago, the wait is at most 30 ms, or less if the total deadline is nearer.
    if (interval && *got > 0) timeout = sooner(timeout, remaining(last_arrival + timeouts.read_interval, now));
    if (timeout == 0) return true;
    switch (wait_for(port, POLLIN, port->read_abort, aborts, timeout)) {
      case Wait::kReady:
      case Wait::kTimedOut: break;
      case Wait::kAborted: return *got > 0 || fail(win32_error::kOperationAborted);
      case Wait::kHungUp: return *got > 0 || hung_up();
      case Wait::kFailed: return fail_errno();
    }
  }
  return true;
}

// Writes until all bytes are accepted by the device or the total time is up. There is no interval
// limit here, and `*written` holds the count on failure too.
bool serial_write(SerialPort* port, const void* data, std::size_t size, std::size_t* written) {
  *written = 0;
  const std::uint32_t aborts = port->write_abort.count.load();
  const SerialTimeouts timeouts = timeouts_of(port);
  const std::int64_t total = total_time(timeouts.write_total_multiplier, timeouts.write_total_constant, size);
  const std::int64_t deadline = total == kNoLimit ? kNoLimit : now_ms() + total;
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (*written < size) {
    ssize_t count = write(port->fd, bytes + *written, size - *written);
    if (count > 0) {
      *written += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN) return fail_errno();
    int timeout = remaining(deadline, now_ms());
    if (timeout == 0) return true;  // time ran out: success with the count written
    switch (wait_for(port, POLLOUT, port->write_abort, aborts, timeout)) {
      case Wait::kReady:
      case Wait::kTimedOut: break;
      // Unlike a read, an aborted write fails even when part of the data has gone out.
      case Wait::kAborted: return fail(win32_error::kOperationAborted);
      case Wait::kHungUp: return hung_up();
      case Wait::kFailed: return fail_errno();
    }
  }
  return true;
}

}  // namespace zandor::host
