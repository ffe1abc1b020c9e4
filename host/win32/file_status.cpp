// File attributes, sizes and times, and renaming, with the system's calls.
#include "host/file_status.h"

#include <windows.h>

#include "host/win32/last_error.h"

namespace zandor::host {

namespace {

constexpr std::int64_t kEpochSeconds = 11644473600LL;

std::int64_t unix_seconds(const FILETIME& time) {
  std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return ticks / 10000000 - kEpochSeconds;
}

// The inverse of unix_seconds for whole seconds: 0 becomes 116444736000000000 ticks, split into
// two 32-bit halves. A fraction dropped by unix_seconds does not come back.
FILETIME file_time(std::int64_t seconds) {
  std::uint64_t ticks = static_cast<std::uint64_t>(seconds + kEpochSeconds) * 10000000ULL;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// What set_file_attributes may change. The directory and volume label bits are reported by
// file_status but never set.
constexpr std::uint32_t kSettable =
    file_attribute::kReadOnly | file_attribute::kHidden | file_attribute::kSystem | file_attribute::kArchive;

}  // namespace

bool file_status(const char* path, FileStatus* status) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return fail();
  status->attributes = data.dwFileAttributes & (kSettable | file_attribute::kDirectory | file_attribute::kVolumeLabel);
  status->size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  status->creation_time = unix_seconds(data.ftCreationTime);
  status->last_access_time = unix_seconds(data.ftLastAccessTime);
  status->last_write_time = unix_seconds(data.ftLastWriteTime);
  return succeed();
}

bool set_file_times(const char* path, std::int64_t last_access_time, std::int64_t last_write_time) {
  // Asks only for the right to write attributes, not data; backup semantics let directories be
  // opened as well.
  HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail();
  FILETIME access = file_time(last_access_time), write = file_time(last_write_time);
  // The null leaves the creation time unchanged.
  bool set = SetFileTime(file, nullptr, &access, &write);
  // Saved before CloseHandle, which could replace it. The value matters only when SetFileTime
  // failed.
  DWORD error = GetLastError();
  CloseHandle(file);
  return set ? succeed() : fail_with(error);
}

bool set_file_attributes(const char* path, std::uint32_t attributes) {
  DWORD bits = attributes & kSettable;
  // With no settable bit left, FILE_ATTRIBUTE_NORMAL stands for "none" and clears the others.
  // Passing only kDirectory, for example, leaves 0 after the mask and so ends here.
  return SetFileAttributesA(path, bits != 0 ? bits : FILE_ATTRIBUTE_NORMAL) ? succeed() : fail();
}

// Does not replace: the call fails when `new_path` already exists.
bool file_move(const char* old_path, const char* new_path) {
  return MoveFileA(old_path, new_path) ? succeed() : fail();
}

}  // namespace zandor::host
