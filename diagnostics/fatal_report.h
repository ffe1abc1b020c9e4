// The severe report of a fault: the path a fault handler takes to report a
// condition and end the program.  It is safe inside a signal handler: it
// allocates nothing, waits for no lock, formats into a fixed buffer without
// the C library and writes straight to standard error.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

// Reports `code` as "zandor: severe (N): text", with the traceback, and ends
// the program with the code as exit status, through the exit handler.  In the catalog text a "%s"
// insert takes `text_insert` and a numeric insert takes `number_insert`.
// From the first call on, locks held elsewhere are skipped rather than
// waited for; a fault (or a second report) while the report or the exit
// handler runs ends the process at once with the first report's status.
[[noreturn]] void report_fatal(ConditionCode code, const char* text_insert = nullptr,
                               std::int64_t number_insert = 0);

// The report of a fault that does not end the program by itself: the line
// of `code` under its class's label, then, when `with_traceback` is set and
// FOR_DISABLE_STACK_TRACE is off, the traceback from the exception the
// ExceptionState holds (or from here).  Safe inside a signal handler.
void report_fault(ConditionCode code, const char* text_insert, std::int64_t number_insert, bool with_traceback);

// Ends the program after a fault's report with `status` (not 0), through the
// exit handler, with the same guard as report_fatal.
[[noreturn]] void end_after_fault(std::uint32_t status);

// Ends an open console line before the report, without waiting: installed
// by the I/O layer, which owns the console units.
using FatalLineEnder = void (*)();
void set_fatal_line_ender(FatalLineEnder ender);

// Formats the report line of `code` into `buffer` (NUL-terminated, cut to
// `size`) as report_fatal and report_fault show it; returns its length.
std::size_t format_fatal_line(ConditionCode code, const char* text_insert, std::int64_t number_insert,
                              char* buffer, std::size_t size);

}  // namespace zandor
