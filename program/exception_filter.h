// The exception filter: processor exceptions and software traps become the
// library's reports.
#pragma once

namespace zandor {

// Start-up: routes every processor exception and software exception of the
// process through the filter.  A filter result of "resume" returns to the
// program (its context mended), "pass on" reaches the handler installed
// before, and "handler" ends the program through the exit handler with the
// exit-status word.
void install_exception_handling();

}  // namespace zandor
