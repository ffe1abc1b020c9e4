#include "diagnostics/fatal_report.h"

#include <atomic>
#include <cstddef>

#include "diagnostics/bounded_text.h"
#include "diagnostics/message_catalog.h"
#include "diagnostics/report.h"
#include "diagnostics/traceback.h"
#include "host/host.h"
#include "runtime/command_line.h"
#include "runtime/exception_state.h"
#include "runtime/lock_record.h"

namespace zandor {

namespace {

// A report line: the label, the number, the catalog text, a file name.
constexpr std::size_t kLineSize = 1024;
// A report with its traceback.
constexpr std::size_t kReportSize = kTracebackBufferSize;

// The one buffer big enough for a traceback; a report that finds it taken
// (by another thread's fault report) goes without the traceback.
char report_buffer[kReportSize];
std::atomic<bool> report_buffer_taken{false};

std::atomic<FatalLineEnder> line_ender{nullptr};
// The status of the report under way; 0 before the first.
std::atomic<std::uint32_t> report_status{0};

// The catalog text with its inserts: "%s" (any width or precision) the text,
// d, i, u, x and their length modifiers the number, "%c" the number's
// character; anything else is copied as it stands.
void put_text(BoundedText& line, const char* text, const char* text_insert, std::int64_t number_insert) {
  for (const char* at = text; *at != '\0';) {
    if (*at != '%') {
      line.put(*at++);
      continue;
    }
    const char* start = at++;
    while (*at == '-' || *at == '.' || *at == '*' || (*at >= '0' && *at <= '9')) ++at;
    while (*at == 'l' || *at == 'h') ++at;
    switch (*at) {
      case 's': line.put(text_insert != nullptr ? text_insert : ""); break;
      case 'd':
      case 'i':
      case 'u': line.put_number(number_insert, 10); break;
      // The catalog's %lx is a 32-bit long.
      case 'x': line.put_number(static_cast<std::uint32_t>(number_insert), 16); break;
      case 'c': line.put(static_cast<char>(number_insert)); break;
      case '%': line.put('%'); break;
      default:
        while (start < at) line.put(*start++);
        continue;
    }
    ++at;
  }
}

}  // namespace

void set_fatal_line_ender(FatalLineEnder ender) { line_ender.store(ender); }

std::size_t format_fatal_line(ConditionCode code, const char* text_insert, std::int64_t number_insert,
                              char* buffer, std::size_t size) {
  BoundedText line(buffer, size);
  line.put(label_of(code));
  line.put(" (");
  line.put_number(number_of(code), 10);
  line.put("): ");
  const char* text = catalog_text(code);
  put_text(line, text != nullptr ? text : kMessageNotFound, text_insert, number_insert);
  return line.used();
}

void report_fault(ConditionCode code, const char* text_insert, std::int64_t number_insert, bool with_traceback) {
  char line[kLineSize];
  bool whole = !report_buffer_taken.exchange(true);
  char* text = whole ? report_buffer : line;
  std::size_t size = whole ? sizeof report_buffer : sizeof line;
  std::size_t length = format_fatal_line(code, text_insert, number_insert, text, size);
  // The traceback follows the report line; it starts at the faulting
  // instruction when the exception filter is reporting an exception.
  if (whole && with_traceback && !switch_on("FOR_DISABLE_STACK_TRACE")) {
    if (TracebackWriter writer = traceback_writer()) {
      ExceptionState* state = exception_state();
      length = writer(state != nullptr ? state->exception_pointers.load() : nullptr, text, length, size);
    }
  }
  if (FatalLineEnder ender = line_ender.load()) ender();
  show_message(text, length);
  if (whole) report_buffer_taken.store(false);
}

void report_fatal(ConditionCode code, const char* text_insert, std::int64_t number_insert) {
  // A fault inside the report, or in the exit handler after it, comes back
  // here: the process ends at once with the status of the first report.
  std::uint32_t earlier = 0;
  if (!report_status.compare_exchange_strong(earlier, code)) host::process_exit(earlier);
  stop_waiting_for_locks();
  report_fault(code, text_insert, number_insert, true);
  end_program(code);
}

void end_after_fault(std::uint32_t status) {
  std::uint32_t earlier = 0;
  if (!report_status.compare_exchange_strong(earlier, status)) host::process_exit(earlier);
  stop_waiting_for_locks();
  end_program(status);
}

}  // namespace zandor
