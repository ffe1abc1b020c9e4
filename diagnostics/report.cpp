/*
 * Builds the message for a condition, shows it and, for a severe one, normally ends the program.
 * The signal functions pack their arguments into a ReportRequest and pass it to report, which has
 * compose write the line into a bounded Message and may let the installed traceback writer append
 * to the same buffer. The severity class that compose returns then decides whether control goes
 * back to the caller or on to end_program. The installed writer is the state shared between
 * reports.
 */
#include "diagnostics/report.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "diagnostics/message_catalog.h"
#include "diagnostics/unit_message.h"
#include "host/host.h"
#include "runtime/command_line.h"
#include "runtime/exception_state.h"
#include "runtime/process_end.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

// The message and any traceback are assembled here; when it cannot be
// allocated, a smaller buffer on the stack takes the message alone.
constexpr std::size_t kWorkBufferSize = 16384;
constexpr std::size_t kFallbackBufferSize = 1024;

// Labels; classes above 1 take the entry after "warning", so that class 2
// prints "error" and class 3 "severe".  "warning" is kept for two codes of
// for_emit_diagnostic.
constexpr const char* kLabels[] = {"zandor", "zandor: info", "zandor: warning", "zandor: error",
                                   "zandor: severe"};
// Reached only through the codes listed below, since label_index skips this entry.
constexpr std::size_t kWarningLabel = 2;
constexpr ConditionCode kWarningLabelCodes[] = {cond::kEmittedWarning, cond::kEmittedTracedWarning};
// Codes whose report carries a traceback even outside the exception filter.
constexpr ConditionCode kTracedCodes[] = {cond::kEmittedTracedSuccess, cond::kEmittedTracedInfo,
                                         cond::kEmittedTracedWarning, cond::kEmittedTracedError};

// Statement prefixes of the alternative style, by style class.
constexpr const char* kStatementPrefixes[] = {
    ": (",         ": CLOSE(",      ": WRITE(",          ": ENDFILE(",         ": INQUIRE(",
    ": LOCKING(",  ": OPEN(",       ": READ(",           ": REWIND(",          ": BACKSPACE(",
    ": EOF(",      ": $DEBUG\r\n- ", ": ALLOCATE\r\n- ", ": DEALLOCATE\r\n- ", ": BEGINTHREAD\r\n- ",
    ": MATH\r\n- ", "\r\n- ",        ": QWIN\r\n- ",
};
// The prefixes of classes 0 to 10 open a parenthesis, which compose closes after the extra text.
constexpr std::int32_t kLastStatementClass = 10;
constexpr std::int32_t kMathClass = 15;
constexpr std::int32_t kPlainClass = 16;
constexpr std::int32_t kStyleClasses = sizeof kStatementPrefixes / sizeof kStatementPrefixes[0];

// Null means that reports carry no traceback. It is atomic because a report may load it while
// another thread installs a writer.
std::atomic<TracebackWriter> installed_traceback_writer{nullptr};

template <std::size_t N>
bool listed(ConditionCode code, const ConditionCode (&codes)[N]) {
  for (ConditionCode listed_code : codes)
    if (listed_code == code) return true;
  return false;
}

// Appends to a bounded buffer, cutting what does not fit.
class Message {
 public:
  // The capacity must be at least 1, as the terminator is written at once.
  Message(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) { buffer_[0] = '\0'; }
  // Passing the text through "%s" keeps percent signs in it from being read as inserts.
  void add(const char* text) { add_formatted("%s", text); }
  void add_formatted(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list arguments;
    va_start(arguments, format);
    add_v(format, arguments);
    va_end(arguments);
  }
  void add_v(const char* format, va_list arguments) {
    int written = std::vsnprintf(buffer_ + used_, capacity_ - used_, format, arguments);
    // vsnprintf returns the length the whole text would have had, so the sum is capped. With a
    // capacity of 1024, 1000 used and 50 wanted, 23 characters fit and used_ becomes 1023, the
    // place of the terminator. A negative result leaves the length as it was.
    if (written > 0) used_ = std::min(used_ + static_cast<std::size_t>(written), capacity_ - 1);
  }
  // The text, with its inserts filled when there are arguments.
  void add_text(const char* text, int count, va_list* arguments) {
    // Filling the inserts uses up the argument list, so a request with arguments can be composed
    // only once.
    if (count >= 1 && arguments != nullptr) add_v(text, *arguments);
    else add(text);
  }
  char* buffer() { return buffer_; }
  std::size_t used() const { return used_; }
  void set_used(std::size_t used) { used_ = std::min(used, capacity_ - 1); }
  std::size_t capacity() const { return capacity_; }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
};

