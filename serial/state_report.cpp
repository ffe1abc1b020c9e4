// SPORT_SHOW_STATE: the settings of a port, printed on standard output.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "host/errors.h"
#include "host/files.h"
#include "host/threads.h"
#include "qelvmdd/serial_ports.h"
#include "serial/connection.h"

namespace zandor::serial {
namespace {

// Looks up a port's connection, reads its settings and timeouts from the device, formats them into
// one fixed buffer and writes that buffer to standard output in a single call. The units digit of
// the level picks how many groups of line settings appear, while the whole level decides on the
// timeouts and on the record's address and length. Both device reads come before any formatting,
// so a failure there prints nothing and returns an error code.
constexpr std::size_t kReportSize = 4096;
// The detail levels (level modulo 10): from 1 the line settings, and from
// these levels more; and the levels that add the records.
constexpr std::int32_t kFlowDetail = 2, kXonXoffDetail = 3, kCharacterDetail = 4;
// Compared with the whole level, but reached only when the units digit is at least 4: 904 prints
// the record's address and length, 900 to 903 do not.
constexpr std::int32_t kRecordLevel = 900;
// Also compared with the whole level: 10 gives the one-line form plus timeouts, 13 gives detail 3
// plus timeouts.
constexpr std::int32_t kTimeoutLevel = 10;

// The letter of each parity code, none, odd, even, mark and space.
constexpr char kParityLetters[] = "NOEMS";

char parity_letter(std::uint8_t parity) { return parity <= host::kSpaceParity ? kParityLetters[parity] : '?'; }

// The code is an index, not a number of bits: 0 is one stop bit, 1 is one and a half, 2 is two.
const char* stop_bits_text(std::uint8_t code) {
  constexpr const char* kTexts[] = {"1", "1.5", "2"};
  return code <= host::kTwoStopBits ? kTexts[code] : "?";
}

class Report {
 public:
  // The attribute counts the hidden object argument, so the format is argument 2. Text that does
  // not fit is cut, and later calls then add nothing.
  [[gnu::format(printf, 2, 3)]] void add(const char* format, ...) {
    if (length_ >= sizeof text_ - 1) return;
    va_list arguments;
    va_start(arguments, format);
    int added = std::vsnprintf(text_ + length_, sizeof text_ - length_, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length it wanted, not what it stored. With 4090 bytes held and 20 to
    // add, 4110 is cut to 4095, the place of the terminator, so the remaining size never wraps
    // below zero.
    if (added > 0) length_ = std::min(length_ + static_cast<std::size_t>(added), sizeof text_ - 1);
  }
  // One write, so that reports of two threads never mix their lines.
  void print() {
    // Made once, by the first caller, and kept from then on; if it cannot be made, the report is
    // written unlocked.
    static host::Mutex* const lock = host::mutex_create();
    if (lock != nullptr) host::mutex_lock(lock);
    host::file_write(host::standard_handle(host::StandardHandle::kOutput), text_, length_);
    if (lock != nullptr) host::mutex_unlock(lock);
  }

 private:
  char text_[kReportSize];
  std::size_t length_ = 0;
};

void add_settings(Report& report, std::int32_t level, const host::SerialSettings& s) {
  std::int32_t detail = level % 10;
  if (detail == 0) {
    report.add("  Baud/Data/Stop/Parity: %lu,%u,%s", static_cast<unsigned long>(s.baud_rate), s.byte_size,
               stop_bits_text(s.stop_bits));
    // With parity checking off the letter is N whatever the parity field holds; the longer form
    // prints both fields as they are.
    report.add(",%c\n", s.parity_check ? parity_letter(s.parity) : 'N');
    return;
  }
  report.add("  BaudRate: %lu", static_cast<unsigned long>(s.baud_rate));
  report.add("  ParityEnb: %u", s.parity_check);
  report.add("  Parity: %c", parity_letter(s.parity));
  report.add("  DataBits: %u", s.byte_size);
  report.add("  StopBits: %s\n", stop_bits_text(s.stop_bits));
  if (detail < kFlowDetail) return;
  report.add(" RTSctrl: %u", s.rts_control);
  report.add("  OutCTSFlow: %u", s.out_cts_flow);
  report.add("  OutDSRFlow: %u", s.out_dsr_flow);
  report.add("  DTRctrl: %u", s.dtr_control);
  report.add("  DSRSense: %u\n", s.dsr_sensitivity);
  if (detail < kXonXoffDetail) return;
  report.add(" OutXonOff: %u", s.out_xon_xoff);
  report.add("  InXonOff: %u", s.in_xon_xoff);
  report.add("  TXContXonOff: %u", s.tx_continue_on_xoff);
  report.add("  Binmode: %u", s.binary);
  report.add("  NullStrip: %u\n", s.null_strip);
  report.add(" XonLim: %u", s.xon_limit);
  report.add("  XoffLim: %u", s.xoff_limit);
  report.add("  XonChar: %u", s.xon_char);
  report.add("  XoffChar: %u\n", s.xoff_char);
  if (detail < kCharacterDetail) return;
  report.add(" ErrCharEnb: %u", s.error_char_replace);
  report.add("  ErrChar: %u", s.error_char);
  report.add("  EvtChar: %u", s.evt_char);
  report.add("  EofChar: %u", s.eof_char);
  report.add("  ErrAbort: %u\n", s.abort_on_error);
  if (level < kRecordLevel) return;
  // This is the address of the caller's own settings object, which lives only as long as the
  // show_state call.
  report.add(" DCBaddr: 0x%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&s)));
  report.add("  DCBlength: %u\n", s.length);
}

void add_timeouts(Report& report, const host::SerialTimeouts& t) {
  report.add(" ReadIntervalTimeout= %lu\n", static_cast<unsigned long>(t.read_interval));
  report.add(" ReadTotalTimeoutMultiplier= %lu", static_cast<unsigned long>(t.read_total_multiplier));
  report.add("  WriteTotalTimeoutMultiplier= %lu\n", static_cast<unsigned long>(t.write_total_multiplier));
  report.add(" ReadTotalTimeoutConstant= %lu", static_cast<unsigned long>(t.read_total_constant));
  report.add("  WriteTotalTimeoutConstant= %lu\n", static_cast<unsigned long>(t.write_total_constant));
}

std::uint32_t show_state(const std::int32_t* port, const std::int32_t* level_given) {
  Connection* connection;
  if (std::uint32_t found = connection_find(port, &connection); found != 0) return found;
  // A negative level is taken as the default.
  std::int32_t level = level_given != nullptr && *level_given > 0 ? *level_given : 0;
  host::SerialSettings settings;
  host::SerialTimeouts timeouts;
  // The error is fetched straight after the failing call, before another host call can replace it.
  if (!host::serial_get_state(connection->device, &settings) ||
      !host::serial_get_timeouts(connection->device, &timeouts))
    return host::last_error();
  Report report;
  report.add(" COM%u:", static_cast<unsigned>(connection->port));
  add_settings(report, level, settings);
  if (level >= kTimeoutLevel) add_timeouts(report, timeouts);
  report.print();
  return 0;
}

}  // namespace
}  // namespace zandor::serial

int32_t SPORT_SHOW_STATE(const int32_t* port, const int32_t* level) {
  return static_cast<int32_t>(zandor::serial::show_state(port, level));
}
