// FORTRAN carriage control: the first character of each record becomes the
// control characters that move the line before and after its text.
#pragma once

#include <cstddef>

namespace zandor {

struct FileShare;
struct LUB;

// A FORTRAN record in the buffer: this much room for the translation, then
// the carriage-control character, then the text.
constexpr std::size_t kFortranPrefix = 5;
constexpr std::size_t kFortranText = kFortranPrefix + 1;

struct TranslatedRecord {
  const char* start;
  std::size_t length;
};

// Translates the FORTRAN record of `length` bytes at `record` in place,
// `room` bytes being usable from `record` on, and moves the file's line
// state on.  `held` says that the file's held record is being written.
// False when the record's terminator does not fit in the room.
bool translate_fortran(LUB& lub, FileShare& share, bool held, char* record, std::size_t length,
                       std::size_t room, TranslatedRecord* translated);

}  // namespace zandor
