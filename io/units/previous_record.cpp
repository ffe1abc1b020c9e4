// The walk back over one record of a sequential file, by the framing of its
// record type: where the record that ends at a position starts.
#include <algorithm>

#include "host/host.h"
#include "io/units/lub.h"
#include "io/units/positioning.h"
#include "io/units/read_buffer.h"

namespace zandor {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr std::int64_t kLengthWord = 4;
constexpr std::int64_t kCountWord = 2;
// SEGMENTED control word bits.
constexpr unsigned kFirstSegment = 1;
constexpr unsigned kLastSegment = 2;
// Block format: the file's header byte, the length byte of a full block
// that the record continues after, its data, and the end-of-file byte.
constexpr std::int64_t kBlockHeader = 1;
constexpr unsigned kContinuedBlock = 129;
constexpr std::int64_t kFullBlock = 128;
constexpr unsigned kBlockEndOfFile = 130;

enum class Toward { kStart, kEnd };

// A window on the file in the unit's record buffer, a buffer's worth at a
// time.
class FileWindow {
 public:
  explicit FileWindow(LUB& lub) : lub_(lub) {}

  // The `n` bytes at `offset`, or null when the file does not hold them or
  // a move or read fails (the system error is then stored).  A window that
  // has to be read ends just after them when walking toward the start, and
  // begins at them when walking toward the end.
  const char* get(std::int64_t offset, std::size_t n, Toward toward) {
    if (offset < 0 || n > lub_.buffer_allocation) return nullptr;
    if (!holds(offset, n)) {
      std::int64_t size = lub_.buffer_allocation;
      std::int64_t begin = toward == Toward::kStart ? std::max<std::int64_t>(0, offset + n - size) : offset;
      if (!load(begin, static_cast<std::size_t>(size)) || !holds(offset, n)) return nullptr;
    }
    return lub_.buffer_start + (offset - begin_);
  }

  // The first file offset the window holds.
  std::int64_t begin() const { return begin_; }

 private:
  bool holds(std::int64_t offset, std::size_t n) const {
    return offset >= begin_ && offset + static_cast<std::int64_t>(n) <= begin_ + static_cast<std::int64_t>(count_);
  }

  bool load(std::int64_t begin, std::size_t size) {
    count_ = 0;
    begin_ = begin;
    if (!host::file_seek(lub_.handle, begin, host::SeekFrom::kStart, nullptr)) {
      lub_.last_system_error = host::last_error();
      return false;
    }
    while (count_ < size) {
      std::size_t got = 0;
      if (!read_bytes(lub_.handle, lub_.buffer_start + count_, size - count_, &got)) {
        lub_.last_system_error = host::last_error();
        return false;
      }
      if (got == 0) break;
      count_ += got;
    }
    return true;
  }

  LUB& lub_;
  std::int64_t begin_ = 0;
  std::size_t count_ = 0;
};

std::int64_t load_length(const char* at, bool big_endian) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  std::uint32_t word =
      big_endian ? (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3]
                 : (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[1]} << 8) | b[0];
  return static_cast<std::int32_t>(word);
}

unsigned load_half(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return b[0] | (unsigned{b[1]} << 8);
}

// ---- STREAM_LF and STREAM_CR ---------------------------------------------------

// The byte at `offset` is `value`.
bool byte_is(FileWindow& window, std::int64_t offset, char value) {
  if (offset < 0) return false;
  const char* at = window.get(offset, 1, Toward::kStart);
  return at != nullptr && *at == value;
}

// Just after the last `terminator` before `end`; the start of the file when
// there is none.
ConditionCode after_last_terminator(FileWindow& window, std::int64_t end, char terminator, std::int64_t* after) {
  while (end > 0) {
    const char* last = window.get(end - 1, 1, Toward::kStart);
    if (last == nullptr) return cond::kBackspaceError;
    // Search what the window holds before `end`, from its end back.
    const std::int64_t from = window.begin();
    const char* base = last - (end - 1 - from);
    for (std::int64_t offset = end - 1; offset >= from; --offset) {
      if (base[offset - from] == terminator) {
        *after = offset + 1;
        return kSuccess;
      }
    }
    end = from;
  }
  *after = 0;
  return kSuccess;
}

// The record before runs from after the terminator before it to the
// terminator that ends it; LIST carriage control ends STREAM_CR records in
// CR LF, whose line feed the reader may not have taken yet.
ConditionCode previous_line(LUB& lub, FileWindow& window, std::int64_t position, std::int64_t* start) {
  const char terminator = lub.record_type == record_type::kStreamCr ? kCarriageReturn : kLineFeed;
  const bool two_bytes = terminator == kCarriageReturn && lub.carriage_control == carriage_control::kList;
  std::int64_t end = position;
  if (two_bytes && byte_is(window, end - 1, kLineFeed)) --end;
  if (byte_is(window, end - 1, terminator)) --end;
  if (ConditionCode failure = after_last_terminator(window, end, terminator, start)) return failure;
  if (two_bytes && *start < end && byte_is(window, *start, kLineFeed)) ++*start;
  return kSuccess;
}

// ---- VARIABLE --------------------------------------------------------------------

