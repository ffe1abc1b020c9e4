// The drive routines: which drives exist, their size and free space, the
// current directory of a drive and the change of the current drive.
#include <cerrno>
#include <cstring>
#include <limits>

#include "host/directories.h"
#include "host/files.h"
#include "portability/string_arguments.h"
#include "qelvmdd/file_routines.h"

namespace zandor {

namespace {

constexpr int kDrives = 26;

// The drive number a letter names (A = 1), 0 for a blank or the at sign
// (the current drive); other characters give numbers outside 0 to 26.
int drive_number(char letter) {
  if (letter == ' ') return 0;
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter - 'A' + 1;
}

char first_character(const char* text, qelvmdd_charlen length) {
  return text != nullptr && length > 0 ? text[0] : ' ';
}

// The name of a drive's root ("X:\"), or of the current drive's ("\"), as
// a host name.
bool drive_root(int drive, char (&root)[4]) {
  root[0] = '\\';
  root[1] = '\0';
  if (drive != 0) {
    root[0] = static_cast<char>('A' + drive - 1);
    root[1] = ':';
    root[2] = '\\';
    root[3] = '\0';
  }
  return host::native_path_name(root, root, sizeof root);
}

// The space of the drive an argument names by its first character; false
// with errno 22 for a character that names no drive number, 2 for a drive
// that is not there.
bool named_drive_space(const char* drive, qelvmdd_charlen length, host::DiskSpace* space) {
  int number = drive_number(first_character(drive, length));
  if (number < 0 || number > kDrives) {
    errno = EINVAL;
    return false;
  }
  char root[4];
  if (!drive_root(number, root) || !host::disk_space(root, space)) {
    errno = ENOENT;
    return false;
  }
  return true;
}

std::int32_t saturated(std::uint64_t clusters, std::uint64_t bytes_per_cluster) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::int32_t>::max();
  if (bytes_per_cluster != 0 && clusters > kLargest / bytes_per_cluster) return static_cast<std::int32_t>(kLargest);
  return static_cast<std::int32_t>(clusters * bytes_per_cluster);
}

std::int64_t saturated(std::uint64_t bytes) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(bytes > kLargest ? kLargest : bytes);
}

}  // namespace

}  // namespace zandor

using namespace zandor;

void GETDRIVESQQ(char* result, qelvmdd_charlen result_length) {
  std::uint32_t drives = host::logical_drives();
  for (int i = 0; i < result_length; ++i)
    result[i] = i < kDrives && (drives & (1u << i)) != 0 ? static_cast<char>('A' + i) : ' ';
}

int32_t GETDRIVESIZEQQ(const char* drive, qelvmdd_charlen drive_length, int32_t* total, int32_t* avail) {
  host::DiskSpace space;
  if (!named_drive_space(drive, drive_length, &space)) return kPortFalse;
  *total = saturated(space.total_clusters, space.bytes_per_cluster);
  *avail = saturated(space.caller_free_clusters, space.bytes_per_cluster);
  return kPortTrue;
}

int32_t GETDRIVESIZEEXQQ(const char* drive, qelvmdd_charlen drive_length, int64_t* total, int64_t* avail) {
  host::DiskSpace space;
  if (!named_drive_space(drive, drive_length, &space)) return kPortFalse;
  *total = saturated(space.total_bytes);
  *avail = saturated(space.free_bytes);
  return kPortTrue;
}

int32_t GETDRIVEDIRQQ(char* drivedir, qelvmdd_charlen drivedir_length) {
  int number = drive_number(first_character(drivedir, drivedir_length));
  // The current directory of drive X is the full path of "X:".
  char name[3] = {'.', '\0', '\0'};
  if (number >= 1 && number <= kDrives) {
    name[0] = static_cast<char>('A' + number - 1);
    name[1] = ':';
  }
  char directory[host::kMaxPath];
  if (!host::native_path_name(name, name, sizeof name) ||
      !host::full_path_name(name, directory, sizeof directory)) {
    errno = ENOENT;
    return 0;
  }
  std::size_t length = std::strlen(directory);
  to_fortran(directory, length, drivedir, drivedir_length);
  if (length > static_cast<std::size_t>(drivedir_length > 0 ? drivedir_length : 0)) {
    errno = EINVAL;
    return 0;
  }
  return static_cast<int32_t>(length);
}

int32_t CHANGEDRIVEQQ(const char* drive, qelvmdd_charlen drive_length) {
  int number = drive_number(first_character(drive, drive_length));
  if (number < 1 || number > kDrives) {
    errno = EINVAL;
    return kPortFalse;
  }
  // Making drive X current makes its current directory, "X:", current.
  char name[3] = {static_cast<char>('A' + number - 1), ':', '\0'};
  if (!host::native_path_name(name, name, sizeof name) || !host::set_current_directory(name)) {
    errno = ENOENT;
    return kPortFalse;
  }
  return kPortTrue;
}