// Classes 0 and 1 map to themselves, 2 to entry 3 and 3 to entry 4.
std::size_t label_index(std::uint32_t severity) { return severity > 1 ? severity + 1 : severity; }

void append_traceback(Message& message, ExceptionState& state) {
  TracebackWriter writer = installed_traceback_writer.load();
  if (writer == nullptr) return;
  message.set_used(writer(state.exception_pointers.load(), message.buffer(), message.used(), message.capacity()));
}

// The message line: label, number and text, or the alternative style.
// Returns the severity class.
std::uint32_t compose(const ReportRequest& request, Message& message) {
  // The cap at 3 keeps a text-mode severity within the label table.
  std::uint32_t severity = request.text_mode ? std::min<std::uint32_t>(request.severity, 3)
                                             : static_cast<std::uint32_t>(class_of(request.code));
  std::int32_t number = request.text_mode ? 0 : number_of(request.code);
  if (request.override_number) number = request.number;
  std::size_t label = label_index(severity);
  if (!request.text_mode && listed(request.code, kWarningLabelCodes)) label = kWarningLabel;

  // Declared at this level because text may point into it until the end of the function.
  char catalog_text[kMessageBufferSize];
  const char* text = request.text;
  if (text == nullptr && !request.text_mode) {
    catalog_lookup(request.code, catalog_text);
    text = catalog_text;
  }
  if (text == nullptr) text = "";

  if (!request.alternative) {
    message.add_formatted("%s (%i): ", kLabels[label], static_cast<int>(number));
    message.add_text(text, request.count, request.arguments);
    return severity;
  }
  std::int32_t style = request.style_class;
  // An unknown style gets the plain prefix, which also keeps the table index in range.
  if (style < 0 || style >= kStyleClasses) style = kPlainClass;
  message.add_formatted("\r\nrun-time error %c%i%s", style == kMathClass ? 'M' : 'F', static_cast<int>(number),
                        kStatementPrefixes[style]);
  // With class 2, number 29 and extra text "x", the line so far reads "run-time error F29:
  // WRITE(x)", and the message follows on the next line after a dash.
  if (style <= kLastStatementClass) {
    message.add(request.extra != nullptr ? request.extra : "");
    message.add(text[0] == '\0' ? ")\r\n" : ")\r\n- ");
  }
  message.add_text(text, request.count, request.arguments);
  message.add("\r\n");
  return severity;
}

}  // namespace

void set_traceback_writer(TracebackWriter writer) { installed_traceback_writer.store(writer); }
TracebackWriter traceback_writer() { return installed_traceback_writer.load(); }

// Picks the label by the same rule as compose, so that fault reports formatted elsewhere carry the
// same one.
const char* label_of(ConditionCode code) {
  if (listed(code, kWarningLabelCodes)) return kLabels[kWarningLabel];
  return kLabels[label_index(static_cast<std::uint32_t>(class_of(code)))];
}

