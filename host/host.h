// The platform layer: every call into the operating system goes through here.
//
// The library was designed for a Win32 kernel; this interface keeps that
// model (handles, Win32 error numbers, a control word for the floating-point
// unit) so that the rest of the code is the same on every host.  host/posix/
// implements it for Linux; a Win32 implementation could fill it directly.
//
// Host choices recorded here:
// - Mutexes are pthread mutexes, thread-local storage is one pthread key whose
//   destructor frees the thread's block when the thread ends.
// - Last error: each failing host call leaves a Win32 error number (2 file not
//   found, 5 access denied, 32 sharing violation, ...) translated from errno,
//   and keeps the errno beside it.
// - The command line is the words of /proc/self/cmdline joined by blanks.
// - The floating-point control word is the Win32 _controlfp layout; it is
//   applied to both the x87 control word and the SSE MXCSR.
// - The error mode (SetErrorMode) is recorded only: this is a console library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zandor::host {

// ---- threads and synchronisation -------------------------------------------

struct Mutex;  // opaque: a non-recursive operating-system mutex

// Creates an unlocked mutex; null when the system has none to give.
Mutex* mutex_create();
void mutex_lock(Mutex* mutex);
void mutex_unlock(Mutex* mutex);
void mutex_destroy(Mutex* mutex);

// Identifier of the calling thread; never kNoThread.
using ThreadId = std::uint64_t;
constexpr ThreadId kNoThread = ~ThreadId{0};
ThreadId current_thread_id();

// Suspends the calling thread; 0 milliseconds gives up the processor.
void sleep_ms(unsigned milliseconds);

// One thread-local slot for the library.  The destructor runs with the slot's
// value when a thread that set it ends.
using TlsDestructor = void (*)(void*);
bool tls_create(TlsDestructor destructor);
void* tls_get();
void tls_set(void* value);
void tls_delete();

// ---- signals ---------------------------------------------------------------

using SignalHandler = void (*)(int);
enum class Signal { kInterrupt, kAbort };
// Installs "ignore" for the signal and returns the handler it replaced.
SignalHandler signal_ignore(Signal which);
void signal_restore(Signal which, SignalHandler previous);

// ---- process ---------------------------------------------------------------

// Value of an environment variable, or null when it is not set.
const char* env_get(const char* name);

// The process command line as one text, in a heap block that the caller frees
// with std::free; null when memory runs out.
char* command_line_copy();

// The argument count and vector the process was started with, as the loader
// handed them to the library (count 0 when it did not).
void process_arguments(int* count, char*** vector);

// Win32-style last error of the calling thread, and the errno behind it.
std::uint32_t last_error();
void set_last_error(std::uint32_t error);
int last_errno();

// The Win32 error a call with a bad argument leaves.
constexpr std::uint32_t kInvalidParameter = 87;

// The system's text for a Win32 error number (FormatMessage), without a line
// end, NUL-terminated and cut to `size`.  False for a number the host has no
// text for.
bool system_error_text(std::uint32_t error, char* text, std::size_t size);

void set_error_mode(std::uint32_t mode);
std::uint32_t error_mode();

// ---- floating point --------------------------------------------------------

// Clears the exception status flags (_clearfp).
void fp_clear_status();
// Loads the bits of `word` selected by `mask` into the processor's control
// (_controlfp layout: 0x1 inexact, 0x2 underflow, 0x4 overflow, 0x8 zero
// divide, 0x10 invalid masked; 0x1000000 flush denormal results to zero).
void fp_load_control(std::uint32_t word, std::uint32_t mask);
// The current control word in the same layout.
std::uint32_t fp_control();

}  // namespace zandor::host

namespace zandor::host {

// Ends the process at once with `status` (no further clean-up).
[[noreturn]] void process_exit(std::uint32_t status);
// Ends the process abnormally, leaving a dump where the system makes one.
[[noreturn]] void process_abort();
// Breaks into a debugger (DebugBreak); without one the process ends.
void debug_break();

}  // namespace zandor::host

// ---- files -----------------------------------------------------------------
//
// A handle is a file descriptor; -1 is the invalid handle.  Every call that
// fails leaves its reason in last_error() (Win32 numbering) and returns false.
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
// (SetStdHandle).  The standard handle keeps its value and shares the
// position with `handle`.
bool set_standard_handle(StandardHandle which, Handle handle);
// An anonymous pipe (CreatePipe).
bool pipe_create(Handle* read_end, Handle* write_end);

enum class FileAccess { kRead, kWrite, kReadWrite };
// CreateFileA's creation modes.
enum class FileCreation { kCreateNew, kCreateAlways, kOpenExisting, kOpenAlways };
// Which other opens made through this library may share the file.
enum class FileShareMode { kShareReadWrite, kDenyNone, kDenyWrite, kDenyRead, kDenyReadWrite };

// Share modes are enforced between the opens this library makes, with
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

// Records the calling thread's errno as its last error: used after user
// code (a USEROPEN function) made the system call.
void capture_last_error();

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

}  // namespace zandor::host

// ---- child processes ---------------------------------------------------------
//
// Programs are started with an argument vector (posix_spawnp); nothing is
// ever passed through a shell's command text.
namespace zandor::host {

// Starts argv[0] with the argument vector (null-terminated).  With `wait`
// set, waits for it and stores its exit status; otherwise it runs on.
bool spawn_process(const char* const* argv, bool wait, int* exit_status);

// Runs a command line that a user typed, through the system's command
// interpreter (the PAUSE statement's job); returns its exit status.
int run_user_command(const char* command);

// ---- file names ------------------------------------------------------------
//
// Names are bytes ended by a NUL; `capacity` counts the NUL.  The functions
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
