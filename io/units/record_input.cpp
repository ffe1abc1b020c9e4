#include "io/units/record_input.h"

#include <algorithm>
#include <cstring>

#include "host/host.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/read_buffer.h"
#include "io/units/record_output.h"

namespace zandor {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = 26;

// Standard input from a disk file is read in pieces this long and put back,
// so that another reader of the same file continues after the line taken.
constexpr std::size_t kStandardInputPiece = 256;

// System errors that a read can leave.
constexpr std::uint32_t kErrorHandleEof = 38;
constexpr std::uint32_t kErrorBrokenPipe = 109;
constexpr std::uint32_t kErrorOperationAborted = 995;

// A buffer grown from nothing starts this long.
constexpr std::uint64_t kSmallestBuffer = 256;
// Room a grown VARIABLE record keeps beyond its framing.
constexpr std::uint64_t kVariableGrowthSlack = 4;
// The bit of a SEGMENTED control word that marks the last segment.
constexpr std::uint16_t kLastSegment = 2;

bool is_standard_input(const LUB& lub) {
  return lub.handle == host::standard_handle(host::StandardHandle::kInput);
}

bool is_variable(std::uint8_t type) {
  return type == record_type::kVariable || type == record_type::kVariableAlias;
}

// The condition of a failed read whose system error the LUB holds.
ConditionCode read_failure(const LUB& lub) {
  switch (lub.last_system_error) {
    case kErrorHandleEof: return cond::kEndOfFileDuringRead;
    case kErrorBrokenPipe:
      if (is_standard_input(lub)) return cond::kEndOfFileDuringRead;
      break;
    case kErrorOperationAborted: host::sleep_ms(0); break;
    default: break;
  }
  return cond::kErrorDuringRead;
}

std::uint32_t load_word(const char* at, bool big_endian) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  if (big_endian)
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
  return (std::uint32_t{bytes[3]} << 24) | (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[1]} << 8) |
         bytes[0];
}

std::uint16_t load_half(const char* at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// A VARIABLE length word: the number of data bytes is its magnitude; the
// sign marks a record that continues in the next subrecord.
std::uint64_t magnitude(std::uint32_t word) {
  std::int64_t value = static_cast<std::int32_t>(word);
  return static_cast<std::uint64_t>(value < 0 ? -value : value);
}

void make_current(LUB& lub, char* data, std::size_t length) {
  lub.current = lub.record_data = data;
  lub.record_limit = data + length;
  lub.attr1 |= attr1::kReadAhead;
}

// An end mark counts as a record, consumed but not current; the file is no
// longer where it was opened.
ConditionCode end_mark(LUB& lub) {
  lub.current = lub.record_data = lub.record_limit = lub.read_ahead_start;
  ++lub.record_number;
  lub.attr2 &= ~attr2::kPositionAsis;
  return cond::kEndOfFileDuringRead;
}

// ---- STREAM ----------------------------------------------------------------

// Whatever one read returns is the record; read-ahead not yet consumed by
// the transfer stays the record.
ConditionCode read_stream(LUB& lub) {
  if ((lub.attr1 & attr1::kReadAhead) && lub.current < lub.record_limit) return kSuccess;
  lub.read_ahead_start = lub.buffer_start;
  lub.read_ahead_count = 0;
  std::size_t got = 0;
  if (!refill_read_ahead(lub, lub.buffer_allocation, &got)) return read_failure(lub);
  if (got == 0) return cond::kEndOfFileDuringRead;
  make_current(lub, lub.buffer_start, got);
  consume_read_ahead(lub, got);
  return kSuccess;
}

// ---- STREAM_LF and STREAM_CR -------------------------------------------------

enum class LineMode {
  kBlocks,  // as much as the buffer has room for
  kPieces,  // standard input from a disk file: 256 bytes, then put back
  kBytes,   // standard input from a pipe: one byte at a time
};

LineMode line_mode(const LUB& lub) {
  if (!is_standard_input(lub) || host::is_character_device(lub.handle)) return LineMode::kBlocks;
  return host::is_disk_file(lub.handle) ? LineMode::kPieces : LineMode::kBytes;
}

// Doubles the buffer (allocation and record size) for a line that does not
// fit yet.
ConditionCode double_line_buffer(LUB& lub) {
  std::uint64_t allocation = std::max<std::uint64_t>(2ULL * lub.buffer_allocation, kSmallestBuffer);
  if (allocation > UINT32_MAX) return cond::kInputRecordTooLong;
  if (resize_record_buffer(lub, static_cast<std::uint32_t>(allocation))) return cond::kInputRecordTooLong;
  lub.record_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(2ULL * lub.record_size, UINT32_MAX));
  return kSuccess;
}

