/*
 * Works out which file, device or standard handle a unit is to be connected to. resolve_file_name
 * picks a name by unit number, FILE=, environment variables and defaults, asks for one if the unit
 * wants that and the name is blank, and then sorts the result into devices and ordinary files,
 * whose path it completes. Asking takes the next command-line argument, or else opens two
 * temporary console units through connect, which are closed again before the answer is used. The
 * position in the command line is the one piece of state shared between calls.
 */
#include "io/units/file_names.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/directories.h"
#include "io/statement/io_error.h"
#include "io/units/connection.h"
#include "io/units/operation_codes.h"
#include "io/units/record_input.h"
#include "io/units/unit_table.h"
#include "io/units/standard_units.h"
#include "runtime/command_line.h"
#include "runtime/memory.h"

namespace zandor {

namespace {


// Names are stored in upper case, because classify_device raises only the tested name to upper
// case. It returns code and passes per_operation on to its caller.
struct DeviceName {
  const char* name;
  std::int32_t code;
  bool per_operation;
};

// Three-letter names stand for their device with any extension too ("CON.txt"
// is the console); the longer names only as they are ("LPT1.txt" and
// "CONOUT$.txt" are ordinary files).
constexpr DeviceName kDeviceNames[] = {
    {"CON", device::kConsoleOutput, true},
    {"CONOUT$", device::kConsoleOutput, false},
    {"CONIN$", device::kConsoleInput, false},
    {"ERR", device::kStandardError, false},
    {"USER", device::kWindowUnit, true},
    {"PRN", device::kCharacterDevice, false},
    {"COM2", device::kCharacterDevice, false},
    {"COM3", device::kCharacterDevice, false},
    {"COM4", device::kCharacterDevice, false},
    {"LPT1", device::kCharacterDevice, false},
    {"LPT2", device::kCharacterDevice, false},
    {"LPT3", device::kCharacterDevice, false},
    {"LPT4", device::kCharacterDevice, false},
    {"NUL", device::kNull, false},
    {"COM1", device::kSerialPort, false},
    {"AUX", device::kSerialPort, false},
    {"LINE", device::kSerialPort, false},
};

// The default files of units -4 to -1.
constexpr const char* kSpecialUnitVariables[] = {"FOR_READ", "FOR_ACCEPT", "FOR_TYPE", "FOR_PRINT"};

constexpr char kConsoleInput[] = "CONIN$";
constexpr char kConsoleOutput[] = "CONOUT$";

// Copies at most kMaxFileName bytes of a text into the name.
void set_name(ResolvedName* resolved, const char* text, std::size_t length) {
  // Longer text is cut without an error; the terminator written below relies on the name having
  // room for one byte more than kMaxFileName.
  if (length > kMaxFileName) length = kMaxFileName;
  std::memcpy(resolved->name, text, length);
  resolved->name[length] = '\0';
}
void set_name(ResolvedName* resolved, const char* text) { set_name(resolved, text, std::strlen(text)); }

// Leading blanks and trailing blanks go (the name ends at its first NUL).
void trim(char* name) {
  std::size_t start = 0, end = std::strlen(name);
  while (start < end && name[start] == ' ') ++start;
  while (end > start && name[end - 1] == ' ') --end;
  // Source and target overlap, which memmove allows. A name of blanks alone has start equal to end
  // and becomes empty.
  std::memmove(name, name + start, end - start);
  name[end - start] = '\0';
}

// The name is set along with the handle, and the device is derived from the handle asked for, so
// that check_standard_handle can fall back on the right console.
void take_standard(ResolvedName* resolved, host::StandardHandle which, const char* name) {
  set_name(resolved, name);
  resolved->standard = true;
  resolved->handle = host::standard_handle(which);
  resolved->device = which == host::StandardHandle::kInput    ? device::kConsoleInput
                     : which == host::StandardHandle::kOutput ? device::kConsoleOutput
                                                              : device::kStandardError;
}

// Without a standard handle (the process has none) the console is opened by
// name.
ConditionCode check_standard_handle(ResolvedName* resolved) {
  // The device code stays as it is; only input falls back to CONIN$, while output, the window unit
  // and standard error go to CONOUT$. The result is always kSuccess, which lets callers return it
  // directly.
  if (!host::handle_valid(resolved->handle)) {
    resolved->standard = false;
    resolved->handle = host::kInvalidHandle;
    set_name(resolved, resolved->device == device::kConsoleInput ? kConsoleInput : kConsoleOutput);
  }
  return kSuccess;
}

// The full path replaces the name when it can be made and fits.
void take_full_path(ResolvedName* resolved) {
  // The path is built in a separate buffer, so a failure leaves the name untouched.
  char full[kMaxFileName + 1];
  if (host::full_path_name(resolved->name, full, sizeof full)) set_name(resolved, full);
}

// ---- asking for a file name ----

std::atomic<std::int32_t> next_argument{1};

// The next command-line argument not yet taken, trimmed; false when none
// remain.
bool take_argument(ResolvedName* resolved) {
  const ArgumentVector& vector = arguments();
  // Counting starts at 1 because word 0 of a command line is the program itself.
  std::int32_t index = next_argument.load();
  while (index < vector.count) {
    // Two threads asking at once get different arguments. A failed exchange reloads index with the
    // current value, and the loop tests it against the count again.
    if (next_argument.compare_exchange_weak(index, index + 1)) {
      set_name(resolved, vector.words[index]);
      trim(resolved->name);
      return true;
    }
  }
  return false;
}

// A console unit outside the table, for the prompt (output) or the answer.
// It carries the compile-time bits of the unit that asks.
ConditionCode open_console_unit(const LUB& asking, bool output, LUB** made) {
  *made = nullptr;
  LUB* lub = nullptr;
  if (ConditionCode failure = allocate(1, &lub)) return failure;
  // allocate yields raw memory, so the unit is constructed in place; each way out must run the
  // destructor by hand before release.
  lub = new (lub) LUB();
  lub->unit = output ? 6 : 5;
  lub->operation = output ? op::kWrite : op::kRead;
  lub->attr1 = asking.attr1 & attr1::kUnitDefault7;
  lub->attr2 = asking.attr2 & (attr2::kStandardSemantics | attr2::kUnitDefault26 | attr2::kCompatibility |
                               attr2::kAlternativeOpenMessages);
  lub->attr3 = asking.attr3 & (attr3::kAskForFileName | attr3::kCompatibility | attr3::kUnitDefault29 |
                               attr3::kUnitDefault29Binary | attr3::kLogicalTrueIsOne);
  OpenParameters parameters;
  parameters.access = open_access::kSequential;
  parameters.form = open_form::kFormatted;
  parameters.status = open_status::kUnknown;
  const char* name = output ? kConsoleOutput : kConsoleInput;
  parameters.file = OpenText{name, static_cast<std::int32_t>(std::strlen(name))};
  if (output) parameters.carriage_control = carriage_control::kNone;
  if (ConditionCode failure = connect(parameters, *lub)) {
    // A failed connection leaves its file name in the unit, and close_connection frees it before
    // the memory goes.
    close_connection(*lub);
    lub->~LUB();
    release(lub);
    return failure;
  }
  if (output) lub->attr2 |= attr2::kNoAdvance;
  *made = lub;
  return kSuccess;
}

void close_console_unit(LUB* lub) {
  if (lub == nullptr) return;
  close_connection(*lub);
  lub->~LUB();
  release(lub);
}

// One line of the answer, read byte by byte so that nothing after it is
// taken from the input.  Only the first kMaxFileName bytes are kept.
ConditionCode read_answer(LUB& input, ResolvedName* resolved) {
  std::size_t length = 0;
  bool any = false;
  for (;;) {
    char c;
    // A read that succeeds with no bytes means the end of the input. With nothing read before it
    // this is a failure, which also keeps converse from prompting forever; otherwise the
    // unfinished line counts as the answer.
    std::size_t got = 0;
    if (!host::file_read(input.handle, &c, 1, &got)) {
      input.last_system_error = host::last_error();
      return cond::kErrorDuringRead;
    }
    if (got == 0) {
      if (!any) return cond::kEndOfFileDuringRead;
      break;
    }
    any = true;
    if (c == '\n') break;
    // Bytes beyond the limit are read and dropped, so the rest of an overlong line is not mistaken
    // for the next answer.
    if (length < kMaxFileName) resolved->name[length++] = c;
  }
  if (length > 0 && resolved->name[length - 1] == '\r') --length;  // a line that ends with CR LF
  resolved->name[length] = '\0';
  trim(resolved->name);
  return kSuccess;
}

// The prompt and its answers, repeated while the answer is blank.
ConditionCode converse(LUB& asking, LUB& output, LUB& input, ResolvedName* resolved) {
  // The text takes at most 71 characters even with the longest unit number, so length is what the
  // buffer really holds.
  char prompt[96];
  int length = std::snprintf(prompt, sizeof prompt,
                             "File name missing or blank - please enter file name\r\nUNIT %d? ", asking.unit);
  do {
    if (!host::file_write(output.handle, prompt, static_cast<std::size_t>(length))) {
      output.last_system_error = host::last_error();
      // The failure is raised here on the temporary output unit, which holds the system error and
      // is gone once the caller returns.
      raise_io_error(IoErrorKind::kNone, cond::kErrorDuringWrite, cond::kErrorDuringWrite, output);
      return cond::kErrorDuringWrite;
    }
    if (ConditionCode failure = read_answer(input, resolved)) return failure;
  } while (resolved->name[0] == '\0');
  return kSuccess;
}

// The command line first, then the console: units 6 and 5 are held while
// the prompt is shown and the answer read (so that output they hold is
// written out first), except the unit that asks, which is held already.
ConditionCode ask_for_file_name(LUB& asking, ResolvedName* resolved) {
  resolved->asked = true;
  // A blank argument is used up all the same: the question then goes to the console, and the next
  // unit that asks gets the argument after it.
  if (take_argument(resolved) && resolved->name[0] != '\0') return kSuccess;

  LUB* unit6 = nullptr;
  LUB* unit5 = nullptr;
  if (asking.unit != 6) {
    if (ConditionCode failure = begin_statement(6, op::kWrite, nullptr, &unit6)) return failure;
  }
  if (asking.unit != 5) {
    if (ConditionCode failure = begin_statement(5, op::kRead, nullptr, &unit5)) {
      // Unit 6 is already held here and must be let go before leaving.
      if (unit6 != nullptr) end_statement(*unit6);
      return failure;
    }
  }
  LUB* output = nullptr;
  LUB* input = nullptr;
  ConditionCode result = open_console_unit(asking, true, &output);
  // Each step runs only if the one before succeeded, and the clean-up below runs in every case;
  // close_console_unit accepts the null left by a unit that was not opened.
  if (result == kSuccess) result = open_console_unit(asking, false, &input);
  if (result == kSuccess) result = converse(asking, *output, *input, resolved);
  close_console_unit(input);
  close_console_unit(output);
  if (unit5 != nullptr) end_statement(*unit5);
  if (unit6 != nullptr) end_statement(*unit6);
  return result;
}

// ---- the rest of the resolution ----

// A new scratch file in DEFAULTFILE's directory, "." (with the compatibility
// attribute) or the temporary directory.
ConditionCode make_scratch_name(LUB& lub, const char* directory, ResolvedName* resolved) {
  char temporary_directory[kMaxFileName + 1] = "";
  bool compatibility = lub.attr3 & attr3::kCompatibility;
  if (directory == nullptr) {
    if (compatibility) directory = ".";
    else directory = host::temp_directory(temporary_directory, sizeof temporary_directory) ? temporary_directory : "";
  }
  // The name is written straight into resolved, replacing the placeholder "SCRATCH".
  if (!host::temp_file_name(directory, "FOR", resolved->name, sizeof resolved->name))
    return open_failure_condition(lub, host::last_error());
  resolved->temporary = true;
  // "./FOR1" becomes "FOR1"; the + 1 moves the terminator along. The ranges overlap, hence
  // memmove.
  if (compatibility && std::strncmp(resolved->name, "./", 2) == 0)
    std::memmove(resolved->name, resolved->name + 2, std::strlen(resolved->name + 2) + 1);
  return kSuccess;
}

// DEFAULTFILE=, trimmed of blanks; empty when not given or blank.
void default_directory(const OpenText& default_file, char* directory) {
  directory[0] = '\0';
  if (!default_file.given() || default_file.length <= 0) return;
  std::size_t length = static_cast<std::size_t>(default_file.length);
  // One character beyond the limit is kept on purpose, so that the length test at the join still
  // sees a directory that is too long. The buffer therefore needs kMaxFileName + 2 bytes.
  if (length > kMaxFileName + 1) length = kMaxFileName + 1;  // longer cannot fit anyway
  std::memcpy(directory, default_file.text, length);
  directory[length] = '\0';
  trim(directory);
}

}  // namespace

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (upper_case(*a) != upper_case(*b)) return false;
  // The loop stops at the end of the shorter text, so the two are equal only if both ended there.
  return *a == *b;
}