// Composes first and acts on the class afterwards. The work buffer is released on each path before
// the function returns or ends the program.
void report(const ReportRequest& request) {
  bool stack_trace_wanted = !switch_on("FOR_DISABLE_STACK_TRACE");
  char* work = nullptr;
  char fallback[kFallbackBufferSize];
  bool have_work = allocate(kWorkBufferSize, &work, true) == kSuccess;
  Message message(have_work ? work : fallback, have_work ? kWorkBufferSize : sizeof fallback);
  redirect_standard_error();
  std::uint32_t severity = compose(request, message);

  ExceptionState* state = exception_state();
  // Set while the exception filter is reporting; it asks for a traceback whatever the class and
  // makes a severe report return.
  bool filter_report = state != nullptr && state->traceback_wanted.load() != 0;
  if (severity == static_cast<std::uint32_t>(Severity::kSevere)) {
    // The debug break takes the place of both the message and the end of the program; reports from
    // the exception filter are exempt.
    if (switch_on("FOR_GENERATE_DEBUG_EXCEPTION") && request.code != cond::kNoncontinuableException &&
        state != nullptr && !filter_report) {
      release(work);
      host::debug_break();
      return;
    }
    // The stack fallback has room for the message alone, so the traceback needs the allocated
    // buffer.
    if (stack_trace_wanted && state != nullptr && have_work) append_traceback(message, *state);
    show_message(message.buffer(), message.used());
    release(work);
    // The exception filter ends the program itself after its report, and
    // the exit handler goes on closing the other units.
    if (filter_report || request.keep_running) return;
    // Text mode has no condition code, so the severity class serves as the exit status.
    end_program(request.text_mode ? severity : request.code);
  }
  if (stack_trace_wanted && state != nullptr && have_work &&
      (filter_report || (!request.text_mode && listed(request.code, kTracedCodes))))
    append_traceback(message, *state);
  show_message(message.buffer(), message.used());
  release(work);
}

void signal_condition_v(ConditionCode code, int count, va_list arguments) {
  va_list copy;
  // A va_list parameter may have decayed to a pointer, and its address would then not be a
  // va_list*. The local copy gives a proper one and leaves the caller's list unread.
  va_copy(copy, arguments);
  ReportRequest request;
  request.code = code;
  request.count = count;
  request.arguments = &copy;
  report(request);
  va_end(copy);
}

// The count only tells whether there are inserts; the types of the arguments must match those in
// the catalog text.
void signal_condition(ConditionCode code, int count, ...) {
  va_list arguments;
  va_start(arguments, count);
  signal_condition_v(code, count, arguments);
  va_end(arguments);
}

void signal_unit_condition(ConditionCode code, std::int32_t unit, const char* file_name, const char* detail,
                           std::size_t detail_length) {
  char format[kMessageBufferSize];
  catalog_lookup(code, format);
  // Room for the detail line: blanks, two quotes, CR LF.
  constexpr std::size_t kDetailLimit = 64;
  // The detail takes 5 bytes before it, at most 64 of its own and 4 after it, 73 in all. It starts
  // on the terminator of the message, so 72 extra bytes are enough while the message length stays
  // below kUnitMessageSize.
  char text[kUnitMessageSize + kDetailLimit + 8];
  std::size_t length = fill_unit_message(format, unit, file_name, text, kUnitMessageSize);
  if (detail != nullptr && detail_length > 0) {
    if (detail_length > kDetailLimit) detail_length = kDetailLimit;
    char* at = text + length;
    std::memcpy(at, "    \"", 5);
    // Copied by length, so the detail needs no terminator of its own.
    std::memcpy(at + 5, detail, detail_length);
    std::memcpy(at + 5 + detail_length, "\"\r\n", 4);  // with its terminator
  }
  ReportRequest request;
  request.code = code;
  // The text is already filled and count stays 0, so percent signs in a file name or detail are
  // shown as they are. Label and number still come from the code.
  request.text = text;
  report(request);
}

void end_program(std::uint32_t status) {
  if (switch_on("FOR__IS_DEBUGGER_PRESENT")) host::debug_break();
  // Either dump switch selects the abort instead of the normal end.
  if (switch_on("f77_dump_flag") || switch_on("kelsa_dump_flag")) runtime::abort_process(status);
  runtime::end_process(status);
}

}  // namespace zandor
