// Files and devices on file descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/host.h"
#include "host/posix/last_error.h"

namespace zandor::host {

namespace {

bool fail() {
  fail_with_errno(errno);
  return false;
}

bool succeed() {
  set_last_error(0);
  return true;
}

int open_flags(const FileOpenRequest& request) {
  int flags = O_CLOEXEC;
  switch (request.access) {
    case FileAccess::kRead: flags |= O_RDONLY; break;
    case FileAccess::kWrite: flags |= O_WRONLY; break;
    case FileAccess::kReadWrite: flags |= O_RDWR; break;
  }
  switch (request.creation) {
    case FileCreation::kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case FileCreation::kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case FileCreation::kOpenExisting: break;
    case FileCreation::kOpenAlways: flags |= O_CREAT; break;
  }
  return flags;
}

}  // namespace

Handle standard_handle(StandardHandle which) {
  switch (which) {
    case StandardHandle::kInput: return STDIN_FILENO;
    case StandardHandle::kOutput: return STDOUT_FILENO;
    case StandardHandle::kError: return STDERR_FILENO;
  }
  return kInvalidHandle;
}

bool is_character_device(Handle handle) {
  struct stat status;
  return fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

bool is_disk_file(Handle handle) {
  struct stat status;
  return fstat(handle, &status) == 0 && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
}

bool handle_duplicate(Handle handle, Handle* copy) {
  *copy = fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (*copy < 0) {
    *copy = kInvalidHandle;
    return fail();
  }
  return succeed();
}

bool set_standard_handle(StandardHandle which, Handle handle) {
  Handle target = standard_handle(which);
  if (handle == target) return succeed();
  int result;
  do {
    result = dup2(handle, target);
  } while (result < 0 && errno == EINTR);
  if (result < 0) return fail();
  return succeed();
}

bool pipe_create(Handle* read_end, Handle* write_end) {
  int ends[2];
  *read_end = *write_end = kInvalidHandle;
  if (pipe2(ends, O_CLOEXEC) != 0) return fail();
  *read_end = ends[0];
  *write_end = ends[1];
  return succeed();
}

bool file_open(const FileOpenRequest& request, Handle* handle) {
  *handle = kInvalidHandle;
  int fd;
  do {
    fd = open(request.path, open_flags(request), 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail();
  if (request.delete_on_close) unlink(request.path);
  *handle = fd;
  return succeed();
}

bool file_read(Handle handle, void* data, std::size_t size, std::size_t* got) {
  *got = 0;
  for (;;) {
    ssize_t n = read(handle, data, size);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return succeed();
    }
    if (errno != EINTR) return fail();
  }
}

bool file_write(Handle handle, const void* data, std::size_t size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(handle, next, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    if (n == 0) {
      fail_with_errno(EIO);
      return false;
    }
    next += n;
    size -= static_cast<std::size_t>(n);
  }
  return succeed();
}

bool file_seek(Handle handle, std::int64_t offset, SeekFrom from, std::int64_t* position) {
  int whence = from == SeekFrom::kStart ? SEEK_SET : from == SeekFrom::kCurrent ? SEEK_CUR : SEEK_END;
  off_t reached = lseek(handle, static_cast<off_t>(offset), whence);
  if (reached < 0) return fail();
  if (position != nullptr) *position = reached;
  return succeed();
}

bool file_truncate(Handle handle) {
  off_t here = lseek(handle, 0, SEEK_CUR);
  if (here < 0) return fail();
  if (ftruncate(handle, here) != 0) return fail();
  return succeed();
}

bool file_flush(Handle handle) {
  if (fsync(handle) != 0 && errno != EINVAL && errno != EROFS) return fail();
  return succeed();
}

bool file_close(Handle handle) {
  if (close(handle) != 0 && errno != EINTR) return fail();
  return succeed();
}

bool file_delete(const char* path) {
  if (unlink(path) != 0) return fail();
  return succeed();
}

namespace {
int open_for_append(const char* path) {
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}
}  // namespace

bool file_append(const char* path, const void* data, std::size_t size) {
  int fd = open_for_append(path);
  if (fd < 0) return fail();
  // The thread's last error is file_write's; close leaves it alone.
  bool written = file_write(fd, data, size);
  close(fd);
  return written;
}

bool reopen_standard_error(const char* path) {
  int fd = open_for_append(path);
  if (fd < 0) return fail();
  if (fd != STDERR_FILENO) {
    bool moved = dup2(fd, STDERR_FILENO) >= 0;
    int saved = errno;
    close(fd);
    if (!moved) {
      fail_with_errno(saved);
      return false;
    }
  }
  return succeed();
}

}  // namespace zandor::host