bool same_device_name(const char* a, const char* b) {
  if (equal_ignoring_case(a, b)) return true;
  // CON and CONOUT$ both stand for console output; CONIN$ matches neither of them.
  return (equal_ignoring_case(a, "CON") && equal_ignoring_case(b, kConsoleOutput)) ||
         (equal_ignoring_case(a, kConsoleOutput) && equal_ignoring_case(b, "CON"));
}

std::int32_t classify_device(char* name, bool* per_operation) {
  *per_operation = false;
  for (const DeviceName& entry : kDeviceNames) {
    std::size_t length = std::strlen(entry.name);
    std::size_t i = 0;
    while (i < length && upper_case(name[i]) == entry.name[i]) ++i;
    // A matching start is not enough: "CONOUT$" also starts with "CON", but the next character is
    // neither the end nor a dot, so the search goes on to its own entry.
    if (i != length) continue;
    bool with_extension = length == 3 && name[3] == '.';
    if (name[length] != '\0' && !with_extension) continue;
    // The caller's name is changed: "con.txt" is cut to "con".
    name[length] = '\0';
    // AUX and LINE become COM1 as well. Five bytes are written with the terminator, one more than
    // "AUX" takes up, so the name's buffer must have that room.
    if (entry.code == device::kSerialPort) std::memcpy(name, "COM1", 5);
    *per_operation = entry.per_operation;
    return entry.code;
  }
  return device::kFile;
}