// On a STREAM_CR file with LIST carriage control every record ends in CR LF:
// the line feed at the start of the unconsumed bytes belongs to the record
// before.
void skip_list_line_feed(LUB& lub, char terminator) {
  if (terminator == kCarriageReturn && lub.carriage_control == carriage_control::kList &&
      lub.read_ahead_count > 0 && *lub.read_ahead_start == kLineFeed)
    consume_read_ahead(lub, 1);
}

char* find_terminator(LUB& lub, std::size_t from, char terminator) {
  if (from >= lub.read_ahead_count) return nullptr;
  return static_cast<char*>(std::memchr(lub.read_ahead_start + from, terminator, lub.read_ahead_count - from));
}

void take_line(LUB& lub, char* terminator_at) {
  std::size_t length = static_cast<std::size_t>(terminator_at - lub.read_ahead_start);
  make_current(lub, lub.read_ahead_start, length);
  consume_read_ahead(lub, length + 1);
}

// The record runs up to the next terminator.  Bytes are searched once: a
// refill only searches what it added.
ConditionCode read_line(LUB& lub, char terminator) {
  skip_list_line_feed(lub, terminator);
  if (char* found = find_terminator(lub, 0, terminator)) {
    take_line(lub, found);
    // The line feed of a CR LF line end goes with its record, so that a WRITE
    // that follows starts after it.
    skip_list_line_feed(lub, terminator);
    return kSuccess;
  }

  const LineMode mode = line_mode(lub);
  // A last line without a terminator is accepted where text is expected.
  const bool supply_terminator = lub.formatted() || lub.structure == StructureKind::kTerminal;
  compact_read_ahead(lub);
  std::size_t searched = lub.read_ahead_count;
  bool short_read_before = false;
  char* found = nullptr;
  while (found == nullptr) {
    if (read_ahead_room(lub) == 0)
      if (ConditionCode failure = double_line_buffer(lub)) return failure;
    std::size_t room = read_ahead_room(lub);
    std::size_t ask = mode == LineMode::kBytes    ? 1
                      : mode == LineMode::kPieces ? std::min(kStandardInputPiece, room)
                                                  : room;
    std::size_t got = 0;
    if (!refill_read_ahead(lub, ask, &got)) return read_failure(lub);
    if (lub.read_ahead_count == 0) return cond::kEndOfFileDuringRead;
    if (searched == 0) {
      skip_list_line_feed(lub, terminator);
      if (lub.read_ahead_count == 0) continue;
    }
    found = find_terminator(lub, searched, terminator);
    searched = lub.read_ahead_count;
    if (found != nullptr || got == ask) continue;
    // A short read without a terminator.
    if (supply_terminator) {
      found = lub.read_ahead_start + lub.read_ahead_count;
      *found = terminator;  // the short read left room for it
      ++lub.read_ahead_count;
    } else if (got == 0) {
      return cond::kEndOfFileDuringRead;
    } else if (short_read_before) {
      return cond::kInputRecordTooLong;
    } else {
      short_read_before = true;
    }
  }
  take_line(lub, found);
  skip_list_line_feed(lub, terminator);

  if (mode == LineMode::kPieces && lub.read_ahead_count > 0) {
    std::int64_t back = -static_cast<std::int64_t>(lub.read_ahead_count);
    if (!host::file_seek(lub.handle, back, host::SeekFrom::kCurrent, nullptr)) {
      lub.last_system_error = host::last_error();
      return cond::kErrorDuringRead;
    }
    lub.read_ahead_count = 0;
  }
  return kSuccess;
}

// ---- FIXED, VARIABLE and SEGMENTED ---------------------------------------------

std::size_t header_bytes(std::uint8_t type) {
  if (type == record_type::kFixed) return 0;
  if (type == record_type::kSegmented) return 2;
  return 4;
}

