// Which file a name stands for: whether anything exists under a name, and
// the identity of a file behind a name or an open handle, so that two names
// (a symbolic or hard link, a relative and a full path) are found to be the
// same file.
//
// Host choice recorded here: the file systems of this host tell case apart,
// so two resolved names are the same name only byte for byte ("A.DAT" and
// "a.dat" are two files).  A Win32 host compares them without regard to
// case, as its file system does.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace zandor::host {

// Anything exists under the name (GetFileAttributesA): a file, a
// directory or a device node.  A symbolic link counts by what it points to.
bool path_exists(const char* path);

// The file behind a name or a handle: device and index number (the volume
// serial number and file index of GetFileInformationByHandle).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};
bool identity_of_path(const char* path, FileIdentity* identity);
bool identity_of_handle(Handle handle, FileIdentity* identity);

// Two resolved file names are the same name.
bool same_file_name(const char* a, const char* b);

}  // namespace zandor::host
