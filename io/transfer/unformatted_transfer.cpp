#include "io/transfer/unformatted_transfer.h"

#include <algorithm>
#include <cstring>

#include "diagnostics/report.h"
#include "host/host.h"
#include "io/transfer/unformatted_conversion.h"
#include "io/units/direct_record.h"
#include "io/units/lub.h"
#include "io/units/positioning.h"
#include "io/units/record_buffer.h"
#include "io/units/record_input.h"
#include "io/units/record_output.h"

namespace zandor {

namespace {

// How records are laid out, and so what happens when an item passes the
// end of the room the buffer holds.
enum class Layout { kDirect, kVariable, kSegmented, kBlocks, kStream, kOther };

Layout layout_of(const LUB& lub) {
  if (lub.attr1 & attr1::kDirect) return Layout::kDirect;
  switch (lub.record_type) {
    case record_type::kVariable:
    case record_type::kVariableAlias: return Layout::kVariable;
    case record_type::kSegmented: return Layout::kSegmented;
    case record_type::kStream: return block_format(lub) ? Layout::kBlocks : Layout::kStream;
    default: return Layout::kOther;
  }
}

bool form_binary(const LUB& lub) { return (lub.attr2 & attr2::kFormBinary) != 0; }

constexpr std::uint64_t kGrowAtLeast = 512;

ConditionCode write_through_failed(LUB& lub) {
  lub.last_system_error = host::last_error();
  return cond::kErrorDuringWrite;
}

// ---- output ---------------------------------------------------------------------

// Grows the buffer of a VARIABLE (or other growable) record for `need` more
// bytes: by the largest of the need, 512 bytes and an eighth of the record
// length, in whole 16 bytes, and for VARIABLE records never past
// kLargestRecordBuffer.  False when the buffer stays as it is.
bool grow_for(LUB& lub, std::size_t need, bool capped) {
  if (!(lub.attr1 & attr1::kReclDefaulted)) return false;
  std::uint64_t step = std::max<std::uint64_t>({need, kGrowAtLeast, static_cast<std::uint64_t>(lub.record_length) / 8});
  step = (step + 15) & ~std::uint64_t{15};
  if (capped) {
    // Growth inside the allocation is free; an allocation that must grow
    // stays within the largest size.
    const std::uint64_t used = static_cast<std::uint64_t>(lub.record_limit - lub.buffer_start);
    if (used + need < lub.buffer_allocation) {
      step = std::min<std::uint64_t>(step, lub.buffer_allocation - used - 1);
    } else if (lub.buffer_allocation + step > kLargestRecordBuffer) {
      if (lub.buffer_allocation >= kLargestRecordBuffer) return false;
      step = kLargestRecordBuffer - lub.buffer_allocation;
    }
    if (step < need) return false;
  }
  return step <= UINT32_MAX && grow_record_buffer(lub, static_cast<std::uint32_t>(step)) == kSuccess;
}

// Appends `length` bytes to the record, by the overflow rules of the
// unit's layout when they pass the room the buffer holds.
ConditionCode put_bytes(LUB& lub, const char* data, std::size_t length) {
  const Layout layout = layout_of(lub);
  for (;;) {
    std::size_t room = lub.record_limit > lub.current ? static_cast<std::size_t>(lub.record_limit - lub.current) : 0;
    if (length <= room) {
      if (length > 0) std::memcpy(lub.current, data, length);
      lub.current += length;
      return kSuccess;
    }
    switch (layout) {
      case Layout::kDirect: {
        // FORM='BINARY' runs on into the next record; other direct records
        // hold what their size allows.
        if (!form_binary(lub)) return cond::kOutputOverflowsRecord;
        std::memcpy(lub.current, data, room);
        lub.current += room;
        data += room;
        length -= room;
        if (ConditionCode failure = write_direct_record(lub)) return failure;
        ++lub.record_number;
        begin_output_record(lub);
        break;
      }
      case Layout::kVariable: {
        if (lub.streamed.start < 0 && grow_for(lub, length - room, true)) break;
        if (!(lub.attr1 & attr1::kReclDefaulted)) return cond::kOutputOverflowsRecord;
        if (lub.attr1 & attr1::kOnDisk) {
          // Bytes that would fill the buffer go straight to the file.
          std::size_t capacity = static_cast<std::size_t>(lub.record_limit - lub.record_data);
          if (length >= capacity) return stream_record_bytes(lub, data, length);
          if (ConditionCode failure = stream_record_bytes(lub, nullptr, 0)) return failure;
          break;
        }
        // A pipe or terminal cannot move back to a length word: the record
        // goes out in complete parts of the buffer's size.
        std::memcpy(lub.current, data, room);
        lub.current += room;
        data += room;
        length -= room;
        if (ConditionCode failure = write_record_part(lub)) return failure;
        break;
      }
      case Layout::kSegmented:
      case Layout::kBlocks: {
        std::memcpy(lub.current, data, room);
        lub.current += room;
        data += room;
        length -= room;
        ConditionCode failure = layout == Layout::kSegmented ? write_segment(lub) : write_full_blocks(lub);
        if (failure) return failure;
        if (lub.record_limit <= lub.current && !grow_for(lub, kGrowAtLeast, false))
          return cond::kOutputOverflowsRecord;
        break;
      }
      case Layout::kStream: {
        if (grow_for(lub, length - room, true)) break;
        // No framing: what is buffered goes out, then bytes that would fill
        // the buffer go straight to the file.
        if (ConditionCode failure = write_unformatted_record(lub)) return failure;
        begin_output_record(lub);
        if (length >= static_cast<std::size_t>(lub.record_limit - lub.current)) {
          if (write_through(lub, data, length) == kWriteFailed) return write_through_failed(lub);
          return kSuccess;
        }
        break;
      }
      case Layout::kOther:
        if (!grow_for(lub, length - room, false)) return cond::kOutputOverflowsRecord;
        break;
    }
  }
}

// The informational 95, once a statement: the values keep the routine's
// results and the statement goes on.
void conversion_failed(LUB& lub) {
  StatementState& state = lub.statement_state;
  if (state.conversion_failure_shown) return;
  state.conversion_failure_shown = true;
  signal_unit_condition(cond::kFloatConversionFailed, lub.unit, lub.file_name != nullptr ? lub.file_name : "");
}

// Appends `count` values converted: in place in the record buffer, as many
// at a time as it has room for; a value that would straddle the buffer's end
// goes through a scratch copy.
ConditionCode put_converted(LUB& lub, const ValueConversion& conversion, const char* values, std::size_t count) {
  const std::size_t size = conversion.size;
  while (count > 0) {
    std::size_t room = lub.record_limit > lub.current ? static_cast<std::size_t>(lub.record_limit - lub.current) : 0;
    if (room < size) {
      char scratch[16];
      std::memcpy(scratch, values, size);
      if (convert_values(conversion, Direction::kWrite, scratch, 1) != 1) conversion_failed(lub);
      if (ConditionCode failure = put_bytes(lub, scratch, size)) return failure;
      values += size;
      --count;
      continue;
    }
    std::size_t run = std::min(count, room / size);
    std::memcpy(lub.current, values, run * size);
    if (convert_values(conversion, Direction::kWrite, lub.current, run) != 1) conversion_failed(lub);
    lub.current += run * size;
    values += run * size;
    count -= run;
  }
  return kSuccess;
}

// ---- input ----------------------------------------------------------------------

// Takes `length` bytes from the record into `data`, by the overflow rules
// of the unit's layout when the record part in the buffer ends first.
ConditionCode take_bytes(LUB& lub, char* data, std::size_t length) {
  const Layout layout = layout_of(lub);
  for (;;) {
    std::size_t have = lub.record_limit > lub.current ? static_cast<std::size_t>(lub.record_limit - lub.current) : 0;
    std::size_t piece = std::min(have, length);
    if (piece > 0) std::memcpy(data, lub.current, piece);
    lub.current += piece;
    data += piece;
    length -= piece;
    if (length == 0) return kSuccess;
    if (layout == Layout::kDirect) {
      if (!form_binary(lub)) return cond::kTooMuchData;
      ++lub.record_number;
      if (ConditionCode failure = read_direct_record(lub)) return failure;
      continue;
    }
    std::size_t taken = 0;
    if (ConditionCode failure = continue_record_input(lub, data, length, &taken)) return failure;
    data += taken;
    length -= taken;
    if (length == 0) return kSuccess;
  }
}

// ---- items ----------------------------------------------------------------------

// The bytes of an item that lies in memory in one piece, in the order of
// its element walk: scalars, class 5 and 6 items, and arrays whose strides
// are those of a column-major array without gaps.
bool contiguous(const ItemInfo& item, const ArrayInfo& array, char** base, std::size_t* bytes) {
  if (array.passing_class != passing::kArray && array.passing_class != passing::kCharacterArray) {
    *base = item.address;
    *bytes = item.length > 0 ? static_cast<std::size_t>(item.length) : 0;
    return true;
  }
  std::int64_t expected = array.element_length;
  for (int d = 0; d < array.rank; ++d) {
    std::int64_t extent = static_cast<std::int64_t>(array.dims[d].upper) - array.dims[d].lower + 1;
    if (extent > 1 && array.dims[d].stride != expected) return false;
    expected *= extent;
  }
  *base = array.base;
  *bytes = static_cast<std::size_t>(expected);
  return true;
}

ConditionCode transfer_run(LUB& lub, const ValueConversion& conversion, char* bytes, std::size_t length) {
  const bool reading = lub.statement_state.reading;
  const std::size_t count = conversion.needed() ? length / conversion.size : 0;
  if (!reading) return count > 0 ? put_converted(lub, conversion, bytes, count) : put_bytes(lub, bytes, length);
  if (ConditionCode failure = take_bytes(lub, bytes, length)) return failure;
  if (count > 0 && convert_values(conversion, Direction::kRead, bytes, count) != 1) conversion_failed(lub);
  return kSuccess;
}

// Items at least this long that end a VARIABLE record go to the file from
// the caller's memory, gathered with the record's framing.
constexpr std::size_t kGatheredItem = 4096;

// The item is the record's last (the I/O list ends after it in this call,
// so its memory is the caller's still) and can go out straight from it: a
// long unconverted block that ends a VARIABLE record in one part, on a unit
// that does not gather records in its buffer.
bool ends_record_in_place(const LUB& lub, const ValueConversion& conversion, std::size_t bytes,
                          const ItemCursor& rest) {
  if (bytes < kGatheredItem || conversion.needed() || peek_type(rest) != item_type::kEndOfList) return false;
  if (layout_of(lub) != Layout::kVariable || lub.streamed.start >= 0 || (lub.attr3 & attr3::kBuffered)) return false;
  const std::size_t buffered = static_cast<std::size_t>(lub.current - lub.record_data);
  const std::size_t room = static_cast<std::size_t>(lub.record_limit - lub.current);
  if (buffered + bytes > kMaxRecordPart) return false;
  return (lub.attr1 & attr1::kReclDefaulted) || bytes <= room;
}

ConditionCode unformatted_item(LUB& lub, ItemCursor& cursor) {
  const std::int32_t type = peek_type(cursor);
  ItemInfo item;
  ArrayInfo array;
  if (ConditionCode failure = decode_item(cursor, item, array)) return failure;
  if (type == item_type::kGroupOpen || type == item_type::kGroupClose || supplies_no_values(item, array))
    return kSuccess;
  const Direction direction = lub.statement_state.reading ? Direction::kRead : Direction::kWrite;
  const ValueConversion conversion = value_conversion(lub, item.type, direction);
  // An item in one piece moves as one block (converted, when it must be, a
  // buffer's worth at a time); other arrays element by element.
  char* base = nullptr;
  std::size_t bytes = 0;
  if (contiguous(item, array, &base, &bytes)) {
    if (direction == Direction::kWrite && ends_record_in_place(lub, conversion, bytes, cursor)) {
      lub.statement_state.record_written = true;
      return write_record_ending_with(lub, base, bytes);
    }
    return transfer_run(lub, conversion, base, bytes);
  }
  return for_each_element(item, array, [&](char* address, std::int32_t length) {
    return transfer_run(lub, conversion, address, static_cast<std::size_t>(length));
  });
}

// ---- records --------------------------------------------------------------------

ConditionCode unformatted_start(LUB& lub, Direction direction) {
  const Layout layout = layout_of(lub);
  if (direction == Direction::kWrite) {
    // A record a READ left unfinished is passed over first, so that this
    // one follows it.
    if (ConditionCode failure = finish_unformatted_record(lub)) return failure;
    if (lub.attr1 & attr1::kReadAhead)
      if (ConditionCode failure = start_output_after_input(lub, 0)) return failure;
    begin_unformatted_record(lub);
    return kSuccess;
  }
  if (layout == Layout::kDirect) {
    if (ConditionCode failure = end_output_for_input(lub)) return failure;
    return read_direct_record(lub);
  }
  if (ConditionCode failure = read_sequential_record(lub)) return failure;
  ++lub.record_number;
  lub.attr2 &= ~attr2::kPositionAsis;
  if (layout == Layout::kSegmented) {
    // The record's first segment: its control word marks it first (1) or
    // first and last (3).
    std::uint16_t control = 0;
    if (lub.record_limit - lub.current >= 2)
      control = static_cast<std::uint16_t>(static_cast<unsigned char>(lub.current[0]) |
                                           (static_cast<unsigned char>(lub.current[1]) << 8));
    if (control != kFirstSegment && control != (kFirstSegment | kLastSegment)) return cond::kSegmentedRecordFormat;
    lub.current += 2;
  }
  // Until the statement ends, the record's further parts wait to be passed
  // over.
  if (layout == Layout::kVariable || layout == Layout::kSegmented) lub.attr3 |= attr3::kUnformattedRecordOpen;
  return kSuccess;
}

ConditionCode unformatted_finish(LUB& lub) {
  const bool direct = (lub.attr1 & attr1::kDirect) != 0;
  if (lub.statement_state.reading) {
    if (ConditionCode failure = finish_unformatted_record(lub)) return failure;
    if (direct) ++lub.record_number;
    return update_associated_variable(lub);
  }
  if (lub.statement_state.record_written) {
    ++lub.record_number;
    lub.attr2 &= ~attr2::kPositionAsis;
    return kSuccess;
  }
  if (lub.record_type == record_type::kSegmented) {
    char* control = record_start(lub) + 2;
    control[0] = static_cast<char>(control[0] | kLastSegment);
  }
  if (ConditionCode failure = direct ? write_direct_record(lub) : write_unformatted_record(lub)) return failure;
  ++lub.record_number;
  lub.attr2 &= ~attr2::kPositionAsis;
  return update_associated_variable(lub);
}

constexpr TransferKind kUnformattedKind = {unformatted_start, nullptr, unformatted_item, unformatted_finish};

}  // namespace

const TransferKind& unformatted_transfer() { return kUnformattedKind; }

}  // namespace zandor
