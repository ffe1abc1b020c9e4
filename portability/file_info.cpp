// The file routines: information by wild-card search (GETFILEINFOQQ and its
// search handles), deletion by pattern, file times and attributes, renaming.
#include <cerrno>
#include <cstring>
#include <limits>

#include "host/clock.h"
#include "host/errors.h"
#include "host/directories.h"
#include "host/file_status.h"
#include "host/files.h"
#include "portability/packed_time.h"
#include "portability/search_handles.h"
#include "portability/string_arguments.h"
#include "qelvmdd/file_routines.h"

namespace zandor {

namespace {

// A change of fields or padding that alters the record's size stops the build here.
static_assert(sizeof(qelvmdd_file_info) == 273, "the file information record is 273 bytes");

// One of these bits is enough for DELFILESQQ to pass a match over.
constexpr std::uint32_t kNotDeleted =
    host::file_attribute::kReadOnly | host::file_attribute::kHidden | host::file_attribute::kSystem |
    host::file_attribute::kDirectory;
constexpr std::uint32_t kNotSettable = host::file_attribute::kVolumeLabel | host::file_attribute::kDirectory;

// Numbers become -1 and the name all blanks, so no data of an earlier match stays in the caller's
// record.
void empty_record(qelvmdd_file_info* record) {
  record->creation_time = record->write_time = record->access_time = record->size = -1;
  record->attributes = -1;
  std::memset(record->name, ' ', sizeof record->name);
}

// A time outside the signed 32-bit range is reported as -1: 2147483648 seconds is one too many.
std::int32_t packed_or_unknown(std::int64_t seconds) {
  std::int32_t packed = -1;
  return pack_seconds(seconds, &packed) ? packed : -1;
}

// Fills the record from a match and returns the name's length.
std::int32_t fill_record(const host::FoundFile& found, qelvmdd_file_info* record) {
  record->creation_time = packed_or_unknown(found.status.creation_time);
  record->write_time = packed_or_unknown(found.status.last_write_time);
  record->access_time = packed_or_unknown(found.status.last_access_time);
  constexpr std::uint64_t kLargest = std::numeric_limits<std::int32_t>::max();
  // Sizes are capped rather than wrapped: a file of 3000000000 bytes is reported as 2147483647,
  // not as a negative number.
  record->size = static_cast<std::int32_t>(found.status.size > kLargest ? kLargest : found.status.size);
  record->attributes = static_cast<std::int16_t>(found.status.attributes & 0xFFFF);
  // The result counts the characters stored, so a name longer than the field is cut and its
  // shortened length returned.
  return to_fortran(found.name, record->name, sizeof record->name);
}

// The search's end: an empty record and the handle set to `final`.
std::int32_t search_finished(qelvmdd_file_info* record, int32_t* handle, std::int32_t final) {
  empty_record(record);
  *handle = final;
  return 0;
}

std::int32_t first_match(const char* files, qelvmdd_charlen length, qelvmdd_file_info* record, int32_t* handle) {
  CString pattern;
  host::FileSearch* search = nullptr;
  host::FoundFile found;
  // If the conversion fails, the search is not started and errno already holds the reason, which
  // the choice between the two end values below relies on.
  bool started = to_host_name(files, length, &pattern);
  if (started && !host::find_first_file(pattern.get(), &search, &found)) {
    set_errno_from_host();
    started = false;
  }
  // A drive or directory that is not there matches nothing.
  if (!started) return search_finished(record, handle, errno == ENOENT ? kSearchOver : kSearchError);
  // Until this succeeds the search belongs to this function, so a full table means closing it
  // here.
  std::int32_t live = search_register(search);
  if (live == 0) {
    host::find_close(search);
    errno = ENOMEM;
    return search_finished(record, handle, kSearchError);
  }
  *handle = live;
  return fill_record(found, record);
}

std::int32_t next_match(qelvmdd_file_info* record, int32_t* handle) {
  // Taking the search marks it busy, so a second thread using the same handle gets null instead of
  // stepping it at the same time.
  host::FileSearch* search = search_take(*handle);
  if (search == nullptr) {
    errno = EINVAL;
    return search_finished(record, handle, kSearchError);
  }
  host::FoundFile found;
  if (!host::find_next_file(search, &found)) {
    // The host's error is read before search_end closes the search, as running out of matches is a
    // normal end and anything else an error.
    bool over = host::last_error() == host::win32_error::kNoMoreFiles;
    if (!over) set_errno_from_host();
    search_end(*handle);
    return search_finished(record, handle, over ? kSearchOver : kSearchError);
  }
  // Without this the slot would stay busy and the next call with this handle would be refused.
  search_return(*handle);
  return fill_record(found, record);
}

// The length of the directory part of a host name, up to its last separator.
std::size_t directory_length(const char* name) {
  // The separator itself is counted: dir/a* gives 4, and a name without a separator gives 0.
  std::size_t length = 0;
  for (std::size_t at = 0; name[at] != '\0'; ++at)
    if (host::is_path_separator(name[at])) length = at + 1;
  return length;
}

}  // namespace

}  // namespace zandor