// Each record part ends in its length word; a negative one marks a part
// after the first, so the steps go on to the record's first part.  Both
// length words of each part must agree.
ConditionCode previous_variable(LUB& lub, FileWindow& window, std::int64_t position, std::int64_t* start) {
  const bool big_endian = (lub.attr2 & attr2::kBigEndian) != 0;
  std::int64_t end = position;
  for (;;) {
    if (end < 2 * kLengthWord) return cond::kBackspaceError;
    const char* trailing = window.get(end - kLengthWord, kLengthWord, Toward::kStart);
    if (trailing == nullptr) return cond::kBackspaceError;
    std::int64_t length = load_length(trailing, big_endian);
    bool later_part = length < 0;
    if (later_part) length = -length;
    if (length > end - 2 * kLengthWord) return cond::kBackspaceError;
    std::int64_t begin = end - length - 2 * kLengthWord;
    const char* leading = window.get(begin, kLengthWord, Toward::kStart);
    if (leading == nullptr) return cond::kBackspaceError;
    std::int64_t announced = load_length(leading, big_endian);
    if ((announced < 0 ? -announced : announced) != length) return cond::kBackspaceError;
    end = begin;
    if (!later_part) break;
  }
  *start = end;
  return kSuccess;
}

// ---- SEGMENTED -------------------------------------------------------------------

// Segments carry no length at their end: the file is read again from its
// start, and the record that ends last at or before the position is the one.
ConditionCode previous_segmented(FileWindow& window, std::int64_t position, std::int64_t* start) {
  std::int64_t found = 0;
  std::int64_t record_begin = 0;
  bool after_last = true;  // the segment before ended a record
  std::int64_t offset = 0;
  while (offset + kCountWord <= position) {
    const char* count_word = window.get(offset, kCountWord, Toward::kEnd);
    if (count_word == nullptr) return cond::kBackspaceError;
    std::int64_t count = load_half(count_word);
    // A segment too short for a control word (an end mark) is a record.
    unsigned control = kFirstSegment | kLastSegment;
    if (count >= 2) {
      const char* control_word = window.get(offset + kCountWord, 2, Toward::kEnd);
      if (control_word == nullptr) return cond::kBackspaceError;
      control = load_half(control_word);
    }
    if ((control & kFirstSegment) || after_last) record_begin = offset;
    offset += kCountWord + count + (count & 1);
    after_last = (control & kLastSegment) != 0;
    if (after_last && offset <= position) found = record_begin;
  }
  *start = found;
  return kSuccess;
}

// ---- the block format ------------------------------------------------------------

// Each block is its length byte, its data and the length byte again; full
// blocks (129) continue the record, the last block of a record holds 0 to
// 128 bytes, and the end-of-file byte stops the walk before it.
ConditionCode previous_blocks(FileWindow& window, std::int64_t position, std::int64_t* start) {
  auto byte_at = [&](std::int64_t offset, unsigned* value) {
    const char* at = offset >= 0 ? window.get(offset, 1, Toward::kStart) : nullptr;
    if (at != nullptr) *value = static_cast<unsigned char>(*at);
    return at != nullptr;
  };
  std::int64_t end = position;
  unsigned length = 0;
  if (end <= kBlockHeader) {
    *start = end;
    return kSuccess;
  }
  if (!byte_at(end - 1, &length)) return cond::kBackspaceError;
  if (length == kBlockEndOfFile) {
    *start = end - 1;
    return kSuccess;
  }
  for (;;) {
    if (length > kContinuedBlock) return cond::kBackspaceError;
    std::int64_t data = length == kContinuedBlock ? kFullBlock : length;
    std::int64_t begin = end - data - 2;
    unsigned leading = 0;
    if (begin < kBlockHeader || !byte_at(begin, &leading) || leading != length) return cond::kBackspaceError;
    end = begin;
    if (end <= kBlockHeader) break;
    if (!byte_at(end - 1, &length)) return cond::kBackspaceError;
    if (length != kContinuedBlock) break;
  }
  *start = end;
  return kSuccess;
}

}  // namespace

ConditionCode find_previous_record(LUB& lub, std::int64_t position, std::int64_t* start) {
  FileWindow window(lub);
  switch (lub.record_type) {
    case record_type::kStreamLf:
    case record_type::kStreamCr: return previous_line(lub, window, position, start);
    case record_type::kVariable:
    case record_type::kVariableAlias: return previous_variable(lub, window, position, start);
    case record_type::kSegmented: return previous_segmented(window, position, start);
    case record_type::kFixed: break;
    case record_type::kStream:
      if (lub.structure == StructureKind::kUnformattedBinaryCompatible) return previous_blocks(window, position, start);
      if (lub.structure == StructureKind::kBinarySequential) {
        *start = std::max<std::int64_t>(0, position - 1);
        return kSuccess;
      }
      // A STREAM record has no size of its own unless RECL gave one.
      if (lub.attr1 & attr1::kReclDefaulted) return cond::kBackspaceError;
      break;
    default: return cond::kBackspaceError;
  }
  if (lub.record_size == 0) return cond::kBackspaceError;
  *start = std::max<std::int64_t>(0, position - lub.record_size);
  return kSuccess;
}

}  // namespace zandor