ConditionCode resolve_file_name(LUB& lub, std::int32_t status, const OpenText& file,
                                const OpenText& default_file, ResolvedName* resolved) {
  *resolved = ResolvedName{};
  bool reconnecting = lub.attr1 & attr1::kConnected;
  bool ask = lub.attr3 & attr3::kAskForFileName;
  // Only a new connection gets a scratch file; a connected unit goes through the ordinary choice
  // below.
  bool scratch = status == open_status::kScratch && !reconnecting;
  std::int32_t unit = lub.unit;
  bool special = unit >= -4 && unit <= -1;

  if (scratch) {
    // A placeholder that is neither blank nor a device name, so it causes no question and is
    // sorted as a file; FILE= is not looked at.
    set_name(resolved, "SCRATCH");
  } else if (special && !(ask && !(lub.attr1 & attr1::kUnitDefault7))) {
    // Unit -4 gives index 0 and unit -1 index 3, which requires standard_unit::kRead to be -4.
    // FILE= has no effect in this branch.
    if (const char* value = host::env_get(kSpecialUnitVariables[unit - standard_unit::kRead])) set_name(resolved, value);
    else if (reads_standard_input(unit)) take_standard(resolved, host::StandardHandle::kInput, kConsoleInput);
    else take_standard(resolved, host::StandardHandle::kOutput, kConsoleOutput);
  } else if (file.given()) {
    set_name(resolved, file.text, file.length > 0 ? static_cast<std::size_t>(file.length) : 0);
  } else {
    char variable[24];
    // Unit 7 looks for FORT7 and, if nothing else applies, ends as "fort.7". The order matters: a
    // unit that asks gets an empty name before the current name of a connected unit is considered.
    std::snprintf(variable, sizeof variable, "FORT%d", unit);
    if (const char* value = host::env_get(variable)) set_name(resolved, value);
    else if (unit == standard_unit::kError) take_standard(resolved, host::StandardHandle::kError, kConsoleOutput);
    else if (reads_standard_input(unit)) take_standard(resolved, host::StandardHandle::kInput, kConsoleInput);
    else if (writes_standard_output(unit)) take_standard(resolved, host::StandardHandle::kOutput, kConsoleOutput);
    else if (ask) set_name(resolved, "");
    else if (reconnecting && lub.file_name != nullptr) set_name(resolved, lub.file_name);
    else std::snprintf(resolved->name, sizeof resolved->name, "fort.%d", unit);
  }
  // A standard handle has its device set already and skips trimming, asking and DEFAULTFILE=.
  if (resolved->standard) return check_standard_handle(resolved);

  trim(resolved->name);
  // This also catches a FILE= or variable value made of blanks, which trim has just emptied.
  if (resolved->name[0] == '\0' && ask) {
    if (ConditionCode failure = ask_for_file_name(lub, resolved)) return failure;
  }

  char directory[kMaxFileName + 2];
  default_directory(default_file, directory);
  bool has_default = directory[0] != '\0';
  // This must come before the directory is added, since a device is recognised only by its bare
  // name; it may also shorten the name.
  resolved->device = classify_device(resolved->name, &resolved->console_per_operation);
  switch (resolved->device) {
    case device::kConsoleOutput:
    case device::kWindowUnit: resolved->handle = host::standard_handle(host::StandardHandle::kOutput); break;
    case device::kConsoleInput: resolved->handle = host::standard_handle(host::StandardHandle::kInput); break;
    case device::kStandardError: resolved->handle = host::standard_handle(host::StandardHandle::kError); break;
    case device::kFile:
      if (scratch) {
        if (ConditionCode failure = make_scratch_name(lub, has_default ? directory : nullptr, resolved))
          return failure;
        // Done here because a scratch name may be relative, and a full path still names the file
        // after the current directory changes.
        if (!has_default) take_full_path(resolved);
      } else if (has_default) {
        std::size_t length = std::strlen(directory);
        bool separator = host::is_path_separator(directory[length - 1]);
        std::size_t name_length = std::strlen(resolved->name);
        // The separator is counted only when the directory lacks one: 10 characters of directory
        // and 5 of name need 16. joined has one more byte for the terminator.
        if (length + (separator ? 0 : 1) + name_length > kMaxFileName) return cond::kFileNameError;
        char joined[kMaxFileName + 1];
        std::memcpy(joined, directory, length);
        if (!separator) joined[length++] = host::kPathSeparator;
        std::memcpy(joined + length, resolved->name, name_length + 1);
        set_name(resolved, joined);
      } else if (!(lub.attr3 & attr3::kCompatibility)) {
        take_full_path(resolved);
      }
      return kSuccess;
    default: return kSuccess;  // a device opened by name
  }
  // Reached only by the console and standard-error devices, which take over the process's own
  // handle; the other cases have returned.
  resolved->standard = true;
  return check_standard_handle(resolved);
}

}  // namespace zandor