using namespace zandor;

int32_t GETFILEINFOQQ(const char* files, qelvmdd_charlen files_length, qelvmdd_file_info* buffer, int32_t* handle) {
  // A finished or failed search stays finished, even if the caller keeps looping; a new one starts
  // only when the handle is set back to kSearchFirst.
  if (*handle == kSearchOver || *handle == kSearchError) return search_finished(buffer, handle, kSearchOver);
  if (*handle == kSearchFirst) return first_match(files, files_length, buffer, handle);
  return next_match(buffer, handle);
}

// Returns how many files were deleted. A match that cannot be deleted is left out of the count and
// does not stop the loop.
int32_t DELFILESQQ(const char* files, qelvmdd_charlen files_length) {
  CString pattern;
  if (!to_host_name(files, files_length, &pattern)) return 0;
  // Matches are names in the pattern's directory.
  char path[host::kMaxPath];
  std::size_t prefix = directory_length(pattern.get());
  if (prefix >= sizeof path) {
    errno = ENOENT;
    return 0;
  }
  // The directory part is copied once without a terminator; each match then overwrites what
  // follows it.
  std::memcpy(path, pattern.get(), prefix);
  host::FileSearch* search = nullptr;
  host::FoundFile found;
  if (!host::find_first_file(pattern.get(), &search, &found)) {
    set_errno_from_host();
    return 0;
  }
  std::int32_t deleted = 0;
  do {
    std::size_t length = std::strlen(found.name);
    // In a do-while loop, continue goes to the condition, so a skipped match still advances the
    // search. The length test leaves room for the terminator copied with the name.
    if ((found.status.attributes & kNotDeleted) != 0 || prefix + length >= sizeof path) continue;
    std::memcpy(path + prefix, found.name, length + 1);
    if (host::file_delete(path)) ++deleted;
  } while (host::find_next_file(search, &found));
  host::find_close(search);
  return deleted;
}

int32_t SETFILETIMEQQ(const char* filename, qelvmdd_charlen filename_length, const int32_t* timedate) {
  CString path;
  if (!to_host_name(filename, filename_length, &path)) return kPortFalse;
  // The value -1 selects the current time, so the instant one second before 1970 cannot be
  // requested. The same instant is passed for both file times.
  std::int64_t seconds = *timedate == -1 ? host::wall_clock().seconds : *timedate;
  if (!host::set_file_times(path.get(), seconds, seconds)) {
    set_errno_from_host();
    return kPortFalse;
  }
  return kPortTrue;
}

int32_t SETFILEACCESSQQ(const char* filename, qelvmdd_charlen filename_length, const int32_t* access) {
  // Refused before the path is converted, so a bad mask leaves the file untouched.
  if ((static_cast<std::uint32_t>(*access) & kNotSettable) != 0) {
    errno = EINVAL;
    return kPortFalse;
  }
  CString path;
  if (!to_host_name(filename, filename_length, &path)) return kPortFalse;
  if (!host::set_file_attributes(path.get(), static_cast<std::uint32_t>(*access))) {
    // Whatever the host's reason, the caller sees EACCES.
    errno = EACCES;
    return kPortFalse;
  }
  return kPortTrue;
}

int32_t RENAMEFILEQQ(const char* oldname, qelvmdd_charlen oldname_length, const char* newname,
                     qelvmdd_charlen newname_length) {
  CString old_path, new_path;
  // The second name is converted only if the first succeeded; errno comes from the conversion that
  // failed.
  if (!to_host_name(oldname, oldname_length, &old_path) || !to_host_name(newname, newname_length, &new_path))
    return kPortFalse;
  if (!host::file_move(old_path.get(), new_path.get())) {
    // A name that is taken is refused access, as the C run-time's rename does.
    set_errno_from_host();
    if (errno == EEXIST) errno = EACCES;
    return kPortFalse;
  }
  return kPortTrue;
}
