/*
 * Identifies files by the device and inode numbers from stat, so hard links and symbolic links to
 * one file yield equal identities.
 */
#include "host/file_identity.h"

#include <sys/stat.h>

#include <cstring>

namespace zandor::host {

namespace {

FileIdentity identity_of(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

// A dangling link counts as missing, because stat follows links; so does a path whose directories
// cannot be searched.
bool path_exists(const char* path) {
  struct stat status;
  return stat(path, &status) == 0;
}

bool identity_of_path(const char* path, FileIdentity* identity) {
  struct stat status;
  if (stat(path, &status) != 0) return false;
  *identity = identity_of(status);
  return true;
}

bool identity_of_handle(Handle handle, FileIdentity* identity) {
  struct stat status;
  if (handle < 0 || fstat(handle, &status) != 0) return false;
  *identity = identity_of(status);
  return true;
}

bool same_file_name(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace zandor::host
