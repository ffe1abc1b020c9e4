#include "io/units/record_input.h"

#include <algorithm>
#include <cstring>

#include "host/host.h"
#include "io/units/direct_record.h"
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

// A VARIABLE part too long for the buffer: the data already read ahead is
// current, the rest stays in the file for the transfer to take
// (continue_record_input), and its trailing length word is checked when the
// data has been taken.
ConditionCode stream_part(LUB& lub, std::uint32_t leading, std::uint64_t length) {
  constexpr std::size_t kHeader = 4;
  std::size_t present = static_cast<std::size_t>(std::min<std::uint64_t>(lub.read_ahead_count - kHeader, length));
  // A length word beyond the part limit, or beyond what a disk file still
  // holds, frames no record.
  if (length > kMaxRecordPart) return cond::kErrorDuringRead;
  if (lub.attr1 & attr1::kOnDisk) {
    std::int64_t here = 0, end = 0;
    if (!host::file_seek(lub.handle, 0, host::SeekFrom::kCurrent, &here) ||
        !host::file_seek(lub.handle, 0, host::SeekFrom::kEnd, &end) ||
        !host::file_seek(lub.handle, here, host::SeekFrom::kStart, nullptr)) {
      lub.last_system_error = host::last_error();
      return cond::kErrorDuringRead;
    }
    const std::uint64_t in_file = static_cast<std::uint64_t>(end - here) + (lub.read_ahead_count - kHeader - present);
    if (length - present + kHeader > in_file) return cond::kErrorDuringRead;
    // The data read ahead is given back to the file down to a whole number
    // of cache lines, so that the reads straight into the items' memory
    // land where that memory is aligned.
    const std::size_t kept = present & ~std::size_t{63};
    const std::int64_t back = static_cast<std::int64_t>(lub.read_ahead_count - kHeader - kept);
    if (back > 0 && host::file_seek(lub.handle, -back, host::SeekFrom::kCurrent, nullptr)) {
      lub.read_ahead_count = static_cast<std::uint32_t>(kHeader + kept);
      present = kept;
    }
  }
  if (static_cast<std::int32_t>(leading) < 0) lub.attr4 |= attr4::kMorePartsFollow;
  else lub.attr4 &= ~attr4::kMorePartsFollow;
  make_current(lub, lub.read_ahead_start + kHeader, present);
  consume_read_ahead(lub, kHeader + present);
  lub.streamed.bytes = length - present;
  lub.streamed.length = static_cast<std::uint32_t>(length);
  lub.streamed.trailing_due = true;
  return kSuccess;
}

// The trailing length word of a streamed part must repeat its length.
ConditionCode check_trailing_word(LUB& lub) {
  constexpr std::size_t kWord = 4;
  lub.streamed.trailing_due = false;
  if (lub.read_ahead_count < kWord) {
    compact_read_ahead(lub);
    if (!fill_read_ahead(lub, kWord)) return read_failure(lub);
    if (lub.read_ahead_count < kWord) return cond::kErrorDuringRead;
  }
  std::uint64_t trailing = magnitude(load_word(lub.read_ahead_start, (lub.attr2 & attr2::kBigEndian) != 0));
  consume_read_ahead(lub, kWord);
  lub.current = lub.record_limit;
  return trailing == lub.streamed.length ? kSuccess : cond::kErrorDuringRead;
}

// Reads exactly `length` bytes of the streamed part into `data`; a file that
// ends first holds a truncated record.
ConditionCode read_part_bytes(LUB& lub, char* data, std::size_t length) {
  std::size_t total = 0;
  while (total < length) {
    std::size_t got = 0;
    if (!read_bytes(lub.handle, data + total, length - total, &got)) {
      lub.last_system_error = host::last_error();
      ConditionCode failure = read_failure(lub);
      return failure == cond::kEndOfFileDuringRead ? cond::kErrorDuringRead : failure;
    }
    if (got == 0) return cond::kErrorDuringRead;
    total += got;
  }
  lub.streamed.bytes -= length;
  return kSuccess;
}

