// File names: full path names, the temporary directory and temporary names.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/files.h"
#include "host/posix/last_error.h"

namespace zandor::host {

namespace {

bool too_long() {
  fail_with_errno(ENAMETOOLONG);
  return false;
}

// Appends `text` (of `length` bytes) at path[*used], keeping room for the NUL.
bool append(char* path, std::size_t capacity, std::size_t* used, const char* text, std::size_t length) {
  // With 4 bytes used and a capacity of 8, 3 more fit beside the NUL and 4 do not. A refusal
  // leaves the path unchanged.
  if (*used + length >= capacity) return false;
  std::memcpy(path + *used, text, length);
  *used += length;
  path[*used] = '\0';
  return true;
}

}  // namespace

// Works on the text alone: the file need not exist and symbolic links are not followed. In
// /home/u, "../x//y" gives /home/x/y. After a failure `path` may hold a partial result.
bool full_path_name(const char* name, char* path, std::size_t capacity) {
  if (name == nullptr || *name == '\0' || capacity < 2) {
    fail_with_errno(name == nullptr || *name == '\0' ? ENOENT : ENAMETOOLONG);
    return false;
  }
  // The joined text, then its components put back one by one.
  char joined[4096];
  std::size_t length = 0;
  if (name[0] != '/') {
    if (getcwd(joined, sizeof joined) == nullptr) {
      fail_with_errno(errno);
      return false;
    }
    length = std::strlen(joined);
  }
  // The slash is added to absolute names too; the loop below skips repeated ones.
  if (!append(joined, sizeof joined, &length, "/", 1) ||
      !append(joined, sizeof joined, &length, name, std::strlen(name)))
    return too_long();

  std::size_t used = 0;
  path[0] = '\0';
  for (const char* at = joined; *at != '\0';) {
    while (*at == '/') ++at;
    const char* end = at;
    while (*end != '\0' && *end != '/') ++end;
    std::size_t part = static_cast<std::size_t>(end - at);
    if (part == 0 || (part == 1 && at[0] == '.')) {
      // nothing to add
    } else if (part == 2 && at[0] == '.' && at[1] == '.') {
      while (used > 0 && path[used - 1] != '/') --used;
      // Drops the slash before the removed component as well. At the root nothing is left to
      // remove, so "/.." stays the root.
      if (used > 0) --used;
      path[used] = '\0';
    } else if (!append(path, capacity, &used, "/", 1) || !append(path, capacity, &used, at, part)) {
      return too_long();
    }
    at = end;
  }
  // Components bring their own leading slash, so an empty result stands for the root.
  if (used == 0 && !append(path, capacity, &used, "/", 1)) return too_long();
  set_last_error(0);
  return true;
}

// The result ends in a slash, so "/tmp" needs room for 6 bytes. Whether the directory exists is
// not checked.
bool temp_directory(char* path, std::size_t capacity) {
  const char* directory = std::getenv("TMPDIR");
  if (directory == nullptr || *directory == '\0') directory = "/tmp";
  std::size_t used = 0;
  path[0] = '\0';
  std::size_t length = std::strlen(directory);
  if (!append(path, capacity, &used, directory, length)) return too_long();
  if (directory[length - 1] != '/' && !append(path, capacity, &used, "/", 1)) return too_long();
  set_last_error(0);
  return true;
}

// An empty directory gives a name relative to the current one.
bool temp_file_name(const char* directory, const char* prefix, char* path, std::size_t capacity) {
  std::size_t used = 0;
  path[0] = '\0';
  std::size_t length = std::strlen(directory);
  if (!append(path, capacity, &used, directory, length)) return too_long();
  if (length > 0 && directory[length - 1] != '/' && !append(path, capacity, &used, "/", 1)) return too_long();
  if (!append(path, capacity, &used, prefix, std::strlen(prefix)) || !append(path, capacity, &used, "XXXXXX", 6))
    return too_long();
  // mkstemp replaces the six X's and creates the file, which reserves the name. The file stays
  // after the close below, so the caller has to delete it.
  int fd = mkstemp(path);
  if (fd < 0) {
    fail_with_errno(errno);
    path[0] = '\0';
    return false;
  }
  close(fd);
  set_last_error(0);
  return true;
}

}  // namespace zandor::host
