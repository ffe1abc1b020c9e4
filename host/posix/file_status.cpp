// File attributes, sizes and times from statx, and the calls that change
// them, with 64-bit seconds on every target.
#define _TIME_BITS 64

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/directories.h"
#include "host/file_status.h"
#include "host/posix/entry_status.h"
#include "host/posix/last_error.h"

namespace zandor::host {

namespace {

// A name beginning with "." is hidden; "." and ".." themselves are not.
bool hidden_name(const char* name) {
  return name[0] == '.' && name[1] != '\0' && !(name[1] == '.' && name[2] == '\0');
}

// The last component of a path, without the separators that end it: the
// pointer to its first byte and its length.
const char* last_component(const char* path, std::size_t* length) {
  std::size_t end = std::strlen(path);
  while (end > 1 && path[end - 1] == '/') --end;
  std::size_t start = end;
  while (start > 0 && path[start - 1] != '/') --start;
  *length = end - start;
  return path + start;
}

}  // namespace

bool status_at(int directory_fd, const char* path, const char* name, FileStatus* status) {
  struct statx found;
  constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;
  if (statx(directory_fd, path, 0, kWanted, &found) != 0) {
    // A link that points nowhere is described by itself.
    int saved = errno;
    if (statx(directory_fd, path, AT_SYMLINK_NOFOLLOW, kWanted, &found) != 0 || !S_ISLNK(found.stx_mode)) {
      fail_with_errno(saved);
      return false;
    }
  }
  bool directory = S_ISDIR(found.stx_mode);
  std::uint32_t attributes = directory ? file_attribute::kDirectory : file_attribute::kArchive;
  if ((found.stx_mode & S_IWUSR) == 0) attributes |= file_attribute::kReadOnly;
  if (hidden_name(name)) attributes |= file_attribute::kHidden;
  status->attributes = attributes;
  status->size = directory ? 0 : found.stx_size;
  const statx_timestamp& created = (found.stx_mask & STATX_BTIME) != 0 ? found.stx_btime : found.stx_ctime;
  status->creation_time = created.tv_sec;
  status->last_access_time = found.stx_atime.tv_sec;
  status->last_write_time = found.stx_mtime.tv_sec;
  return succeed();
}

bool file_status(const char* path, FileStatus* status) {
  std::size_t length = 0;
  const char* component = last_component(path, &length);
  char name[kMaxEntryName];
  if (length >= sizeof name) length = sizeof name - 1;
  std::memcpy(name, component, length);
  name[length] = '\0';
  return status_at(AT_FDCWD, path, name, status);
}

bool set_file_times(const char* path, std::int64_t last_access_time, std::int64_t last_write_time) {
  static_assert(sizeof(time_t) == 8, "file times need 64-bit seconds");
  timespec times[2] = {};
  times[0].tv_sec = static_cast<time_t>(last_access_time);
  times[1].tv_sec = static_cast<time_t>(last_write_time);
  if (utimensat(AT_FDCWD, path, times, 0) != 0) return fail();
  return succeed();
}

bool set_file_attributes(const char* path, std::uint32_t attributes) {
  struct stat found;
  if (stat(path, &found) != 0) return fail();
  mode_t mode = found.st_mode & 07777;
  if ((attributes & file_attribute::kReadOnly) != 0)
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  else
    mode |= S_IWUSR;
  if (mode != (found.st_mode & 07777) && chmod(path, mode) != 0) return fail();
  return succeed();
}

bool file_move(const char* old_path, const char* new_path) {
  if (renameat2(AT_FDCWD, old_path, AT_FDCWD, new_path, RENAME_NOREPLACE) == 0) return succeed();
  if (errno != EINVAL && errno != ENOSYS) return fail();
  // The file system has no no-replace rename: a new link fails when the
  // name is taken, so no file is ever replaced.
  int rename_error = errno;
  if (link(old_path, new_path) == 0) {
    if (unlink(old_path) == 0) return succeed();
    int saved = errno;
    unlink(new_path);
    fail_with_errno(saved);
    return false;
  }
  if (errno != EPERM && errno != EMLINK && errno != EXDEV) return fail();
  // Directories cannot be linked: a test of the target, then a rename.
  struct stat existing;
  if (lstat(new_path, &existing) == 0) {
    fail_with_errno(EEXIST);
    return false;
  }
  if (rename(old_path, new_path) == 0) return succeed();
  fail_with_errno(errno == EINVAL ? rename_error : errno);
  return false;
}

}  // namespace zandor::host
