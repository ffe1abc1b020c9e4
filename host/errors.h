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

// The Win32 error numbers that the library tests for.
namespace win32_error {
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kTooManyOpenFiles = 4;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kInvalidHandle = 6;
constexpr std::uint32_t kNotEnoughMemory = 8;
constexpr std::uint32_t kInvalidDrive = 15;
constexpr std::uint32_t kNoMoreFiles = 18;
constexpr std::uint32_t kWriteProtect = 19;
constexpr std::uint32_t kBadUnit = 20;
constexpr std::uint32_t kNotReady = 21;
constexpr std::uint32_t kGeneralFailure = 31;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kNotSupported = 50;
constexpr std::uint32_t kFileExists = 80;
constexpr std::uint32_t kInvalidParameter = 87;
constexpr std::uint32_t kBrokenPipe = 109;
constexpr std::uint32_t kDiskFull = 112;
constexpr std::uint32_t kInvalidName = 123;
constexpr std::uint32_t kSeekOnDevice = 132;
constexpr std::uint32_t kBadPathName = 161;
constexpr std::uint32_t kAlreadyExists = 183;
constexpr std::uint32_t kFileNameTooLong = 206;
constexpr std::uint32_t kOperationAborted = 995;
constexpr std::uint32_t kIoPending = 997;
constexpr std::uint32_t kIoDevice = 1117;
}  // namespace win32_error

// The Win32 error a call with a bad argument leaves.
constexpr std::uint32_t kInvalidParameter = win32_error::kInvalidParameter;

// The system's text for a Win32 error number (FormatMessage), without a line
// end, NUL-terminated and cut to `size`.  False for a number the host has no
// text for.
bool system_error_text(std::uint32_t error, char* text, std::size_t size);

}  // namespace zandor::host
