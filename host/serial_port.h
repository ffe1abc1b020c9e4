// Serial ports (COM1, COM2, ...) in the terms of the Win32 communications
// interface: a port is opened by number, its line settings are a
// device-control block (DCB), its time-outs a COMMTIMEOUTS record, and reads
// and writes are overlapped transfers that the caller waits for and that
// PurgeComm can abort from another thread.  Every call that fails leaves a
// Win32 error number in last_error() (host/errors.h) and returns false.
//
// Host choices recorded here (POSIX):
// - Port n is the device named by the environment variable FOR_COM<n> when
//   it is set, else /dev/ttyS(n-1).  Port 0, or a device that is not there,
//   fails with 2 (not found); a device that is not a terminal with 20.
// - Use is exclusive: the terminal is put in exclusive mode (TIOCEXCL) and an
//   advisory lock (flock) is held on it, so that a second open of the same
//   device, through this library or any program that honours the lock, fails
//   with 5 (access denied), as a COM port in use does.  The lock also covers
//   the superuser, whom TIOCEXCL does not stop.
// - Opening puts the line in raw (binary) mode: no echo, no line editing, no
//   translation of input or output, 8 data bits, no parity; the device keeps
//   its speed and stop bits.  Nothing is read until a read is asked for.
// - The settings record is kept as a shadow beside the descriptor.  termios
//   carries what it can: speed, data bits, parity (mark and space through
//   CMSPAR), stop bits (1.5 is CSTOPB with 5 data bits, as on a UART),
//   parity checking (INPCK), XON/XOFF flow in both directions with its two
//   characters, and CTS/RTS hardware flow (CRTSCTS).  The other fields (DTR
//   and RTS control modes, DSR sensitivity, error and event characters,
//   limits, null stripping, abort on error) are kept and answered from the
//   shadow only.  get_state answers the shadow, so that a device which does
//   not keep a setting (a pseudo-terminal has no parity and always 8 data
//   bits) still reports what the program set.  Speeds outside the termios
//   table fail with 87.
// - Time-outs follow the Win32 rules, reproduced with poll: a read ends when
//   its buffer is full, when the total time (multiplier times the bytes asked
//   for, plus the constant) runs out, or when the interval between two bytes
//   is exceeded after the first byte; zero for all three waits until the
//   buffer is full; the interval kMaxTimeout with both totals 0 returns at
//   once with what is there; the interval and multiplier kMaxTimeout with a
//   constant below it wait up to the constant for the first byte only.  A
//   write ends when everything is written or its total time runs out, with
//   success and the count written.
// - Aborts: each direction has a wake-up pipe that the transfer polls beside
//   the descriptor; purging with an abort flag counts the abort and writes
//   to the pipe, so that a transfer in progress ends with 995 (operation
//   aborted).  A transfer started after the purge is not affected.
// - A hung-up line (poll's POLLHUP, a read of 0, EIO) fails with 1117 (I/O
//   device error).
// - Special functions: SETXOFF and SETXON are tcflow's TCOOFF and TCOON,
//   SETRTS, CLRRTS, SETDTR and CLRDTR are TIOCMBIS and TIOCMBIC, SETBREAK and
//   CLRBREAK are TIOCSBRK and TIOCCBRK.  A device that refuses a modem-line
//   call (a pseudo-terminal has no modem lines) returns its error (50, not
//   supported); RESETDEV is not supported either.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/files.h"

