// Reporting a condition: the one routine that formats and shows a message,
// and the end of the program after a severe one.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

// What report() is asked to show.
struct ReportRequest {
  // Catalog mode: the code picks the label and the number shown, and the
  // catalog gives the text.  Text mode: `severity` (0 to 3) picks the label,
  // the number shown is 0 and `text` is the message.
  bool text_mode = false;
  ConditionCode code = kSuccess;
  std::uint32_t severity = 0;
  // Replaces the number shown.
  bool override_number = false;
  std::int32_t number = 0;
  // Text mode: the message; catalog mode: when not null, a message already
  // filled in, shown instead of the catalog's.
  const char* text = nullptr;
  // Style class (0 to 17) and the alternative "run-time error" style with
  // its extra text.
  std::int32_t style_class = 0;
  bool alternative = false;
  const char* extra = nullptr;
  // Inserts: with a count of 1 or more the text is a format filled from
  // *arguments.
  int count = 0;
  va_list* arguments = nullptr;
  // A severe condition is shown but does not end the program: the exit
  // handler reports a unit that failed to close and goes on with the rest.
  bool keep_running = false;
};

// Formats the message, shows it (log file, standard error) with a
// traceback where one is wanted, and for a severe condition ends the program
// (returning only for a report made by the exception filter).
void report(const ReportRequest& request);

// Signal: reports a catalog condition whose text inserts take the `count`
// arguments that follow (for the I/O messages: the unit number as int and
// the file name as const char*).  Returns unless the condition is severe.
void signal_condition(ConditionCode code, int count, ...);
void signal_condition_v(ConditionCode code, int count, va_list arguments);

// Signal with the inserts of an I/O message: integer inserts take the unit
// number, text inserts the file name, whatever the catalog text's order.
// `detail`, when given, is shown quoted on a line of its own after the
// message (the input text at fault).
void signal_unit_condition(ConditionCode code, std::int32_t unit, const char* file_name,
                           const char* detail = nullptr, std::size_t detail_length = 0);

// Report system error: "prefix: " and the system's text for a Win32 error
// number, on standard error.
void report_system_error(const char* prefix, std::uint32_t error);

// Shows a finished message: appended to the FOR_DIAGNOSTIC_LOG_FILE file
// when that is set, and written to standard error unless
// FOR_DISABLE_DIAGNOSTIC_DISPLAY is on.  (This is a console library: the
// message box of a graphical program never applies.)
void show_message(const char* text, std::size_t length);

// Reopens standard error on the FORT0 file, once per process, at the first
// report.
void redirect_standard_error();

// Appends a traceback of the exception (or of the caller, when null) to
// buffer[used..capacity) and returns the new used length.  The traceback
// module installs it; until then reports carry none.  exception_pointers is
// the qelvmdd_exception_pointers of the exception being reported (its
// context a ucontext_t on this host), as the exception filter stores it in
// the ExceptionState.  A writer must be safe inside a signal handler: the
// reports of faults call it there.
using TracebackWriter = std::size_t (*)(void* exception_pointers, char* buffer, std::size_t used,
                                        std::size_t capacity);
void set_traceback_writer(TracebackWriter writer);
TracebackWriter traceback_writer();

// The label a condition is reported under ("zandor: severe", ...).
const char* label_of(ConditionCode code);

// Ends the program after a severe report: the exit handler runs, then the
// process ends with `status` (or aborts when a dump is asked for).
[[noreturn]] void end_program(std::uint32_t status);

}  // namespace zandor
