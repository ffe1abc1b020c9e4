/*
 * Sets a unit up to read or write a variable in memory instead of an external file. The first item
 * gives the variable's address, length and shape; from these come the record length and record
 * count, then the work buffer is made large enough, filled, and the unit's record pointers are set
 * on its first record.
 */
#include "io/transfer/internal_file.h"

#include <algorithm>
#include <cstring>

#include "io/units/lub.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

template <std::size_t N>
void name_unit(LUB& lub, const char (&name)[N]) {
  // N counts the closing NUL, so "DECODE" has N = 7 and a name length of 6.
  lub.file_name = const_cast<char*>(name);  // static text: an internal unit owns no name
  lub.name_length = static_cast<std::uint16_t>(N - 1);
}

}  // namespace

void set_internal_file_name(LUB& lub, bool formatted, bool reading) {
  if (formatted) {
    if (reading) name_unit(lub, "Internal Formatted Read or DECODE");
    else name_unit(lub, "Internal Formatted Write or ENCODE");
  } else {
    if (reading) name_unit(lub, "Internal List-Directed Read");
    else name_unit(lub, "Internal List-Directed Write");
  }
}

ConditionCode attach_internal_file(LUB& lub, ItemCursor& items, bool formatted) {
  ItemInfo item;
  ArrayInfo array;
  if (ConditionCode failure = decode_item(items, item, array)) return failure;
  StatementState& state = lub.statement_state;
  std::int32_t length = item.length > 0 ? item.length : 0;
  std::int32_t record_length = 0;
  std::int32_t records = 1;
  if (item.type == item_type::kInteger1 && array.passing_class == passing::kLengthAddress) {
    if (state.reading) name_unit(lub, "DECODE");
    else name_unit(lub, "ENCODE");
    record_length = length;
  } else {
    // A list-directed statement takes neither branch and keeps the name the unit already has.
    if (formatted && state.reading) name_unit(lub, "Internal Formatted Read");
    else if (formatted) name_unit(lub, "Internal Formatted Write");
    record_length = item.element_size > 0 ? item.element_size : 0;
    // The division rounds down: length 30 with elements of 10 makes 3 records. A zero element size
    // makes no records instead of dividing by zero.
    if (array.passing_class == passing::kContiguousArray || array.passing_class == passing::kCharacterArray)
      records = record_length > 0 ? length / record_length : 0;
  }

  std::size_t needed = static_cast<std::size_t>(length) + 1;
  if (lub.work_buffer == nullptr || lub.work_allocation < needed) {
    char* grown = nullptr;
    // The new buffer is obtained before the old one is released, so a failed allocation leaves the
    // unit its old buffer.
    if (ConditionCode failure = allocate(needed, &grown)) return failure;
    release(lub.work_buffer);
    lub.work_buffer = grown;
    lub.work_allocation = static_cast<std::uint32_t>(needed);
  }
  char* work = lub.work_buffer;
  // A WRITE blanks its first record, so only the records after it are copied.
  std::size_t blanked = !state.reading && records > 0 ? static_cast<std::size_t>(std::min(record_length, length)) : 0;
  // For a WRITE to 3 elements of 10, bytes 0 to 9 are blanked and bytes 10 to 29 copied; a READ
  // copies all 30.
  if (static_cast<std::size_t>(length) > blanked)
    std::memcpy(work + blanked, item.address + blanked, static_cast<std::size_t>(length) - blanked);
  if (blanked > 0) std::memset(work, ' ', blanked);
  lub.buffer_start = lub.current = lub.record_data = work;
  // With no records the limit equals the start, so the first record is empty.
  lub.record_limit = work + (records > 0 ? record_length : 0);
  lub.high_water = nullptr;
  lub.buffer_allocation = static_cast<std::uint32_t>(length) + 1;
  lub.record_size = static_cast<std::uint32_t>(record_length);
  lub.record_length = record_length;
  lub.record_number = 1;
  state.internal_variable = item.address;
  state.internal_record_length = record_length;
  state.internal_records = records;
  return kSuccess;
}

}  // namespace zandor
