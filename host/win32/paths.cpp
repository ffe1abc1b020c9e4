// File names: full path names, the temporary directory and temporary names.
#include <windows.h>

#include <cstring>

#include "host/files.h"
#include "host/win32/last_error.h"

namespace zandor::host {

namespace {

bool copy_out(const char* text, char* path, std::size_t capacity) {
  std::size_t length = std::strlen(text);
  if (length >= capacity) {
    if (capacity > 0) path[0] = '\0';
    return fail_with(win32_error::kFileNameTooLong);
  }
  std::memcpy(path, text, length + 1);
  return succeed();
}

}  // namespace

bool full_path_name(const char* name, char* path, std::size_t capacity) {
  if (name == nullptr || *name == '\0') return fail_with(win32_error::kFileNotFound);
  char work[MAX_PATH * 4];
  DWORD length = GetFullPathNameA(name, sizeof work, work, nullptr);
  if (length == 0) return fail();
  if (length >= sizeof work) return fail_with(win32_error::kFileNameTooLong);
  return copy_out(work, path, capacity);
}

bool temp_directory(char* path, std::size_t capacity) {
  char work[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof work, work);
  if (length == 0) return fail();
  if (length >= sizeof work) return fail_with(win32_error::kFileNameTooLong);
  return copy_out(work, path, capacity);
}

// GetTempFileNameA uses the first three characters of the prefix.
bool temp_file_name(const char* directory, const char* prefix, char* path, std::size_t capacity) {
  char work[MAX_PATH];
  const char* in = directory[0] != '\0' ? directory : ".";
  if (!GetTempFileNameA(in, prefix, 0, work)) {
    if (capacity > 0) path[0] = '\0';
    // A directory that is not there is a path not found, whatever the call says.
    if (GetFileAttributesA(in) == INVALID_FILE_ATTRIBUTES) return fail_with(win32_error::kPathNotFound);
    return fail();
  }
  if (!copy_out(work, path, capacity)) {
    DeleteFileA(work);
    return false;
  }
  return true;
}

}  // namespace zandor::host
