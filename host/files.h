// Files, devices and file names.  A handle is a file descriptor (POSIX) or
// a Win32 handle (Windows); -1 is the invalid handle.  Every call that fails leaves its reason in last_error()
// (Win32 numbering, host/errors.h) and returns false.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zandor::host {

using Handle = std::int32_t;
constexpr Handle kInvalidHandle = -1;

enum class StandardHandle { kInput, kOutput, kError };
Handle standard_handle(StandardHandle which);

// The handle is a character device (a terminal, /dev/null, a serial port).
bool is_character_device(Handle handle);
// The handle is a file on disk, which can be positioned (GetFileType's disk
// type); pipes, sockets and devices are not.
bool is_disk_file(Handle handle);

// A second handle on the same open file, sharing its position (DuplicateHandle).
bool handle_duplicate(Handle handle, Handle* copy);
// Makes the file of `handle` the process's standard input, output or error
// (SetStdHandle).  The standard handle shares the position with `handle`; on
// POSIX it keeps its value, on Windows it becomes a copy of `handle`.
bool set_standard_handle(StandardHandle which, Handle handle);
// An anonymous pipe (CreatePipe).
bool pipe_create(Handle* read_end, Handle* write_end);

enum class FileAccess { kRead, kWrite, kReadWrite };
// CreateFileA's creation modes.
enum class FileCreation { kCreateNew, kCreateAlways, kOpenExisting, kOpenAlways };
// Which other opens made through this library may share the file.
enum class FileShareMode { kShareReadWrite, kDenyNone, kDenyWrite, kDenyRead, kDenyReadWrite };

// On Windows, share modes are CreateFileA's own and device names are the
// system's (a COM port may be pointed elsewhere by FOR_COM<n>).  On POSIX,
// share modes are enforced between the opens this library makes, with
// open-file-description locks on bytes far beyond any data: each open holds
// a shared lock on a byte for each of "reads", "writes", "denies reading",
// "denies writing" that applies to it, and an open that conflicts with a lock
// another open holds fails with the sharing violation (32).  A write-only
// request on a regular file is opened for reading too when the file allows
// it, because the locks need read access; where the file system has no such
// locks, nothing is enforced.
//
// Device opens (`device` set) name a device of the device table instead of
// a path: "NUL" is /dev/null, "PRN" and "LPT1" to "LPT4" are /dev/lp0 to
// /dev/lp3, "COM1" to "COM4" the device named by FOR_COM<n> or else
// /dev/ttyS0 to /dev/ttyS3, "CONIN$" and "CONOUT$" the process's terminal
// /dev/tty.  A device is never created or cut, and takes no share locks; a
// device that is not there fails with 20 (bad unit).  A directory is not
// opened (5, access denied).
struct FileOpenRequest {
  const char* path = nullptr;
  FileAccess access = FileAccess::kReadWrite;
  FileCreation creation = FileCreation::kOpenAlways;
  FileShareMode share = FileShareMode::kShareReadWrite;
  bool delete_on_close = false;  // scratch: the name goes once the file is open
  bool device = false;
};
bool file_open(const FileOpenRequest& request, Handle* handle);

// The host path of a device name of the table above; false for a name that
// is not a device.
bool device_path(const char* name, char* path, std::size_t capacity);

// What a handle is connected to (GetFileType): a regular file is a disk.
enum class FileType { kUnknown, kDisk, kCharacter, kPipe };
FileType file_type(Handle handle);

// The handle is open.
bool handle_valid(Handle handle);

// Whether `path` names the file the handle is open on (device and inode).
bool same_file(Handle handle, const char* path);

// Reads up to `size` bytes; *got is 0 at end of file.
bool file_read(Handle handle, void* data, std::size_t size, std::size_t* got);
// Writes all `size` bytes, continuing partial writes; a call that writes
// nothing fails.
bool file_write(Handle handle, const void* data, std::size_t size);

enum class SeekFrom { kStart, kCurrent, kEnd };
bool file_seek(Handle handle, std::int64_t offset, SeekFrom from, std::int64_t* position);
// Cuts the file at the current position (SetEndOfFile).
bool file_truncate(Handle handle);
bool file_flush(Handle handle);
bool file_close(Handle handle);
bool file_delete(const char* path);

// Appends `size` bytes to the named file, creating it (fopen mode "a").
bool file_append(const char* path, const void* data, std::size_t size);
// Reopens standard error on the named file for appending (freopen mode "a");
// the standard-error handle stays the same.
bool reopen_standard_error(const char* path);

// File names are bytes ended by a NUL; `capacity` counts the NUL.  The functions
// fail (false, last error 206 name too long) when the result does not fit.

// The absolute path of `name` (GetFullPathNameA): joined to the current
// directory when relative, then normalised lexically ("." and empty
// components dropped, ".." removes the one before); the file need not exist.
bool full_path_name(const char* name, char* path, std::size_t capacity);

// The directory for temporary files (GetTempPathA): $TMPDIR, else /tmp,
// with a trailing '/'.
bool temp_directory(char* path, std::size_t capacity);

// Makes a new empty file in `directory` (a trailing '/' is optional; empty
// for the current directory) whose name starts with `prefix`
// (GetTempFileNameA), and gives its name.
bool temp_file_name(const char* directory, const char* prefix, char* path, std::size_t capacity);

}  // namespace zandor::host
