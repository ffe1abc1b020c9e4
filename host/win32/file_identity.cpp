/*
 * Tells whether a path exists and whether two paths or handles lead to the same file. A path is
 * opened just long enough to read its volume serial number and file index, and a handle is asked
 * for the same pair, so identities from both routes compare. Names can also be compared as text,
 * without touching the disk. None of these routines changes the library's last error.
 */
#include "host/file_identity.h"

#include <windows.h>

#include "host/win32/last_error.h"

namespace zandor::host {

namespace {

bool identity_of(HANDLE file, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return false;
  identity->device = information.dwVolumeSerialNumber;
  identity->index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return true;
}

char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool path_exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool identity_of_path(const char* path, FileIdentity* identity) {
  // Access 0 asks for no data, so other opens seldom stand in the way; backup semantics are needed
  // to open a directory.
  HANDLE probe = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  bool known = identity_of(probe, identity);
  CloseHandle(probe);
  return known;
}

bool identity_of_handle(Handle handle, FileIdentity* identity) {
  return handle != kInvalidHandle && identity_of(native(handle), identity);
}

// The file systems of Windows do not tell case apart, and take either slash.
bool same_file_name(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // Only the letters a to z are folded: "c:/Ab" matches "C:\aB".
    char x = *a == '/' ? '\\' : folded(*a), y = *b == '/' ? '\\' : folded(*b);
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

}  // namespace zandor::host
