// What the file system records about a file, and the calls that change it:
// attribute bits, size and times (GetFileAttributesExA), the times
// (SetFileTime), the attributes (SetFileAttributesA), and renaming
// (MoveFileA).  Names are host names (host/directories.h makes them from
// names written with a drive and backslashes).
//
// Host choices recorded here:
// - Attributes come from the file mode: directory for a directory, read-only
//   when the owner has no write permission, archive for every file that is
//   not a directory, and hidden for a name beginning with "." (other than
//   "." and "..").  System and volume label never occur.
// - Setting attributes: read-only takes away every write permission; without
//   read-only the owner gets write permission back.  Hidden, system and
//   archive have no counterpart in the file mode and change nothing.
// - Creation time is the birth time (statx) where the file system keeps one,
//   else the time of the last status change.
// - A symbolic link is described by what it points to; a link that points
//   nowhere by itself.
// - Renaming never replaces: a target that exists fails with 80 (file
//   exists) and leaves both files, as MoveFileA does.  Where the file system
//   has no no-replace rename, a file is linked under the new name and the old
//   name removed.
#pragma once

#include <cstdint>

namespace zandor::host {

// The Win32 file attribute bits.
namespace file_attribute {
constexpr std::uint32_t kReadOnly = 0x01;
constexpr std::uint32_t kHidden = 0x02;
constexpr std::uint32_t kSystem = 0x04;
constexpr std::uint32_t kVolumeLabel = 0x08;
constexpr std::uint32_t kDirectory = 0x10;
constexpr std::uint32_t kArchive = 0x20;
}  // namespace file_attribute

// Times are seconds since 1970-01-01 00:00 UTC.
struct FileStatus {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::int64_t creation_time = 0;
  std::int64_t last_access_time = 0;
  std::int64_t last_write_time = 0;
};

bool file_status(const char* path, FileStatus* status);

// Sets the last access and last write times of a file or directory.
bool set_file_times(const char* path, std::int64_t last_access_time, std::int64_t last_write_time);

// Sets the attribute bits as far as the file mode has them (above).
bool set_file_attributes(const char* path, std::uint32_t attributes);

// Renames a file or directory; fails when `new_path` exists (above).
bool file_move(const char* old_path, const char* new_path);

}  // namespace zandor::host
