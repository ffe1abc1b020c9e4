// The status of a directory entry, shared by the file status calls and the
// directory search of the POSIX host layer.
#pragma once

#include "host/file_status.h"

namespace zandor::host {

// The status of `path` relative to the directory open on `directory_fd`
// (AT_FDCWD for the current directory); `name` is its last component, which
// decides the hidden attribute.
bool status_at(int directory_fd, const char* path, const char* name, FileStatus* status);

}  // namespace zandor::host