// Reads until the record of `size` bytes (framing included) is unconsumed in
// the buffer.  A VARIABLE record may grow the buffer; it grows only as the
// data arrives, so a corrupt length word costs no more memory than the file
// holds.
ConditionCode complete_record(LUB& lub, std::uint64_t size, bool may_grow) {
  compact_read_ahead(lub);
  if (size > lub.buffer_allocation && (!may_grow || size + kVariableGrowthSlack > UINT32_MAX))
    return cond::kInputRecordTooLong;
  while (lub.read_ahead_count < size) {
    if (read_ahead_room(lub) == 0) {
      std::uint64_t doubled = std::max<std::uint64_t>(2ULL * lub.buffer_allocation, kSmallestBuffer);
      std::uint64_t allocation = std::min(size + kVariableGrowthSlack, doubled);
      if (resize_record_buffer(lub, static_cast<std::uint32_t>(allocation))) return cond::kInputRecordTooLong;
      lub.record_size = lub.buffer_allocation;
    }
    std::size_t got = 0;
    if (!refill_read_ahead(lub, read_ahead_room(lub), &got)) return read_failure(lub);
    if (got == 0) break;
  }
  if (lub.read_ahead_count >= size) return kSuccess;
  // Nothing at all is the end of the file; part of a record is a truncated one.
  return lub.read_ahead_count == 0 ? cond::kEndOfFileDuringRead : cond::kErrorDuringRead;
}

ConditionCode read_framed(LUB& lub) {
  const std::uint8_t type = lub.record_type;
  const bool variable = is_variable(type);
  const bool big_endian = (lub.attr2 & attr2::kBigEndian) != 0;
  const std::size_t header = header_bytes(type);
  if (lub.read_ahead_count < header) {
    compact_read_ahead(lub);
    if (!fill_read_ahead(lub, header)) return read_failure(lub);
    if (lub.read_ahead_count < header) return cond::kEndOfFileDuringRead;
  }

  std::uint64_t length = lub.record_size;
  std::uint64_t overhead = 0;
  std::uint32_t leading = 0;
  if (type == record_type::kSegmented) {
    length = load_half(lub.read_ahead_start);
    overhead = header + (length & 1);
  } else if (variable) {
    leading = load_word(lub.read_ahead_start, big_endian);
    length = magnitude(leading);
    overhead = 2 * header;
  }
  const std::uint64_t size = length + overhead;
  if (lub.read_ahead_count < size)
    if (ConditionCode failure = complete_record(lub, size, variable)) return failure;

  char* at = lub.read_ahead_start;
  if (variable) {
    // The trailing length word must repeat the leading one.
    if (magnitude(load_word(at + header + length, big_endian)) != length) return cond::kErrorDuringRead;
    if (static_cast<std::int32_t>(leading) < 0) lub.attr4 |= attr4::kMorePartsFollow;
    else lub.attr4 &= ~attr4::kMorePartsFollow;
  }
  if (type == record_type::kSegmented && length == 1 && at[header] == kCtrlZ) {
    consume_read_ahead(lub, size);
    return end_mark(lub);
  }
  make_current(lub, at + header, length);
  consume_read_ahead(lub, size);
  return kSuccess;
}

// ---- every record --------------------------------------------------------------

// The current segment is in the buffer and long enough for its control word.
bool holds_control_word(const LUB& lub) {
  const char* end = lub.buffer_start + lub.buffer_allocation;
  return lub.record_data != nullptr && lub.record_data >= lub.buffer_start && lub.record_limit <= end &&
         lub.record_limit - lub.record_data >= 2;
}

ConditionCode finish_record(LUB& lub) {
  lub.virtual_blanks = 0;
  const bool formatted = lub.formatted();
  if (lub.record_type == record_type::kStreamLf && lub.record_limit > lub.current &&
      lub.record_limit[-1] == kCarriageReturn)
    --lub.record_limit;
  if (lub.record_type == record_type::kFixed && formatted && (lub.attr1 & attr1::kDirect) &&
      (lub.attr2 & attr2::kCompatibility))
    lub.record_limit -= std::min<std::ptrdiff_t>(2, lub.record_limit - lub.current);

  bool marks_end = formatted ? (lub.attr1 & attr1::kCtrlZRecordIsData) == 0 : is_variable(lub.record_type);
  if (marks_end && lub.record_limit - lub.current == 1 && *lub.current == kCtrlZ) return end_mark(lub);
  return kSuccess;
}

}  // namespace

