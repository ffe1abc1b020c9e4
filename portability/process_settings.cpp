// SLEEPQQ, BEEPQQ, GETLASTERRORQQ, SETERRORMODEQQ and GETCONFIGQQ.
#include <cerrno>

#include "host/files.h"
#include "host/process.h"
#include "host/threads.h"
#include "qelvmdd/process_routines.h"

using namespace zandor;

namespace {
constexpr std::uint32_t kFailCriticalErrors = 1;  // no critical-error prompts
}

void SLEEPQQ(const int32_t* milliseconds) {
  if (*milliseconds > 0) host::sleep_ms(static_cast<unsigned>(*milliseconds));
}

// The host has no programmable tone: a terminal on standard error rings its
// bell, and the call lasts the duration either way.
void BEEPQQ(const int32_t* frequency, const int32_t* duration) {
  host::Handle error = host::standard_handle(host::StandardHandle::kError);
  if (*frequency != 0 && host::is_character_device(error)) host::file_write(error, "\a", 1);
  SLEEPQQ(duration);
}

int32_t GETLASTERRORQQ(void) { return errno; }

void SETERRORMODEQQ(const int32_t* prompt) {
  std::uint32_t mode = host::error_mode();
  host::set_error_mode(*prompt != 0 ? mode & ~kFailCriticalErrors : mode | kFailCriticalErrors);
}

int32_t GETCONFIGQQ(void) { return 0; }
