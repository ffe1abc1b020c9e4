// Files and devices on file descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/files.h"
#include "host/posix/last_error.h"

namespace zandor::host {

namespace {

int access_flags(FileAccess access) {
  switch (access) {
    case FileAccess::kRead: return O_RDONLY;
    case FileAccess::kWrite: return O_WRONLY;
    case FileAccess::kReadWrite: return O_RDWR;
  }
  return O_RDWR;
}

// Creation without the cut: a file is cut only after its share check, so
// that an open refused for sharing leaves the data alone.
int creation_flags(FileCreation creation) {
  switch (creation) {
    case FileCreation::kCreateNew: return O_CREAT | O_EXCL;
    // Same flags as kOpenAlways; file_open tells the two apart later, when it cuts the file for
    // kCreateAlways.
    case FileCreation::kCreateAlways: return O_CREAT;
    case FileCreation::kOpenExisting: return 0;
    case FileCreation::kOpenAlways: return O_CREAT;
  }
  return 0;
}

// Tries again when a signal interrupts the open; any other error comes back as a negative result
// with errno set. O_NOCTTY keeps a terminal opened here from becoming the controlling terminal,
// and O_CLOEXEC keeps the descriptor out of programs started by exec. The umask still narrows the
// 0666 of a new file.
int open_retrying(const char* path, int flags) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Ignores ASCII case but folds `name` alone, so `word` must be given in capitals. The whole name
// must match: "nul" equals "NUL", while "NUL.txt" fails the last check.
bool same_word(const char* name, const char* word) {
  for (; *word != '\0'; ++name, ++word) {
    char c = *name >= 'a' && *name <= 'z' ? static_cast<char>(*name - 'a' + 'A') : *name;
    if (c != *word) return false;
  }
  return *name == '\0';
}


// Share locks: one byte each, far beyond the data.
constexpr off_t kShareLockBase = 0x7FFFFFFFFFFF0000LL;
// Offsets from kShareLockBase. The order must stay that of the `mine` array in take_share_locks,
// with the count last.
enum ShareByte { kReads, kWrites, kDeniesRead, kDeniesWrite, kShareBytes };

struct flock share_lock(short type, int byte) {
  // Zeroed as a whole because the F_OFD_ commands require l_pid to be 0.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareLockBase + byte;
  lock.l_len = 1;
  return lock;
}

// Another open of the file holds a lock on the byte.
bool held_elsewhere(int fd, int byte) {
  // Asks about a write lock because that conflicts with the read locks take_share_locks places; a
  // read lock would not. Locks belong to the open file description, so those set through `fd`
  // itself are no conflict.
  struct flock lock = share_lock(F_WRLCK, byte);
  return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Publishes what this open does and denies, then checks it against the
// others.  Publishing first means that two opens racing each other may both
// be refused, never both admitted.  False: a sharing conflict.
bool take_share_locks(int fd, bool reads, bool writes, bool denies_read, bool denies_write) {
  const bool mine[kShareBytes] = {reads, writes, denies_read, denies_write};
  for (int byte = 0; byte < kShareBytes; ++byte) {
    if (!mine[byte]) continue;
    struct flock lock = share_lock(F_RDLCK, byte);
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) return true;  // no lock support: not enforced
  }
  // Example: one open reads and denies writing, so it holds bytes 0 and 3. A second that wants to
  // write publishes byte 1, finds byte 3 held and is refused.
  return !((reads && held_elsewhere(fd, kDeniesRead)) || (writes && held_elsewhere(fd, kDeniesWrite)) ||
           (denies_read && held_elsewhere(fd, kReads)) || (denies_write && held_elsewhere(fd, kWrites)));
}

bool directory(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

bool regular_file(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

// False means either that the name is no known device or that the result does not fit in
// `capacity`; snprintf returns the full length, so a cut path is noticed.
bool device_path(const char* name, char* path, std::size_t capacity) {
  auto put = [&](const char* text) { return std::snprintf(path, capacity, "%s", text) < static_cast<int>(capacity); };
  if (same_word(name, "NUL")) return put("/dev/null");
  if (same_word(name, "CONIN$") || same_word(name, "CONOUT$")) return put("/dev/tty");
  if (same_word(name, "PRN")) return put("/dev/lp0");
  for (char port = '1'; port <= '4'; ++port) {
    char printer[] = {'L', 'P', 'T', port, '\0'};
    char serial[] = {'C', 'O', 'M', port, '\0'};
    if (same_word(name, printer)) return std::snprintf(path, capacity, "/dev/lp%c", port - 1) < static_cast<int>(capacity);
    if (same_word(name, serial)) {
      // For "com2", the variable FOR_COM2 names the device if it is set; otherwise the number
      // drops by one and gives /dev/ttyS1.
      char variable[] = {'F', 'O', 'R', '_', 'C', 'O', 'M', port, '\0'};
      if (const char* named = std::getenv(variable)) return put(named);
      return std::snprintf(path, capacity, "/dev/ttyS%c", port - 1) < static_cast<int>(capacity);
    }
  }
  return false;
}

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

// The copy shares the file position and any share locks with the original, so those locks last
// until both are closed.
bool handle_duplicate(Handle handle, Handle* copy) {
  *copy = fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (*copy < 0) {
    *copy = kInvalidHandle;
    return fail();
  }
  return succeed();
}

// dup2 closes whatever the standard descriptor referred to and puts a copy of `handle` there.
// `handle` itself stays open and still has to be closed by its owner.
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
  // Setting close-on-exec in the same call leaves no moment in which another thread's fork and
  // exec could inherit the ends.
  if (pipe2(ends, O_CLOEXEC) != 0) return fail();
  *read_end = ends[0];
  *write_end = ends[1];
  return succeed();
}

bool file_open(const FileOpenRequest& request, Handle* handle) {
  *handle = kInvalidHandle;
  // Devices are opened by access alone: creation, sharing and delete_on_close play no part in this
  // branch.
  if (request.device) {
    char path[256];
    if (!device_path(request.path, path, sizeof path)) {
      set_last_error(win32_error::kBadUnit);
      return false;
    }
    int fd = open_retrying(path, access_flags(request.access));
    if (fd < 0) {
      if (errno != ENOENT && errno != ENXIO && errno != ENODEV) return fail();
      set_last_error(win32_error::kBadUnit);  // the device is not there: bad unit
      return false;
    }
    *handle = fd;
    return succeed();
  }

  int creation = creation_flags(request.creation);
  int fd = -1;
  bool readable = request.access != FileAccess::kWrite;
  // A read lock needs a readable descriptor, so a write-only request is first tried as read-write.
  // If that is refused, for example on a file with write permission only, the plain open below is
  // used and the share check is skipped.
  if (!readable) {
    fd = open_retrying(request.path, O_RDWR | creation);
    readable = fd >= 0;
  }
  if (fd < 0) fd = open_retrying(request.path, access_flags(request.access) | creation);
  if (fd < 0) return fail();
  // A read-only open of a directory succeeds on POSIX, so it has to be turned down here.
  if (directory(fd)) {
    close(fd);
    fail_with_errno(EISDIR);
    return false;
  }

  if (readable && regular_file(fd)) {
    FileShareMode share = request.share;
    bool denies_read = share == FileShareMode::kDenyRead || share == FileShareMode::kDenyReadWrite;
    bool denies_write = share == FileShareMode::kDenyWrite || share == FileShareMode::kDenyReadWrite;
    if (!take_share_locks(fd, request.access != FileAccess::kWrite, request.access != FileAccess::kRead,
                          denies_read, denies_write)) {
      close(fd);
      fail_with_errno(EAGAIN);  // the sharing violation
      return false;
    }
  }
  // Must follow the share check, so that a refused open has not already emptied the file. Other
  // kinds, such as pipes and terminals, have no length to cut.
  if (request.creation == FileCreation::kCreateAlways && regular_file(fd) && ftruncate(fd, 0) != 0) {
    // Saved first, since close may change errno.
    int error_number = errno;
    close(fd);
    fail_with_errno(error_number);
    return false;
  }
  // The name goes at once, but the data stays until the last descriptor for it is closed. This
  // comes after the checks, so a refused open removes nothing.
  if (request.delete_on_close) unlink(request.path);
  *handle = fd;
  return succeed();
}

// A failed fstat gives kUnknown, as does a kind not listed, and the last error is left as it was.
FileType file_type(Handle handle) {
  struct stat status;
  if (fstat(handle, &status) != 0) return FileType::kUnknown;
  if (S_ISREG(status.st_mode)) return FileType::kDisk;
  if (S_ISCHR(status.st_mode)) return FileType::kCharacter;
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FileType::kPipe;
  return FileType::kUnknown;
}

bool handle_valid(Handle handle) { return handle >= 0 && fcntl(handle, F_GETFD) != -1; }

// Compares device and inode, so hard links and symbolic links to the open file match too. A path
// that cannot be examined gives false.
bool same_file(Handle handle, const char* path) {
  struct stat open_file, named;
  if (fstat(handle, &open_file) != 0 || stat(path, &named) != 0) return false;
  return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

// Call it straight after the failing system call, before anything else can change errno.
void capture_last_error() { fail_with_errno(errno); }

// End of file is a success with *got at 0, and a read may return fewer bytes than asked for
// without being repeated.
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
  // Goes on after a short write: of 10 bytes with 4 taken, the next round offers the remaining 6.
  // A size of 0 succeeds without a system call.
  while (size > 0) {
    ssize_t n = write(handle, next, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    // No progress without an error would otherwise loop for ever.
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

// Cuts or extends the file to the current position, which itself does not move.
bool file_truncate(Handle handle) {
  off_t here = lseek(handle, 0, SEEK_CUR);
  if (here < 0) return fail();
  if (ftruncate(handle, here) != 0) return fail();
  return succeed();
}

bool file_flush(Handle handle) {
  // fsync gives EINVAL or EROFS for descriptors that cannot be synchronised, such as pipes; that
  // counts as flushed.
  if (fsync(handle) != 0 && errno != EINVAL && errno != EROFS) return fail();
  return succeed();
}

bool file_close(Handle handle) {
  // After EINTR Linux has already released the descriptor, and closing again could hit a number
  // just given to another thread.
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
    // O_APPEND moves each write to the current end of the file, even when other processes add to
    // it.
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
  // If descriptor 2 was closed, open may have returned that very number; closing it then would
  // undo the work.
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
