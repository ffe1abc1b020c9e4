// The process and its environment: environment variables, the command line
// and arguments, the error mode, and the end of the process.  The command
// line is the words of /proc/self/cmdline joined by blanks (Windows:
// GetCommandLineA); the error mode (SetErrorMode) is recorded only, as this
// is a console library (Windows hands it to the system as well).
#pragma once

#include <cstdint>

namespace zandor::host {

// Value of an environment variable, or null when it is not set.
const char* env_get(const char* name);

// The process command line as one text, in a heap block that the caller frees
// with std::free; null when memory runs out.
char* command_line_copy();

// The argument count and vector the process was started with, as the loader
// handed them to the library (count 0 when it did not).
void process_arguments(int* count, char*** vector);

void set_error_mode(std::uint32_t mode);
std::uint32_t error_mode();

// Ends the process at once with `status` (no further clean-up).
[[noreturn]] void process_exit(std::uint32_t status);
// Ends the process abnormally, leaving a dump where the system makes one.
[[noreturn]] void process_abort();
// Breaks into a debugger (DebugBreak); without one the process ends.
void debug_break();

}  // namespace zandor::host
