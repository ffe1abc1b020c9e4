// The path routines: the full path of a name, its parts, and the search of
// a file along a list of directories.
#include <cerrno>
#include <cstring>

#include "host/directories.h"
#include "host/file_identity.h"
#include "host/files.h"
#include "host/process.h"
#include "portability/string_arguments.h"
#include "qelvmdd/file_routines.h"

namespace zandor {

namespace {

// The absolute path of a host name; an empty name is the current directory.
bool full_path(const char* name, char (&path)[host::kMaxPath]) {
  return host::full_path_name(name[0] == '\0' ? "." : name, path, sizeof path);
}

bool has_drive(const char* name) {
  char letter = static_cast<char>(name[0] & ~0x20);
  return letter >= 'A' && letter <= 'Z' && name[1] == ':';
}

// The parts of an absolute path: the drive with its colon, the directory up
// to its last separator, the name, and the extension from the name's last
// dot.  Each part is a start and a length in the path.
struct PathParts {
  std::size_t drive = 0;
  std::size_t directory = 0;
  std::size_t name = 0;
  std::size_t extension = 0;
};

PathParts split(const char* path) {
  PathParts parts;
  std::size_t length = std::strlen(path);
  if (has_drive(path)) parts.drive = 2;
  std::size_t last = parts.drive;  // where the last component begins
  for (std::size_t at = parts.drive; at < length; ++at)
    if (host::is_path_separator(path[at])) last = at + 1;
  parts.directory = last - parts.drive;
  const char* dot = std::strrchr(path + last, '.');
  parts.extension = dot != nullptr ? static_cast<std::size_t>(path + length - dot) : 0;
  parts.name = length - last - parts.extension;
  return parts;
}

}  // namespace

}  // namespace zandor

using namespace zandor;

int32_t FULLPATHQQ(const char* name, qelvmdd_charlen name_length, char* pathbuf, qelvmdd_charlen pathbuf_length) {
  CString host_name;
  if (!to_host_name(name, name_length, &host_name)) return 0;
  char path[host::kMaxPath];
  if (!full_path(host_name.get(), path)) {
    errno = EINVAL;
    return 0;
  }
  std::size_t length = std::strlen(path);
  to_fortran(path, length, pathbuf, pathbuf_length);
  return static_cast<int32_t>(length);
}

int32_t SPLITPATHQQ(const char* path, qelvmdd_charlen path_length, char* drive, qelvmdd_charlen drive_length,
                    char* dir, qelvmdd_charlen dir_length, char* name, qelvmdd_charlen name_length, char* ext,
                    qelvmdd_charlen ext_length) {
  CString given;
  if (!to_c_string(path, path_length, &given)) return 0;
  bool named_drive = has_drive(given.get());
  if (!host::native_path_name(given.get(), given.data(), std::strlen(given.get()) + 1)) {
    set_errno_from_host();
    return 0;
  }
  char full[host::kMaxPath];
  if (!full_path(given.get(), full)) {
    errno = EINVAL;
    return 0;
  }
  PathParts parts = split(full);
  // The host's full paths carry no drive: it is the one the name gave.
  if (parts.drive != 0)
    to_fortran(full, parts.drive, drive, drive_length);
  else
    to_fortran("C:", named_drive ? 2 : 0, drive, drive_length);
  const char* at = full + parts.drive;
  to_fortran(at, parts.directory, dir, dir_length);
  at += parts.directory;
  to_fortran(at, parts.name, name, name_length);
  to_fortran(at + parts.name, parts.extension, ext, ext_length);
  return static_cast<int32_t>(parts.directory);
}

int32_t FINDFILEQQ(const char* filename, qelvmdd_charlen filename_length, const char* varname,
                   qelvmdd_charlen varname_length, char* pathbuf, qelvmdd_charlen pathbuf_length) {
  CString file, variable;
  if (!to_host_name(filename, filename_length, &file) || !to_c_string(varname, varname_length, &variable))
    return 0;
  const char* wanted = file.get();
  std::size_t wanted_length = std::strlen(wanted);
  char candidate[host::kMaxPath];
  bool found = wanted_length > 0 && wanted_length < sizeof candidate && host::path_exists(wanted);
  if (found) {
    std::memcpy(candidate, wanted, wanted_length + 1);
  } else if (wanted_length > 0 && wanted_length < sizeof candidate && !host::is_path_separator(wanted[0])) {
    // Then each directory of the list, in its order; empty entries are passed over.
    const char* list = variable.get()[0] != '\0' ? host::env_get(variable.get()) : nullptr;
    for (const char* entry = list; entry != nullptr && *entry != '\0' && !found;) {
      const char* end = std::strchr(entry, host::kPathListSeparator);
      std::size_t length = end != nullptr ? static_cast<std::size_t>(end - entry) : std::strlen(entry);
      if (length > 0 && length + 1 + wanted_length < sizeof candidate) {
        std::memcpy(candidate, entry, length);
        candidate[length] = '\0';
        if (host::native_path_name(candidate, candidate, sizeof candidate)) {
          std::size_t used = std::strlen(candidate);
          if (!host::is_path_separator(candidate[used - 1])) candidate[used++] = host::kPathSeparator;
          std::memcpy(candidate + used, wanted, wanted_length + 1);
          found = host::path_exists(candidate);
        }
      }
      entry = end != nullptr ? end + 1 : nullptr;
    }
  }
  char path[host::kMaxPath];
  if (!found || !full_path(candidate, path)) {
    errno = ENOENT;
    return 0;
  }
  std::size_t length = std::strlen(path);
  to_fortran(path, length, pathbuf, pathbuf_length);
  return static_cast<int32_t>(length);
}
