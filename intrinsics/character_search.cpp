// INDEX, SCAN and VERIFY, forward and backward.
#include "intrinsics/byte_scan.h"
#include "intrinsics/character_argument.h"
#include "intrinsics/substring_search.h"
#include "qelvmdd/character.h"

using zandor::bytes_of;
using zandor::length_of;
using zandor::position_of;

// Finds a substring, a byte in a set or a byte outside a set, from either end of a string. Each
// entry turns its arguments into byte pointers and clamped string lengths, hands them to a scan
// that counts from 0, and passes the result through position_of, so that -1 for none becomes 0.
// The for_f90 entries choose the direction from their back argument, and the backward ones are
// also entries of their own.
int32_t for_index(const char* string, qelvmdd_charlen string_length, const char* substring,
                  qelvmdd_charlen substring_length) {
  return position_of(zandor::find_substring(bytes_of(string), length_of(string_length),
                                            bytes_of(substring), length_of(substring_length)));
}

// Same search as for_index, with both addresses before both lengths.
int32_t for_index_ssll(const char* string, const char* substring, qelvmdd_charlen string_length,
                       qelvmdd_charlen substring_length) {
  return for_index(string, string_length, substring, substring_length);
}

// The last occurrence is found, but its position still counts from the start of the string.
int32_t for_index_back(const char* string, qelvmdd_charlen string_length, const char* substring,
                       qelvmdd_charlen substring_length) {
  return position_of(zandor::find_last_substring(bytes_of(string), length_of(string_length),
                                                 bytes_of(substring), length_of(substring_length)));
}

int32_t for_f90_index(const char* string, qelvmdd_charlen string_length, const char* substring,
                      qelvmdd_charlen substring_length, int32_t back) {
  // Any nonzero value means backward, so true may be given as -1 or as 1.
  return back != 0 ? for_index_back(string, string_length, substring, substring_length)
                   : for_index(string, string_length, substring, substring_length);
}

int32_t for_scan_back(const char* string, qelvmdd_charlen string_length, const char* set,
                      qelvmdd_charlen set_length) {
  // set_length needs no clamp, because ByteSet::of adds nothing for 0 or less. The set is a
  // temporary that lives until the scan has returned.
  return position_of(zandor::find_last_member(bytes_of(string), length_of(string_length),
                                              zandor::ByteSet::of(bytes_of(set), set_length)));
}

int32_t for_f90_scan(const char* string, qelvmdd_charlen string_length, const char* set,
                     qelvmdd_charlen set_length, int32_t back) {
  if (back != 0) return for_scan_back(string, string_length, set, set_length);
  // The forward scan leaves the choice to find_in_set, which needs no table for an empty or
  // one-byte set. Scanning "cab" for "ab" gives 2 forward and 3 backward.
  return position_of(
      zandor::find_in_set(bytes_of(string), length_of(string_length), bytes_of(set), set_length));
}

// With an empty set every byte is a nonmember, so the result is the string length.
int32_t for_verify_back(const char* string, qelvmdd_charlen string_length, const char* set,
                        qelvmdd_charlen set_length) {
  return position_of(zandor::find_last_nonmember(bytes_of(string), length_of(string_length),
                                                 zandor::ByteSet::of(bytes_of(set), set_length)));
}

int32_t for_f90_verify(const char* string, qelvmdd_charlen string_length, const char* set,
                       qelvmdd_charlen set_length, int32_t back) {
  if (back != 0) return for_verify_back(string, string_length, set, set_length);
  // An empty set gives 1 for a nonempty string and 0 for an empty one. Verifying "aab" against "a"
  // finds the b at 2 and returns 3; 0 means that every byte is in the set.
  return position_of(zandor::find_not_in_set(bytes_of(string), length_of(string_length),
                                             bytes_of(set), set_length));
}