ConditionCode end_output_for_input(LUB& lub) {
  if ((lub.attr1 & attr1::kHoldingRecords) && write_bytes(&lub, nullptr, 0) < 0) {
    lub.last_system_error = host::last_error();
    return cond::kErrorDuringWrite;
  }
  FileShare* share = lub.file_share;
  if (!lub.formatted() || share == nullptr) return kSuccess;
  if (share->line_open_after_cr) {
    LUB* writer = share->last_writer != nullptr ? share->last_writer : &lub;
    static constexpr char kOwedLineFeed[] = {kLineFeed};
    if (write_bytes(writer, kOwedLineFeed, sizeof kOwedLineFeed) < 0) {
      lub.last_system_error = host::last_error();
      return cond::kErrorDuringWrite;
    }
    share->line_open_after_cr = false;
  }
  // The user's Enter has ended the line on the console.
  share->line_open_without_cr = false;
  share->pending_shown = false;
  return kSuccess;
}

ConditionCode skip_rest_of_record(LUB& lub) {
  if (!(lub.attr1 & attr1::kReadAhead)) return kSuccess;
  if (is_variable(lub.record_type)) {
    while (lub.attr4 & attr4::kMorePartsFollow)
      if (ConditionCode failure = read_framed(lub)) return failure;
  } else if (lub.record_type == record_type::kSegmented) {
    // Each segment's data starts with its control word.
    while (holds_control_word(lub) && !(load_half(lub.record_data) & kLastSegment))
      if (ConditionCode failure = read_framed(lub)) return failure;
  }
  return kSuccess;
}

ConditionCode read_sequential_record(LUB& lub) {
  settle_read_ahead(lub);
  if (ConditionCode failure = end_output_for_input(lub)) return failure;
  if (lub.attr3 & attr3::kUnformattedRecordOpen) {
    lub.attr3 &= ~attr3::kUnformattedRecordOpen;
    if (ConditionCode failure = skip_rest_of_record(lub)) return failure;
  }
  ConditionCode result;
  switch (lub.record_type) {
    case record_type::kStream: result = read_stream(lub); break;
    case record_type::kStreamLf: result = read_line(lub, kLineFeed); break;
    case record_type::kStreamCr: result = read_line(lub, kCarriageReturn); break;
    case record_type::kFixed:
    case record_type::kVariable:
    case record_type::kVariableAlias:
    case record_type::kSegmented: result = read_framed(lub); break;
    default: return cond::kInternalConsistency;
  }
  if (result) return result;
  return finish_record(lub);
}

ConditionCode read_direct_record(LUB& lub) {
  // Positioning by record number leaves no sequential read-ahead behind.
  lub.attr1 &= ~attr1::kReadAhead;
  settle_read_ahead(lub);
  const std::uint32_t size = lub.record_size;
  if (size > lub.buffer_allocation) return cond::kInputRecordTooLong;
  if (size == 0 || lub.record_number < 1 || lub.record_number - 1 > INT64_MAX / size)
    return cond::kNonExistentRecord;
  if (!host::file_seek(lub.handle, (lub.record_number - 1) * size, host::SeekFrom::kStart, nullptr)) {
    lub.last_system_error = host::last_error();
    return cond::kErrorDuringRead;
  }
  std::size_t total = 0;
  while (total < size) {
    std::size_t got = 0;
    if (!read_bytes(lub.handle, lub.buffer_start + total, size - total, &got)) {
      lub.last_system_error = host::last_error();
      return lub.last_system_error == kErrorHandleEof ? cond::kNonExistentRecord : cond::kErrorDuringRead;
    }
    if (got == 0) break;
    total += got;
  }
  if (total == 0) return cond::kNonExistentRecord;
  // A file that ends inside the record: no stale bytes stand in for the rest.
  if (total < size) return cond::kErrorDuringRead;
  if (lub.organization == organization::kRelative && (lub.attr1 & attr1::kRecordMarkers) &&
      (lub.buffer_start[0] == '@' || lub.buffer_start[0] == '\0'))
    return cond::kNonExistentRecord;
  lub.current = lub.record_data = lub.buffer_start;
  lub.record_limit = lub.buffer_start + size;
  lub.virtual_blanks = 0;
  return kSuccess;
}

std::uint32_t unconsumed_input(const LUB& lub) {
  if (!(lub.attr1 & attr1::kReadAhead)) return 0;
  if (lub.record_type == record_type::kStream)
    return lub.current < lub.record_limit ? static_cast<std::uint32_t>(lub.record_limit - lub.current) : 0;
  return lub.read_ahead_count;
}

}  // namespace zandor
