// Drives, directories and directory searches: file names written with a
// drive and backslashes, changing the current directory, creating and
// removing directories, the free space of a drive (GetDiskFreeSpaceExA), and the
// wild-card search of a directory (FindFirstFileA, FindNextFileA,
// FindClose).
//
// Host choices recorded here:
// - There is one drive, C, whose root is "/" (GetLogicalDrives answers C
//   alone).  A name may begin with "C:" in either case: "C:\x" is "/x", "C:x"
//   is "x" in the current directory and "C:" alone is the current directory.
//   A name with another drive letter fails with 2 (file not found).
//   Backslashes in names are separators and become '/'.
// - Lists of directories (PATH-like variables) are separated by ':'.
// - Wild cards apply to the last component of a pattern: '*' matches any
//   run of bytes, '?' any one byte, and a pattern that ends in ".*" matches
//   names without a dot too ("*.*" is every name, "a.*" matches "a").
//   Names are compared byte for byte, so case matters.  The directory part
//   is taken as written.  "." and ".." are entries like any other; a pattern
//   without wild cards finds that one name.
// - The free space of a drive is that of the file system holding its root.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/file_status.h"

namespace zandor::host {

// The longest file name the host takes, with its NUL (MAX_PATH on Win32).
// The longest name of a directory entry, with its NUL.
constexpr std::size_t kMaxEntryName = 256;
#if defined(_WIN32)
constexpr std::size_t kMaxPath = 260;
// Joins the components of a host name.
constexpr char kPathSeparator = '\\';
// Separates the directories of a search list.
constexpr char kPathListSeparator = ';';
#else
constexpr std::size_t kMaxPath = 4096;
constexpr char kPathSeparator = '/';
constexpr char kPathListSeparator = ':';
#endif

// A separator between the components of a host name.
bool is_path_separator(char c);

// The host name of a name written with an optional drive and backslashes
// (above); the names of the other calls here are host names.  `path` may be
// `name` itself; the host name is never longer.
bool native_path_name(const char* name, char* path, std::size_t capacity);

// Bit mask of the drives (bit 0 for A).
std::uint32_t logical_drives();

bool set_current_directory(const char* path);
bool directory_create(const char* path);
bool directory_remove(const char* path);

// Byte counts of the file system holding `path` (GetDiskFreeSpaceExA), and
// the cluster counts of GetDiskFreeSpaceA.
struct DiskSpace {
  std::uint64_t total_bytes = 0;
  std::uint64_t free_bytes = 0;  // all free bytes
  std::uint64_t bytes_per_cluster = 0;
  std::uint64_t total_clusters = 0;
  std::uint64_t caller_free_clusters = 0;  // the free clusters the caller may use
};
bool disk_space(const char* path, DiskSpace* space);

// One entry found by a search.
struct FoundFile {
  FileStatus status;
  char name[kMaxEntryName] = {};
};

// A search in progress.  find_first_file fails with 2 (file not found) when
// nothing matches or the directory is not there, and with another error when
// the directory cannot be read; find_next_file fails with 18 (no more files)
// after the last match.
struct FileSearch;
bool find_first_file(const char* pattern, FileSearch** search, FoundFile* found);
bool find_next_file(FileSearch* search, FoundFile* found);
void find_close(FileSearch* search);

}  // namespace zandor::host
