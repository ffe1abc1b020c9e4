// The last error of the calling thread.  Each failing host call leaves a
// Win32 error number (2 file not found, 5 access denied, 32 sharing
// violation, ...) translated from errno, and keeps the errno beside it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zandor::host {

// Win32-style last error of the calling thread, and the errno behind it.
std::uint32_t last_error();
void set_last_error(std::uint32_t error);
int last_errno();

// Records the calling thread's errno as its last error: used after user
// code (a USEROPEN function) made the system call.
void capture_last_error();

// The Win32 error a call with a bad argument leaves.
constexpr std::uint32_t kInvalidParameter = 87;

// The system's text for a Win32 error number (FormatMessage), without a line
// end, NUL-terminated and cut to `size`.  False for a number the host has no
// text for.
bool system_error_text(std::uint32_t error, char* text, std::size_t size);

}  // namespace zandor::host
