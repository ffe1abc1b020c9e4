// LEN, LEN_TRIM, TRIM, ADJUSTL, ADJUSTR, CHAR and ICHAR.
#include <cstdint>
#include <cstring>

#include "intrinsics/byte_scan.h"
#include "intrinsics/character_argument.h"
#include "qelvmdd/character.h"

namespace zandor {

namespace {

// Measures, trims and shifts blank-padded strings, and converts between a character and its code.
// The routines that trim or shift first work out which part of the source is kept and where it
// goes, then let place move it and blank what follows. They clamp negative lengths to 0 and cut
// the kept part to the room in the result before calling place, which does not check this itself.
constexpr char kBlank = ' ';

// Walks back from the end; an all-blank string gives 0, and a length of 0 or less comes back
// unchanged.
std::int32_t trimmed_length(const char* string, std::int32_t length) {
  while (length > 0 && string[length - 1] == kBlank) --length;
  return length;
}

std::int32_t smaller(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

// Moves `count` bytes of source to result + to (the areas may overlap) and
// blanks the result after them to its end.
void place(char* result, std::int32_t result_length, std::int32_t to, const char* source,
           std::int32_t count) {
  // The move must come before the blanks: where the areas overlap, blanking first could overwrite
  // source bytes not yet moved.
  if (count > 0) std::memmove(result + to, source, static_cast<std::size_t>(count));
  std::int32_t from = to + (count > 0 ? count : 0);
  if (result_length > from)
    std::memset(result + from, kBlank, static_cast<std::size_t>(result_length - from));
}

}  // namespace

}  // namespace zandor

using zandor::length_of;

int32_t for_length(const char*, qelvmdd_charlen length) { return length; }

// A length below 1 is returned as it is, without reading the string.
int32_t for_len_trim(const char* string, qelvmdd_charlen length) {
  return length < 1 ? length : zandor::trimmed_length(string, length);
}

int32_t for_trim(char* result, qelvmdd_charlen result_length, const char* string,
                 qelvmdd_charlen length) {
  result_length = length_of(result_length);
  // The returned count is the length actually stored: "abc" and two blanks into a result of 2
  // gives "ab" and 2.
  std::int32_t count =
      zandor::smaller(zandor::trimmed_length(string, length_of(length)), result_length);
  zandor::place(result, result_length, 0, string, count);
  return count;
}

void for_adjustl(char* result, qelvmdd_charlen result_length, const char* string,
                 qelvmdd_charlen length) {
  result_length = length_of(result_length);
  length = length_of(length);
  std::int32_t lead = zandor::find_other_than(zandor::bytes_of(string), length, zandor::kBlank);
  // An all-blank or empty string has no body, so the count becomes 0 and place writes only blanks.
  if (lead < 0) lead = length;
  zandor::place(result, result_length, 0, string + lead,
                zandor::smaller(length - lead, result_length));
}

void for_adjustr(char* result, qelvmdd_charlen result_length, const char* string,
                 qelvmdd_charlen length) {
  result_length = length_of(result_length);
  length = length_of(length);
  std::int32_t body = zandor::trimmed_length(string, length);
  std::int32_t lead = length - body;  // the trailing blanks, moved to the front
  // The blanks alone fill the result, and going on would give place a start at or past its end.
  if (lead >= result_length) {
    if (result_length > 0)
      std::memset(result, zandor::kBlank, static_cast<std::size_t>(result_length));
    return;
  }
  // The body first, so that a result that is the string itself loses nothing.
  zandor::place(result, result_length, lead, string, zandor::smaller(body, result_length - lead));
  // The front is blanked last, since it may still hold the body when result and string are the
  // same. "ab" and two blanks has body 2 and lead 2, and becomes two blanks and "ab".
  std::memset(result, zandor::kBlank, static_cast<std::size_t>(lead));
}

void for_char(char* result, qelvmdd_charlen result_length, const void* value) {
  // One byte is read at value, whatever the size of the integer there.
  if (result_length >= 1) result[0] = static_cast<char>(*zandor::bytes_of(value));
}

int32_t for_ichar(const char* string, qelvmdd_charlen length) {
  // The code is signed, so byte 0xE9 gives -23, not 233; an empty string gives 0.
  return length >= 1 ? static_cast<std::int8_t>(string[0]) : 0;
}
