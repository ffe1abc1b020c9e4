// Drives, directories and directory searches with the system's own calls;
// names written with a drive and backslashes are already host names here.
#include "host/directories.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "host/win32/last_error.h"

namespace zandor::host {

namespace {

// Drops the fraction of a second. A time the file system does not record arrives as 0 ticks and
// comes out as -11644473600.
std::int64_t unix_seconds(const FILETIME& time) {
  std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return ticks / 10000000 - 11644473600LL;
}

// The attribute bits passed on to callers; others the system sets, such as those for compressed
// files or reparse points, are masked off.
constexpr std::uint32_t kAttributes = file_attribute::kReadOnly | file_attribute::kHidden | file_attribute::kSystem |
                                      file_attribute::kVolumeLabel | file_attribute::kDirectory |
                                      file_attribute::kArchive;

void take_found(const WIN32_FIND_DATAA& data, FoundFile* found) {
  found->status.attributes = data.dwFileAttributes & kAttributes;
  found->status.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  found->status.creation_time = unix_seconds(data.ftCreationTime);
  found->status.last_access_time = unix_seconds(data.ftLastAccessTime);
  found->status.last_write_time = unix_seconds(data.ftLastWriteTime);
  std::size_t length = std::strlen(data.cFileName);
  // A name too long for the field is cut, leaving room for the terminator.
  if (length >= sizeof found->name) length = sizeof found->name - 1;
  std::memcpy(found->name, data.cFileName, length);
  found->name[length] = '\0';
}

}  // namespace

// Owns the system's search handle. find_first_file allocates it with malloc, and find_close must
// be called once to give back both the handle and the memory.
struct FileSearch {
  HANDLE find;
};

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

bool native_path_name(const char* name, char* path, std::size_t capacity) {
  std::size_t length = std::strlen(name);
  if (length >= capacity) return fail_with(win32_error::kFileNameTooLong);
  // Copies the terminator too, which is why a name of exactly `capacity` characters is refused
  // above. memmove lets `name` and `path` be the same buffer.
  std::memmove(path, name, length + 1);
  return succeed();
}

std::uint32_t logical_drives() { return GetLogicalDrives(); }

bool set_current_directory(const char* path) { return SetCurrentDirectoryA(path) ? succeed() : fail(); }
bool directory_create(const char* path) { return CreateDirectoryA(path, nullptr) ? succeed() : fail(); }
bool directory_remove(const char* path) { return RemoveDirectoryA(path) ? succeed() : fail(); }

bool disk_space(const char* path, DiskSpace* space) {
  ULARGE_INTEGER caller_free, total, free;
  if (!GetDiskFreeSpaceExA(path, &caller_free, &total, &free)) return fail();
  char root[MAX_PATH];
  DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
  // GetDiskFreeSpaceA wants the root of a volume, while `path` may be a directory deep inside one,
  // so the root is looked up first.
  if (!GetVolumePathNameA(path, root, sizeof root) ||
      !GetDiskFreeSpaceA(root, &sectors, &bytes, &free_clusters, &clusters))
    return fail();
  space->total_bytes = total.QuadPart;
  space->free_bytes = free.QuadPart;
  // Widened before multiplying: 8 sectors of 512 bytes make clusters of 4096 bytes.
  space->bytes_per_cluster = static_cast<std::uint64_t>(sectors) * bytes;
  space->total_clusters = clusters;
  // The caller's share may be smaller than the volume's free space when quotas apply. It is
  // rounded down to whole clusters: 10000000 free bytes at 4096 a cluster give 2441.
  space->caller_free_clusters = space->bytes_per_cluster != 0 ? caller_free.QuadPart / space->bytes_per_cluster : 0;
  return succeed();
}

bool find_first_file(const char* pattern, FileSearch** search, FoundFile* found) {
  *search = nullptr;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) {
    // Read at once, before another call can replace it.
    DWORD error = GetLastError();
    // Nothing matches, or the directory is not there.
    return fail_with(error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error);
  }
  auto* made = static_cast<FileSearch*>(std::malloc(sizeof(FileSearch)));
  if (made == nullptr) {
    // Without a FileSearch to hold it, nobody could close the handle later.
    FindClose(find);
    return fail_with(win32_error::kNotEnoughMemory);
  }
  made->find = find;
  take_found(data, found);
  *search = made;
  return succeed();
}

// The end of the matches also comes back as false, with ERROR_NO_MORE_FILES as the last error;
// that number alone tells it from a real failure. `found` is then left as it was.
bool find_next_file(FileSearch* search, FoundFile* found) {
  WIN32_FIND_DATAA data;
  if (search == nullptr || !FindNextFileA(search->find, &data)) return fail();
  take_found(data, found);
  return succeed();
}

// Accepts null, so a search that never started may be closed too. The thread's last error is left
// alone.
void find_close(FileSearch* search) {
  if (search == nullptr) return;
  FindClose(search->find);
  std::free(search);
}

}  // namespace zandor::host
