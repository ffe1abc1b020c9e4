#include "io/transfer/internal_file.h"

#include <cstring>

#include "io/units/lub.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

void name_unit(LUB& lub, const char* name) {
  lub.file_name = const_cast<char*>(name);  // static text: an internal unit owns no name
  lub.name_length = static_cast<std::uint16_t>(std::strlen(name));
}

}  // namespace

void set_internal_file_name(LUB& lub, bool formatted, bool reading) {
  if (formatted) name_unit(lub, reading ? "Internal Formatted Read or DECODE" : "Internal Formatted Write or ENCODE");
  else name_unit(lub, reading ? "Internal List-Directed Read" : "Internal List-Directed Write");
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
    name_unit(lub, state.reading ? "DECODE" : "ENCODE");
    record_length = length;
  } else {
    if (formatted) name_unit(lub, state.reading ? "Internal Formatted Read" : "Internal Formatted Write");
    record_length = item.element_size > 0 ? item.element_size : 0;
    if (array.passing_class == passing::kContiguousArray || array.passing_class == passing::kCharacterArray)
      records = record_length > 0 ? length / record_length : 0;
  }

  char* work = nullptr;
  if (ConditionCode failure = allocate(static_cast<std::size_t>(length) + 1, &work)) return failure;
  if (length > 0) std::memcpy(work, item.address, static_cast<std::size_t>(length));
  if (!state.reading && records > 0) std::memset(work, ' ', static_cast<std::size_t>(record_length));
  lub.work_buffer = work;
  lub.buffer_start = lub.current = lub.record_data = work;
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
