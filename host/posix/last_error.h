// Helpers of the POSIX host layer shared between its files.
#pragma once

#include <cerrno>
#include <cstdint>

#include "host/errors.h"

namespace zandor::host {

// Win32 error number that stands for an errno value.
std::uint32_t win32_error_from_errno(int error_number);
// Records a failure of the calling thread's last host call.
void fail_with_errno(int error_number);
// The same with a Win32 number of its own for the errno (a device in use,
// EBUSY, is access denied).
void fail_with_errno(int error_number, std::uint32_t error);
// Ends a host call: a failure with the errno of the system call that
// failed, or a success that clears the last error.
inline bool fail() {
  fail_with_errno(errno);
  return false;
}
inline bool succeed() {
  set_last_error(0);
  return true;
}
// Keeps the count and vector the loader passed to the library's constructor.
void record_process_arguments(int count, char** vector);

}  // namespace zandor::host
