// STOP, ERROR STOP, PAUSE, EXIT, ABORT and the end of the main program, all
// through the library's termination entries, so that every unit is closed
// and its records are in the file before the process ends.
#include <cstdio>
#include <cstdlib>

#include "fronts/flang/flang_api.h"
#include "qelvmdd/diagnostics.h"
#include "qelvmdd/runtime.h"

namespace {

// The digits of a STOP or PAUSE code, as the library takes them.
struct Digits {
  explicit Digits(int code) { length = std::snprintf(text, sizeof text, "%d", code); }
  char text[16];
  int length;
};

constexpr int kErrorStopStatus = 1;

// A STOP that ends with `status` and shows `text` (possibly empty).
[[noreturn]] void stop(const char* text, int length, int status) {
  if (length == 0) {
    for_exit(&status);  // the library's STOP without operand would end with status 0
  } else {
    for_stop_core(text, length, 0, status, 1, 0);
  }
  std::exit(status);  // not reached
}

}  // namespace

extern "C" {

void RTNAME(StopStatement)(int code, bool is_error_stop, bool quiet) {
  // Flang passes STOP and STOP 0 alike as code 0: nothing is shown then.
  Digits digits(code);
  if (quiet || (code == 0 && !is_error_stop)) stop(nullptr, 0, code);
  stop(digits.text, digits.length, code);
}

void RTNAME(StopStatementText)(const char* text, size_t length, bool is_error_stop, bool quiet) {
  int status = is_error_stop ? kErrorStopStatus : 0;
  if (quiet) stop(nullptr, 0, status);
  stop(text, static_cast<int>(length), status);
}

void RTNAME(PauseStatement)() { for_pause(nullptr, 0); }
void RTNAME(PauseStatementInt)(int code) {
  Digits digits(code);
  for_pause(digits.text, digits.length);
}
void RTNAME(PauseStatementText)(const char* text, size_t length) {
  for_pause(text, static_cast<qelvmdd_charlen>(length));
}

void RTNAME(FailImageStatement)() { stop(nullptr, 0, kErrorStopStatus); }

void RTNAME(ProgramEndStatement)() {
  int status = for_rtl_finish_();
  std::exit(status);
}

void RTNAME(Exit)(int status) {
  for_exit(&status);
  std::exit(status);
}

// ABORT: the records written so far still reach their files.
void RTNAME(Abort)() {
  for_rtl_finish_();
  std::abort();
}

void RTNAME(ReportFatalUserError)(const char* message, const char* source, int line) {
  for_emit_diagnostic(4 << 26, "%s, file %s, line %d", message, source != nullptr ? source : "unknown", line);
  std::exit(kErrorStopStatus);
}

}  // extern "C"