// Passes over what is left of the streamed part in the file.
ConditionCode skip_part_bytes(LUB& lub) {
  std::uint64_t left = lub.streamed.bytes;
  if (left == 0) return kSuccess;
  if (lub.attr1 & attr1::kOnDisk) {
    if (!host::file_seek(lub.handle, static_cast<std::int64_t>(left), host::SeekFrom::kCurrent, nullptr)) {
      lub.last_system_error = host::last_error();
      return cond::kErrorDuringRead;
    }
    lub.streamed.bytes = 0;
    return kSuccess;
  }
  lub.read_ahead_start = lub.buffer_start;
  while (lub.streamed.bytes > 0) {
    std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(lub.streamed.bytes, lub.buffer_allocation));
    if (ConditionCode failure = read_part_bytes(lub, lub.buffer_start, piece)) return failure;
  }
  return kSuccess;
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
  lub.streamed = StreamedPart{};
  if (variable && !lub.formatted() && size > std::max<std::uint64_t>(lub.buffer_allocation, kLargestRecordBuffer))
    return stream_part(lub, leading, length);
  // Unformatted records longer than the buffer take its largest size at
  // once: later records of that length then come many to a read.
  if (variable && !lub.formatted() && size > lub.buffer_allocation) {
    if (resize_record_buffer(lub, static_cast<std::uint32_t>(kLargestRecordBuffer))) return cond::kInputRecordTooLong;
    lub.record_size = lub.buffer_allocation;
  }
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

// ---- the block format --------------------------------------------------------------

// A record of blocks: the data of its blocks is gathered at the buffer
// start, in place of their length bytes, while the bytes still to be parsed
// follow as read-ahead.  Each block is at most 130 bytes long, so the
// buffer grows only with the data the file holds.
class BlockReader {
 public:
  explicit BlockReader(LUB& lub) : lub_(lub) { compact_read_ahead(lub); }

  // `n` unparsed bytes are in the buffer; false at the end of the file or
  // with `failure` set.
  bool need(std::size_t n, ConditionCode* failure) {
    char* after = lub_.buffer_start + gathered_;
    if (lub_.read_ahead_start != after && lub_.read_ahead_count > 0)
      std::memmove(after, lub_.read_ahead_start, lub_.read_ahead_count);
    lub_.read_ahead_start = after;
    while (lub_.read_ahead_count < n) {
      if (read_ahead_room(lub_) == 0) {
        std::uint64_t doubled = std::max<std::uint64_t>(2ULL * lub_.buffer_allocation, kSmallestBuffer);
        if (doubled > UINT32_MAX || resize_record_buffer(lub_, static_cast<std::uint32_t>(doubled))) {
          *failure = cond::kInputRecordTooLong;
          return false;
        }
      }
      std::size_t got = 0;
      if (!refill_read_ahead(lub_, read_ahead_room(lub_), &got)) {
        *failure = read_failure(lub_);
        return false;
      }
      if (got == 0) return false;
    }
    return true;
  }
  unsigned byte(std::size_t at) const { return static_cast<unsigned char>(lub_.read_ahead_start[at]); }
  void gather(std::size_t data) {
    std::memmove(lub_.buffer_start + gathered_, lub_.read_ahead_start + 1, data);
    gathered_ += data;
    consume_read_ahead(lub_, data + 2);
  }
  std::size_t gathered() const { return gathered_; }

 private:
  LUB& lub_;
  std::size_t gathered_ = 0;
};

