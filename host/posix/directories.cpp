// Drive names, the current directory, directories, free space and the
// wild-card search of a directory.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "host/directories.h"
#include "host/posix/entry_status.h"
#include "host/posix/last_error.h"

namespace zandor::host {

namespace {

constexpr int kDriveC = 3;  // drive numbers count from A = 1

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool copy_name(const char* text, std::size_t length, char* path, std::size_t capacity) {
  if (length >= capacity) {
    fail_with_errno(ENAMETOOLONG);
    return false;
  }
  std::memmove(path, text, length);
  path[length] = '\0';
  return true;
}

bool has_wild_card(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

// '*' any run of bytes, '?' any one byte, every other byte itself.
bool wild_match(const char* pattern, const char* name) {
  const char* star = nullptr;  // the last '*' met, to back up to
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// A pattern that ends in ".*" matches the names without that dot as well.
bool name_matches(const char* pattern, std::size_t pattern_length, const char* name) {
  if (wild_match(pattern, name)) return true;
  if (pattern_length < 2 || pattern[pattern_length - 2] != '.' || pattern[pattern_length - 1] != '*') return false;
  char shorter[kMaxEntryName];
  std::memcpy(shorter, pattern, pattern_length - 2);
  shorter[pattern_length - 2] = '\0';
  return std::strchr(name, '.') == nullptr && wild_match(shorter, name);
}

}  // namespace

bool is_path_separator(char c) { return c == '/'; }

bool native_path_name(const char* name, char* path, std::size_t capacity) {
  const char* rest = name;
  if (is_letter(name[0]) && name[1] == ':') {
    if ((name[0] & ~0x20) != 'A' + kDriveC - 1) {
      fail_with_errno(ENOENT);
      return false;
    }
    rest = name + 2;
  }
  std::size_t length = std::strlen(rest);
  if (rest != name && length == 0) return copy_name(".", 1, path, capacity) && succeed();
  if (!copy_name(rest, length, path, capacity)) return false;
  for (char* at = path; *at != '\0'; ++at)
    if (*at == '\\') *at = '/';
  return succeed();
}

std::uint32_t logical_drives() { return 1u << (kDriveC - 1); }

bool set_current_directory(const char* path) { return chdir(path) == 0 ? succeed() : fail(); }

bool directory_create(const char* path) { return mkdir(path, 0777) == 0 ? succeed() : fail(); }

bool directory_remove(const char* path) { return rmdir(path) == 0 ? succeed() : fail(); }

bool disk_space(const char* path, DiskSpace* space) {
  struct statvfs found;
  if (statvfs(path, &found) != 0) return fail();
  std::uint64_t unit = found.f_frsize != 0 ? found.f_frsize : found.f_bsize;
  space->bytes_per_cluster = unit;
  space->total_clusters = found.f_blocks;
  space->caller_free_clusters = found.f_bavail;
  space->total_bytes = unit * found.f_blocks;
  space->free_bytes = unit * found.f_bfree;
  return succeed();
}

// A search reads its directory as it goes; a pattern without wild cards is
// one name, looked up once.
struct FileSearch {
  DIR* listing = nullptr;  // null for a single name
  char pattern[kMaxEntryName] = {};
  std::size_t pattern_length = 0;
};

namespace {

// Splits a pattern into its directory ("." when it has none; no separator
// at the end, except the root itself) and its last component.
bool split_pattern(const char* pattern, char (&directory)[kMaxPath], FileSearch* search) {
  const char* slash = std::strrchr(pattern, '/');
  const char* last = slash != nullptr ? slash + 1 : pattern;
  bool copied = slash == nullptr ? copy_name(".", 1, directory, sizeof directory)
                                 : copy_name(pattern, slash == pattern ? 1 : static_cast<std::size_t>(slash - pattern),
                                             directory, sizeof directory);
  search->pattern_length = std::strlen(last);
  return copied && copy_name(last, search->pattern_length, search->pattern, sizeof search->pattern);
}

// A name that is not there, or whose directory is not: nothing matches.
bool nothing_matches() {
  fail_with_errno(ENOENT);
  return false;
}

bool next_match(FileSearch* search, FoundFile* found) {
  while (true) {
    errno = 0;
    dirent* entry = readdir(search->listing);
    if (entry == nullptr) {
      if (errno != 0) return fail();
      set_last_error(win32_error::kNoMoreFiles);
      return false;
    }
    if (!name_matches(search->pattern, search->pattern_length, entry->d_name)) continue;
    // An entry removed since it was listed is passed over.
    if (!status_at(dirfd(search->listing), entry->d_name, entry->d_name, &found->status)) continue;
    std::size_t length = std::strlen(entry->d_name);
    copy_name(entry->d_name, length, found->name, sizeof found->name);
    return succeed();
  }
}

}  // namespace

bool find_first_file(const char* pattern, FileSearch** search, FoundFile* found) {
  *search = nullptr;
  FileSearch* made = new (std::nothrow) FileSearch;
  if (made == nullptr) {
    fail_with_errno(ENOMEM);
    return false;
  }
  char directory[kMaxPath];
  if (!split_pattern(pattern, directory, made) || made->pattern_length == 0) {
    if (made->pattern_length == 0) nothing_matches();
    delete made;
    return false;
  }
  if (!has_wild_card(made->pattern)) {
    if (!file_status(pattern, &found->status)) {
      if (last_errno() == ENOTDIR) nothing_matches();
      delete made;
      return false;
    }
    copy_name(made->pattern, made->pattern_length, found->name, sizeof found->name);
    *search = made;
    return succeed();
  }
  made->listing = opendir(directory);
  if (made->listing == nullptr) {
    if (errno == ENOTDIR) nothing_matches();
    else fail();
    delete made;
    return false;
  }
  if (!next_match(made, found)) {
    if (last_error() == win32_error::kNoMoreFiles) nothing_matches();
    find_close(made);
    return false;
  }
  *search = made;
  return true;
}

bool find_next_file(FileSearch* search, FoundFile* found) {
  if (search->listing == nullptr) {
    set_last_error(win32_error::kNoMoreFiles);
    return false;
  }
  return next_match(search, found);
}

void find_close(FileSearch* search) {
  if (search == nullptr) return;
  if (search->listing != nullptr) closedir(search->listing);
  delete search;
}

}  // namespace zandor::host
