// The last error of each thread, in the system's own numbering, and the
// errno value that stands for it (the portability routines report errno
// values), and the system's texts of the numbers.
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "host/win32/last_error.h"

namespace zandor::host {

namespace {

thread_local std::uint32_t thread_last_error = 0;
thread_local int thread_last_errno = 0;

// Win32 error numbers and the errno values the portability routines give
// for them; a number not listed gives EIO.
struct ErrorPair {
  std::uint32_t win32;
  int error_number;
};
constexpr ErrorPair kErrorPairs[] = {
    {win32_error::kFileNotFound, ENOENT},      {win32_error::kPathNotFound, ENOENT},
    {win32_error::kTooManyOpenFiles, EMFILE},  {win32_error::kAccessDenied, EACCES},
    {win32_error::kInvalidHandle, EBADF},      {win32_error::kNotEnoughMemory, ENOMEM},
    {win32_error::kInvalidDrive, ENOENT},      {win32_error::kWriteProtect, EROFS},
    {win32_error::kBadUnit, ENODEV},           {win32_error::kNotReady, ENXIO},
    {win32_error::kSharingViolation, EACCES},  {win32_error::kFileExists, EEXIST},
    {win32_error::kInvalidParameter, EINVAL},  {win32_error::kBrokenPipe, EPIPE},
    {win32_error::kDiskFull, ENOSPC},          {win32_error::kInvalidName, ENOENT},
    {win32_error::kSeekOnDevice, ESPIPE},      {win32_error::kBadPathName, ENOENT},
    {win32_error::kAlreadyExists, EEXIST},     {win32_error::kFileNameTooLong, ENAMETOOLONG},
};

int errno_of(std::uint32_t error) {
  if (error == 0) return 0;
  for (const ErrorPair& pair : kErrorPairs)
    if (pair.win32 == error) return pair.error_number;
  return EIO;
}

}  // namespace

std::uint32_t last_error() { return thread_last_error; }
int last_errno() { return thread_last_errno; }

void set_last_error(std::uint32_t error) {
  thread_last_error = error;
  thread_last_errno = errno_of(error);
}

bool fail_with(DWORD error) {
  set_last_error(error);
  return false;
}

bool fail() { return fail_with(GetLastError()); }

bool succeed() {
  set_last_error(0);
  return true;
}

// A USEROPEN function made the call with CreateFileA, which left its error.
void capture_last_error() { set_last_error(GetLastError()); }

// No error has no text.
bool system_error_text(std::uint32_t error, char* text, std::size_t size) {
  if (size == 0 || error == 0) return false;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text,
                                static_cast<DWORD>(size > 0xFFFF ? 0xFFFF : size), nullptr);
  if (length == 0) {
    text[0] = '\0';
    return false;
  }
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) --length;
  text[length] = '\0';
  return true;
}

}  // namespace zandor::host