namespace zandor::host {

struct SerialPort;  // opaque: an open port with its shadow settings and time-outs

// The device-control block: one byte per flag of the Win32 record.
struct SerialSettings {
  std::uint32_t length = 0;  // DCBlength: the size of the Win32 record, 28
  std::uint32_t baud_rate = 0;
  std::uint8_t binary = 0;               // fBinary: always 1
  std::uint8_t parity_check = 0;         // fParity
  std::uint8_t out_cts_flow = 0;         // fOutxCtsFlow
  std::uint8_t out_dsr_flow = 0;         // fOutxDsrFlow
  std::uint8_t dtr_control = 0;          // fDtrControl: 0 disable, 1 enable, 2 handshake
  std::uint8_t dsr_sensitivity = 0;      // fDsrSensitivity
  std::uint8_t tx_continue_on_xoff = 0;  // fTXContinueOnXoff
  std::uint8_t out_xon_xoff = 0;         // fOutX
  std::uint8_t in_xon_xoff = 0;          // fInX
  std::uint8_t error_char_replace = 0;   // fErrorChar
  std::uint8_t null_strip = 0;           // fNull
  std::uint8_t rts_control = 0;          // fRtsControl: 0 disable, 1 enable, 2 handshake, 3 toggle
  std::uint8_t abort_on_error = 0;       // fAbortOnError
  std::uint16_t xon_limit = 0;
  std::uint16_t xoff_limit = 0;
  std::uint8_t byte_size = 0;  // data bits, 5 to 8
  std::uint8_t parity = 0;     // kNoParity ... kSpaceParity
  std::uint8_t stop_bits = 0;  // kOneStopBit, kOne5StopBits, kTwoStopBits
  std::uint8_t xon_char = 0;
  std::uint8_t xoff_char = 0;
  std::uint8_t error_char = 0;
  std::uint8_t eof_char = 0;
  std::uint8_t evt_char = 0;
};
constexpr std::uint32_t kSerialSettingsLength = 28;

constexpr std::uint8_t kNoParity = 0;
constexpr std::uint8_t kOddParity = 1;
constexpr std::uint8_t kEvenParity = 2;
constexpr std::uint8_t kMarkParity = 3;
constexpr std::uint8_t kSpaceParity = 4;

constexpr std::uint8_t kOneStopBit = 0;
constexpr std::uint8_t kOne5StopBits = 1;
constexpr std::uint8_t kTwoStopBits = 2;

constexpr std::uint8_t kRtsControlHandshake = 2;

// COMMTIMEOUTS, in milliseconds.
struct SerialTimeouts {
  std::uint32_t read_interval = 0;
  std::uint32_t read_total_multiplier = 0;
  std::uint32_t read_total_constant = 0;
  std::uint32_t write_total_multiplier = 0;
  std::uint32_t write_total_constant = 0;
};
constexpr std::uint32_t kMaxTimeout = 0xFFFFFFFF;  // MAXDWORD

// EscapeCommFunction's functions.
enum SerialFunction : std::uint32_t {
  kSetXoff = 1,
  kSetXon = 2,
  kSetRts = 3,
  kClearRts = 4,
  kSetDtr = 5,
  kClearDtr = 6,
  kResetDevice = 7,
  kSetBreak = 8,
  kClearBreak = 9,
};

// PurgeComm's flags.
constexpr std::uint32_t kPurgeTxAbort = 0x1;
constexpr std::uint32_t kPurgeRxAbort = 0x2;
constexpr std::uint32_t kPurgeTxClear = 0x4;
constexpr std::uint32_t kPurgeRxClear = 0x8;
constexpr std::uint32_t kPurgeAll = 0xF;

// Opens port `number` for reading and writing, for this process alone.
bool serial_open(std::uint32_t number, SerialPort** port);
// Closes the device and frees the port, whatever the close returns; false
// with the error when closing the device failed.
bool serial_close(SerialPort* port);
// The descriptor of the port (the Win32 handle).
Handle serial_handle(const SerialPort* port);

// GetCommState and SetCommState.  A record with out-of-range values (data
// bits outside 5 to 8, an unknown parity or stop-bits code, 5 data bits with
// 2 stop bits, 1.5 stop bits with more than 5, equal XON and XOFF
// characters, a speed that is 0 or not in the table) fails with 87 and
// changes nothing.
bool serial_get_state(const SerialPort* port, SerialSettings* settings);
bool serial_set_state(SerialPort* port, const SerialSettings& settings);

// GetCommTimeouts and SetCommTimeouts.  New time-outs apply to transfers
// started afterwards.
bool serial_get_timeouts(const SerialPort* port, SerialTimeouts* timeouts);
bool serial_set_timeouts(SerialPort* port, const SerialTimeouts& timeouts);

// EscapeCommFunction; an unknown function fails with 87.
bool serial_escape(SerialPort* port, std::uint32_t function);
// PurgeComm: the abort flags end transfers in progress, the clear flags
// discard the device's queues (tcflush).  Flags outside kPurgeAll fail with
// 87.  May be called from any thread while another transfers.
bool serial_purge(SerialPort* port, std::uint32_t flags);

// ReadFile and GetOverlappedResult together: reads up to `size` bytes by the
// read time-outs; *got is the count read (0 when time ran out first).
// One thread reads a port at a time.
bool serial_read(SerialPort* port, void* data, std::size_t size, std::size_t* got);
// WriteFile and GetOverlappedResult together: writes `size` bytes by the
// write time-outs; *written is the count written, also on failure.  One
// thread writes a port at a time, and may while another reads.
bool serial_write(SerialPort* port, const void* data, std::size_t size, std::size_t* written);

}  // namespace zandor::host
