// PAUSE: prompt, run what the user types, go on at an empty line.
#include <cstring>

#include "host/host.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/record_output.h"
#include "io/units/unit_table.h"
#include "io/units/standard_units.h"
#include "qelvmdd/runtime.h"

namespace zandor {

namespace {

constexpr char kPausePrompt[] = "Fortran Pause - Enter command<CR> or <CR> to continue.\n";
constexpr char kPausePrefix[] = "Fortran Pause - ";
// Bounds both the prompt and a typed command, with the last byte of each kept for the terminating
// zero.
constexpr std::size_t kPauseBufferSize = 1024;

// A console line that a prompt or a non-advancing record left open is ended
// before the PAUSE prompt.
void end_open_console_line() {
  host::Handle output = host::standard_handle(host::StandardHandle::kOutput);
  for (std::int32_t unit : kConsoleUnits) {
    LUB* lub = nullptr;
    // A unit whose statement cannot begin is passed over, so that it does not keep PAUSE from
    // prompting.
    if (begin_statement(unit, op::kPause, nullptr, &lub) != kSuccess) continue;
    FileShare* share = lub->file_share;
    // Only a unit connected to the standard output handle counts, since a line left open elsewhere
    // does not disturb the prompt.
    bool owes_line = (lub->attr1 & attr1::kConnected) && lub->handle == output && share != nullptr &&
                     (share->line_open_after_cr || share->line_open_without_cr);
    if (owes_line) {
      write_bytes(lub, "\n", 1);
      share->line_open_after_cr = share->line_open_without_cr = false;
    }
    end_statement(*lub);
    // The units that pass the test share one handle, so one newline is enough; a second would
    // print an empty line.
    if (owes_line) return;
  }
}

// Empty text gives false. Digits alone get the prefix, so 12 prompts as "Fortran Pause - 12",
// while other text is shown as it stands.
bool all_digits(const char* text, std::size_t length) {
  if (length == 0) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

}  // namespace zandor

using namespace zandor;

void for_pause(const char* text, qelvmdd_charlen length) {
  end_open_console_line();
  char prompt[kPauseBufferSize] = {};
  std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
  std::size_t room = sizeof prompt - 1;
  if (size == 0) {
    std::memcpy(prompt, kPausePrompt, sizeof kPausePrompt - 1);
  } else {
    std::size_t used = 0;
    if (all_digits(text, size)) {
      std::memcpy(prompt, kPausePrefix, sizeof kPausePrefix - 1);
      used = sizeof kPausePrefix - 1;
    }
    // Keeps space for the newline and the terminating zero: room is 1023, so at most 1022
    // characters are taken, or 1006 after the 16-character prefix.
    std::size_t take = size < room - used - 1 ? size : room - used - 1;
    std::memcpy(prompt + used, text, take);
    prompt[used + take] = '\n';
  }
  std::size_t prompt_length = std::strlen(prompt);
  host::Handle output = host::standard_handle(host::StandardHandle::kOutput);
  host::Handle input = host::standard_handle(host::StandardHandle::kInput);
  host::file_write(output, prompt, prompt_length);
  for (;;) {
    char typed[kPauseBufferSize] = {};
    std::size_t got = 0;
    // Reading one byte less than the buffer holds leaves a place for the zero stored at
    // typed[got].
    if (!host::file_read(input, typed, sizeof typed - 1, &got) || got == 0) return;  // no more input
    if (typed[0] == '\r' || typed[0] == '\n') return;
    typed[got] = '\0';
    host::run_user_command(typed);
    host::file_write(output, prompt, prompt_length);
  }
}