ConditionCode read_blocks(LUB& lub) {
  const bool at_start = at_block_file_start(lub);
  BlockReader reader(lub);
  ConditionCode failure = kSuccess;
  if (at_start) {
    if (!reader.need(1, &failure)) return failure ? failure : cond::kEndOfFileDuringRead;
    if (reader.byte(0) != kBlockFileHeader) return cond::kIllegalUnformattedStructure;
    consume_read_ahead(lub, 1);
    lub.attr3 &= ~attr3::kAtStartOfBinaryFile;
  }
  for (bool first = true;; first = false) {
    if (!reader.need(1, &failure)) return failure ? failure : first ? cond::kEndOfFileDuringRead : cond::kErrorDuringRead;
    const unsigned length = reader.byte(0);
    // The end-of-file byte stays unread, for the next record written to cover.
    if (length == kBlockEndOfFile) return first ? cond::kEndOfFileDuringRead : cond::kEndOfFileEncountered;
    if (length > kBlockEndOfFile) return cond::kIllegalUnformattedStructure;
    const std::size_t data = length == kContinuedBlock ? kBlockData : length;
    if (!reader.need(data + 2, &failure)) return failure ? failure : cond::kErrorDuringRead;
    if (reader.byte(data + 1) != length) return cond::kIllegalUnformattedStructure;
    reader.gather(data);
    if (length != kContinuedBlock) break;
  }
  make_current(lub, lub.buffer_start, reader.gathered());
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
    for (;;) {
      if (ConditionCode failure = skip_part_bytes(lub)) return failure;
      if (lub.streamed.trailing_due)
        if (ConditionCode failure = check_trailing_word(lub)) return failure;
      lub.current = lub.record_limit;
      if (!(lub.attr4 & attr4::kMorePartsFollow)) break;
      if (ConditionCode failure = read_framed(lub)) return failure;
    }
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
    case record_type::kStream: result = block_format(lub) ? read_blocks(lub) : read_stream(lub); break;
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

ConditionCode continue_record_input(LUB& lub, char* direct, std::size_t wanted, std::size_t* taken) {
  *taken = 0;
  if (is_variable(lub.record_type)) {
    StreamedPart& part = lub.streamed;
    if (part.bytes > 0) {
      // What the item wants straight from the file when it is at least a
      // buffer's worth, otherwise the next buffer's worth of the part.
      if (direct != nullptr && wanted >= lub.buffer_allocation) {
        std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, part.bytes));
        if (ConditionCode failure = read_part_bytes(lub, direct, length)) return failure;
        *taken = length;
        return kSuccess;
      }
      std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(part.bytes, lub.buffer_allocation));
      lub.read_ahead_start = lub.buffer_start;
      lub.read_ahead_count = 0;
      if (ConditionCode failure = read_part_bytes(lub, lub.buffer_start, length)) return failure;
      make_current(lub, lub.buffer_start, length);
      lub.read_ahead_start = lub.buffer_start + length;
      return kSuccess;
    }
    if (part.trailing_due)
      if (ConditionCode failure = check_trailing_word(lub)) return failure;
    if (!(lub.attr4 & attr4::kMorePartsFollow)) return cond::kTooMuchData;
    return read_framed(lub);
  }
  switch (lub.record_type) {
    case record_type::kSegmented: {
      if (!holds_control_word(lub) || (load_half(lub.record_data) & kLastSegment)) return cond::kTooMuchData;
      if (ConditionCode failure = read_framed(lub)) return failure == cond::kEndOfFileDuringRead ? cond::kErrorDuringRead : failure;
      // A continuing segment without room for its control word is malformed.
      if (lub.record_limit - lub.current < 2) return cond::kSegmentedRecordFormat;
      lub.current += 2;
      return kSuccess;
    }
    case record_type::kStream: {
      if (block_format(lub)) return cond::kTooManyBytesRead;
      if (direct != nullptr && wanted >= lub.buffer_allocation && !(lub.current < lub.record_limit)) {
        std::size_t got = 0;
        if (!read_bytes(lub.handle, direct, wanted, &got)) {
          lub.last_system_error = host::last_error();
          return read_failure(lub);
        }
        if (got == 0) return cond::kEndOfFileDuringRead;
        *taken = got;
        return kSuccess;
      }
      return read_stream(lub);
    }
    default: return cond::kTooMuchData;
  }
}

ConditionCode read_direct_record(LUB& lub) {
  // Positioning by record number leaves no sequential read-ahead behind.
  lub.attr1 &= ~attr1::kReadAhead;
  settle_read_ahead(lub);
  const std::uint32_t size = lub.record_size;
  if (size > lub.buffer_allocation) return cond::kInputRecordTooLong;
  std::int64_t offset = 0;
  if (size == 0 || !direct_record_offset(lub, lub.record_number, &offset)) return cond::kNonExistentRecord;
  if (!seek_direct_record(lub)) return cond::kErrorDuringRead;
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
  // A STREAM record is the read-ahead itself; block-format records are
  // gathered from it, and what is left of it follows them.
  if (lub.record_type == record_type::kStream && !block_format(lub))
    return lub.current < lub.record_limit ? static_cast<std::uint32_t>(lub.record_limit - lub.current) : 0;
  return lub.read_ahead_count;
}

}  // namespace zandor
