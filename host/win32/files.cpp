// Files and devices on Win32 handles.  Share modes are the system's own
// (CreateFileA's share flags), so they hold against every other program too.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/files.h"
#include "host/win32/last_error.h"

namespace zandor::host {

namespace {

// Maps the request to the system's generic rights; a value outside the enumeration gets both
// reading and writing.
DWORD desired_access(FileAccess access) {
  switch (access) {
    case FileAccess::kRead: return GENERIC_READ;
    case FileAccess::kWrite: return GENERIC_WRITE;
    case FileAccess::kReadWrite: return GENERIC_READ | GENERIC_WRITE;
  }
  return GENERIC_READ | GENERIC_WRITE;
}

DWORD creation_disposition(FileCreation creation) {
  switch (creation) {
    case FileCreation::kCreateNew: return CREATE_NEW;
    case FileCreation::kCreateAlways: return CREATE_ALWAYS;
    case FileCreation::kOpenExisting: return OPEN_EXISTING;
    case FileCreation::kOpenAlways: return OPEN_ALWAYS;
  }
  return OPEN_ALWAYS;
}

// What the other opens of the file may do.  Deleting counts as writing, so
// that a file whose writing is denied cannot be replaced meanwhile.
DWORD share_flags(FileShareMode share) {
  switch (share) {
    case FileShareMode::kShareReadWrite:
    case FileShareMode::kDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Without FILE_SHARE_DELETE, others can neither delete nor rename the file while it is open.
    case FileShareMode::kDenyWrite: return FILE_SHARE_READ;
    case FileShareMode::kDenyRead: return FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    case FileShareMode::kDenyReadWrite: return 0;
  }
  return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

// Only `name` is folded, so `word` must be in capitals. The whole name has to match: "com1" equals
// "COM1", but "COM10" does not, because a '0' is left over when the word ends.
bool same_word(const char* name, const char* word) {
  for (; *word != '\0'; ++name, ++word) {
    char c = *name >= 'a' && *name <= 'z' ? static_cast<char>(*name - 'a' + 'A') : *name;
    if (c != *word) return false;
  }
  return *name == '\0';
}

bool put(char* path, std::size_t capacity, const char* text) {
  // snprintf returns the length the full text needs, so a result of `capacity` or more means the
  // text was cut, and the caller gets false.
  return std::snprintf(path, capacity, "%s", text) < static_cast<int>(capacity);
}

// With only the right to append, each write lands at the end of the file, even when other programs
// write to it too. A missing file is created.
HANDLE open_for_append(const char* path) {
  return CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// The devices are the system's own; a COM port may be pointed elsewhere by
// FOR_COM<n>, as on every host.
bool device_path(const char* name, char* path, std::size_t capacity) {
  constexpr const char* kDevices[] = {"NUL", "CONIN$", "CONOUT$", "PRN", "LPT1", "LPT2", "LPT3", "LPT4"};
  for (const char* device : kDevices)
    if (same_word(name, device)) return put(path, capacity, device);
  // Only COM1 to COM4 are known. For "com2" the variable FOR_COM2 is looked up, and its text, if
  // present, is used as the path unchanged; otherwise the path is the port's name in the system's
  // device namespace.
  for (char port = '1'; port <= '4'; ++port) {
    char serial[] = {'C', 'O', 'M', port, '\0'};
    if (!same_word(name, serial)) continue;
    char variable[] = {'F', 'O', 'R', '_', 'C', 'O', 'M', port, '\0'};
    if (const char* named = std::getenv(variable)) return put(path, capacity, named);
    char device[] = {'\\', '\\', '.', '\\', 'C', 'O', 'M', port, '\0'};
    return put(path, capacity, device);
  }
  // No device has this name. The last error is not set here; file_open reports a bad unit for it.
  return false;
}

Handle standard_handle(StandardHandle which) {
  switch (which) {
    case StandardHandle::kInput: return from_native(GetStdHandle(STD_INPUT_HANDLE));
    case StandardHandle::kOutput: return from_native(GetStdHandle(STD_OUTPUT_HANDLE));
    case StandardHandle::kError: return from_native(GetStdHandle(STD_ERROR_HANDLE));
  }
  return kInvalidHandle;
}

// kUnknown also covers a handle the system cannot examine, so it does not prove that the handle is
// valid.
FileType file_type(Handle handle) {
  switch (GetFileType(native(handle))) {
    case FILE_TYPE_DISK: return FileType::kDisk;
    case FILE_TYPE_CHAR: return FileType::kCharacter;
    case FILE_TYPE_PIPE: return FileType::kPipe;
    default: return FileType::kUnknown;
  }
}

bool is_character_device(Handle handle) { return file_type(handle) == FileType::kCharacter; }
bool is_disk_file(Handle handle) { return file_type(handle) == FileType::kDisk; }

bool handle_valid(Handle handle) {
  DWORD flags = 0;
  // Zero is refused as well, since GetStdHandle gives null when the process has no such standard
  // handle. The flags are not used; only the success of the call counts.
  return handle != kInvalidHandle && handle != 0 && GetHandleInformation(native(handle), &flags);
}

// The copy has the same access, is not inherited by child processes, and needs its own file_close.
// `*copy` is kInvalidHandle on failure.
bool handle_duplicate(Handle handle, Handle* copy) {
  HANDLE made = nullptr;
  *copy = kInvalidHandle;
  if (!DuplicateHandle(GetCurrentProcess(), native(handle), GetCurrentProcess(), &made, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return fail();
  *copy = from_native(made);
  return succeed();
}

// The standard handle becomes a copy of `handle` (the Win32 standard handle
// changes its value; the copy shares the position).
bool set_standard_handle(StandardHandle which, Handle handle) {
  // Needed for correctness, not just speed: going on would close `before`, which here is the
  // caller's own handle.
  if (handle == standard_handle(which)) return succeed();
  Handle copy = kInvalidHandle;
  if (!handle_duplicate(handle, &copy)) return false;
  DWORD slot = which == StandardHandle::kInput ? STD_INPUT_HANDLE
               : which == StandardHandle::kOutput ? STD_OUTPUT_HANDLE
                                                   : STD_ERROR_HANDLE;
  HANDLE before = GetStdHandle(slot);
  if (!SetStdHandle(slot, native(copy))) {
    CloseHandle(native(copy));
    return fail();
  }
  // Closed only after the new handle is in place. Code that kept the old value of the standard
  // handle must not use it after this.
  if (before != nullptr && before != INVALID_HANDLE_VALUE) CloseHandle(before);
  return succeed();
}

// Neither end is inherited by child processes, and the buffer has the system's default size. The
// caller closes both ends; on failure both are kInvalidHandle.
bool pipe_create(Handle* read_end, Handle* write_end) {
  HANDLE reader = nullptr, writer = nullptr;
  *read_end = *write_end = kInvalidHandle;
  if (!CreatePipe(&reader, &writer, nullptr, 0)) return fail();
  *read_end = from_native(reader);
  *write_end = from_native(writer);
  return succeed();
}

bool file_open(const FileOpenRequest& request, Handle* handle) {
  *handle = kInvalidHandle;
  // For a device, the share mode, the creation mode and delete_on_close of the request are
  // ignored: a device can only be opened as it stands.
  if (request.device) {
    char path[256];
    if (!device_path(request.path, path, sizeof path)) return fail_with(win32_error::kBadUnit);
    HANDLE opened = CreateFileA(path, desired_access(request.access), FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      // The device is not there: bad unit.
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NOT_READY ||
          error == ERROR_BAD_UNIT)
        return fail_with(win32_error::kBadUnit);
      return fail_with(error);
    }
    *handle = from_native(opened);
    return succeed();
  }
  // With delete_on_close the system itself removes the file when its last handle closes, so this
  // also happens when the process ends without closing it.
  DWORD flags = request.delete_on_close ? FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE : FILE_ATTRIBUTE_NORMAL;
  // A file to replace is opened, then cut: only an open that the share
  // modes admit may cut it.
  bool replace = request.creation == FileCreation::kCreateAlways;
  HANDLE opened = CreateFileA(request.path, desired_access(request.access), share_flags(request.share), nullptr,
                              replace ? OPEN_ALWAYS : creation_disposition(request.creation), flags, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return fail();
  // A fresh handle stands at position 0, so setting the end there empties the file. This needs
  // write access, so kCreateAlways with kRead fails here on a disk file. Pipes and devices have no
  // end to set and are passed over.
  if (replace && GetFileType(opened) == FILE_TYPE_DISK && !SetEndOfFile(opened)) {
    // Saved before CloseHandle, which could replace it.
    DWORD error = GetLastError();
    CloseHandle(opened);
    return fail_with(error);
  }
  *handle = from_native(opened);
  return succeed();
}

// Compares volume serial number and file index rather than names, so two different paths to one
// file still match. A failure at any step counts as "not the same", and the last error is not set.
bool same_file(Handle handle, const char* path) {
  BY_HANDLE_FILE_INFORMATION open_file, named;
  if (!GetFileInformationByHandle(native(handle), &open_file)) return false;
  HANDLE probe = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(probe, &named);
  CloseHandle(probe);
  return known && open_file.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
         open_file.nFileIndexHigh == named.nFileIndexHigh && open_file.nFileIndexLow == named.nFileIndexLow;
}

bool file_read(Handle handle, void* data, std::size_t size, std::size_t* got) {
  *got = 0;
  // The system takes a 32-bit count, so one call reads at most 2147483647 bytes. Callers must
  // expect fewer bytes than asked for; success with `*got` 0 for a nonzero size usually means the
  // end of the file.
  DWORD want = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
  DWORD read = 0;
  if (!ReadFile(native(handle), data, want, &read, nullptr)) {
    // The writing end of a pipe closed: the end of the file.
    if (GetLastError() == ERROR_BROKEN_PIPE) return succeed();
    return fail();
  }
  *got = read;
  return succeed();
}

bool file_write(Handle handle, const void* data, std::size_t size) {
  const char* next = static_cast<const char*>(data);
  // Goes on until all is written. 5000000000 bytes take at least three calls: two of 2147483647
  // and one of 705032706. A size of 0 succeeds without a call. After a failure, part of the data
  // may already be written.
  while (size > 0) {
    DWORD want = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(native(handle), next, want, &written, nullptr)) {
      // A pipe whose reader has gone.
      if (GetLastError() == ERROR_NO_DATA) return fail_with(win32_error::kBrokenPipe);
      return fail();
    }
    // Success without progress would keep the loop running for ever.
    if (written == 0) return fail_with(win32_error::kIoDevice);
    next += written;
    size -= written;
  }
  return succeed();
}

bool file_seek(Handle handle, std::int64_t offset, SeekFrom from, std::int64_t* position) {
  // Pipes and character devices have no position, so they are refused before the system is asked.
  if (GetFileType(native(handle)) != FILE_TYPE_DISK) return fail_with(win32_error::kSeekOnDevice);
  DWORD method = from == SeekFrom::kStart ? FILE_BEGIN : from == SeekFrom::kCurrent ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER distance, reached;
  distance.QuadPart = offset;
  // A position beyond the end is accepted and does not by itself make the file longer; one before
  // the start fails.
  if (!SetFilePointerEx(native(handle), distance, &reached, method)) return fail();
  if (position != nullptr) *position = reached.QuadPart;
  return succeed();
}

// Sets the end at the current position, so callers seek first. A position beyond the old end makes
// the file longer.
bool file_truncate(Handle handle) {
  if (GetFileType(native(handle)) != FILE_TYPE_DISK) return fail_with(win32_error::kSeekOnDevice);
  if (!SetEndOfFile(native(handle))) return fail();
  return succeed();
}

// Consoles, pipes and devices have nothing to flush.
bool file_flush(Handle handle) {
  if (GetFileType(native(handle)) != FILE_TYPE_DISK) return succeed();
  // FlushFileBuffers refuses a handle without write access; such a handle has written nothing, so
  // this counts as success.
  if (!FlushFileBuffers(native(handle)) && GetLastError() != ERROR_ACCESS_DENIED) return fail();
  return succeed();
}

bool file_close(Handle handle) {
  if (!CloseHandle(native(handle))) return fail();
  return succeed();
}

// While other handles are open, the name may remain until the last of them closes.
bool file_delete(const char* path) {
  if (!DeleteFileA(path)) return fail();
  return succeed();
}

bool file_append(const char* path, const void* data, std::size_t size) {
  HANDLE file = open_for_append(path);
  if (file == INVALID_HANDLE_VALUE) return fail();
  // The thread's last error is file_write's; closing leaves it alone.
  bool written = file_write(from_native(file), data, size);
  // CloseHandle is called directly because file_close would overwrite the last error that
  // file_write left.
  CloseHandle(file);
  return written;
}

// Standard error becomes the named file, opened for appending.
bool reopen_standard_error(const char* path) {
  HANDLE file = open_for_append(path);
  if (file == INVALID_HANDLE_VALUE) return fail();
  // On success the handle stays open, since it now serves as standard error. This changes the
  // Win32 standard handle, not the C run-time's stderr.
  if (!SetStdHandle(STD_ERROR_HANDLE, file)) {
    DWORD error = GetLastError();
    CloseHandle(file);
    return fail_with(error);
  }
  return succeed();
}

}  // namespace zandor::host
