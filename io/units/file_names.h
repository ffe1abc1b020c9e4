// The name a connection opens: FILE=, the variables FORT<n>, FOR_READ,
// FOR_ACCEPT, FOR_TYPE and FOR_PRINT, the standard handles, the default
// "fort.<n>", DEFAULTFILE=, scratch names and a name asked for on the
// command line or the console; and the table of device names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"
#include "host/host.h"
#include "io/units/lub.h"
#include "io/units/open_keywords.h"

namespace zandor {

constexpr std::size_t kMaxFileName = 256;

namespace device {
// "USER", the window-unit name: this library has no window units and
// connects it as "CON".
constexpr std::int32_t kWindowUnit = -6;
}  // namespace device

struct ResolvedName {
  char name[kMaxFileName + 1] = {};
  std::int32_t device = device::kFile;
  bool console_per_operation = false;  // "CON": the handle follows each statement
  bool standard = false;               // a standard handle was taken: nothing is opened
  host::Handle handle = host::kInvalidHandle;
  bool temporary = false;  // a new scratch file, made (empty) by the resolution
  bool asked = false;      // taken from the command line or typed in
};

// Settles the name that the unit opens with the given STATUS, FILE= and
// DEFAULTFILE=.  A unit that is connected (re-OPEN) resolves the name without
// making a scratch file and keeps its previous name when nothing else names
// one.  The LUB is only read, except that a failure leaves its system error.
ConditionCode resolve_file_name(LUB& lub, std::int32_t status, const OpenText& file,
                                const OpenText& default_file, ResolvedName* resolved);

// Looks a name up in the device table (case-insensitive).  A device name
// loses its extension in place, and the first serial port's names become
// "COM1".  Returns the device code, or device::kFile for an ordinary file.
std::int32_t classify_device(char* name, bool* per_operation);

// Whether two device names denote the same device: equal ignoring case, or
// "CON" and "CONOUT$".
bool same_device_name(const char* a, const char* b);

bool equal_ignoring_case(const char* a, const char* b);

}  // namespace zandor
