#include "io/units/record_output.h"

#include <algorithm>
#include <cstring>

#include "io/statement/io_error.h"
#include "diagnostics/report.h"
#include "host/gather_write.h"
#include "host/host.h"
#include "io/units/carriage_control.h"
#include "io/units/direct_record.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/record_buffer.h"

namespace zandor {

namespace {

constexpr char kModuleName[] = "for_put";
constexpr std::size_t kLengthWord = 4;
constexpr std::size_t kCountWord = 2;
// Room a record needs beyond its bytes for terminators and length words.
constexpr std::size_t kFramingRoom = 4;
constexpr std::uint32_t kGrowStep = 512;
constexpr std::uint32_t kLastGrowStep = 4;
constexpr char kLineFeed[] = "\n";

// The record being written: its bytes from the record start, and the room
// the buffer allocation leaves from there.
class Record {
 public:
  explicit Record(LUB& lub)
      : start_(record_start(lub)),
        length_(static_cast<std::size_t>(record_end(lub) - start_)),
        room_(lub.buffer_allocation - static_cast<std::size_t>(start_ - lub.buffer_start)) {}

  char* start() const { return start_; }
  std::size_t length() const { return length_; }
  std::size_t room() const { return room_; }

  bool append(const char* bytes, std::size_t count) {
    if (length_ + count > room_) return false;
    std::memcpy(start_ + length_, bytes, count);
    length_ += count;
    return true;
  }
  // Pads with `fill` up to `size` bytes, or cuts the record to `size`.
  bool fit_to(std::size_t size, char fill) {
    if (size > room_) return false;
    if (length_ < size) std::memset(start_ + length_, fill, size - length_);
    length_ = size;
    return true;
  }
  // At least `size` bytes (a prefix the record must have).
  bool at_least(std::size_t size, char fill) { return length_ >= size || fit_to(size, fill); }

 private:
  char* start_;
  std::size_t length_;
  std::size_t room_;
};

void store_word(char* at, std::uint32_t value, std::size_t bytes, bool big_endian) {
  for (std::size_t i = 0; i < bytes; ++i) {
    std::size_t shift = 8 * (big_endian ? bytes - 1 - i : i);
    at[i] = static_cast<char>((value >> shift) & 0xFFU);
  }
}

bool terminal(const LUB& lub) { return lub.structure == StructureKind::kTerminal; }

// The file's held record is being written (early, or at CLOSE).
bool held_record_being_written(const LUB& lub) {
  return lub.file_share != nullptr && lub.file_share->record_pending;
}

bool compatible_formatted_direct(const LUB& lub) {
  return (lub.attr2 & attr2::kCompatibility) && lub.formatted() && (lub.attr1 & attr1::kDirect);
}

ConditionCode write_failed(LUB& lub) {
  lub.last_system_error = host::last_error();
  return cond::kErrorDuringWrite;
}

// A record that would not leave room for its framing grows the buffer when
// the unit may grow.
ConditionCode make_room(LUB& lub) {
  std::size_t needed = static_cast<std::size_t>(record_end(lub) - lub.buffer_start) + kFramingRoom;
  if (lub.buffer_allocation >= needed || lub.record_type == record_type::kFixed) return kSuccess;
  if (grow_record_buffer(lub, kGrowStep) == kSuccess || grow_record_buffer(lub, kLastGrowStep) == kSuccess)
    return kSuccess;
  return cond::kOutputOverflowsRecord;
}

// The variable-length framing: the data length before and after the data.
bool frame_variable(const LUB& lub, Record& record, bool more_parts_follow, bool later_part) {
  if (!record.at_least(kLengthWord, '\0')) return false;
  std::uint32_t data = static_cast<std::uint32_t>(record.length() - kLengthWord);
  bool big_endian = (lub.attr2 & attr2::kBigEndian) != 0;
  std::uint32_t leading = more_parts_follow ? 0U - data : data;
  std::uint32_t trailing = later_part ? 0U - data : data;
  store_word(record.start(), leading, kLengthWord, big_endian);
  char word[kLengthWord];
  store_word(word, trailing, kLengthWord, big_endian);
  return record.append(word, kLengthWord);
}

void report_unframed(int line) { signal_condition(cond::kInternalConsistency, 2, kModuleName, line); }

// Writes what the framing and carriage control produced; then the record's
// first write cuts the file after it when the file went on beyond.  The unit
// is off the end of the file now: BACKSPACE steps over this record.
ConditionCode record_written(LUB& lub, bool written) {
  lub.attr1 &= ~(attr1::kEndfileMark | attr1::kEndTaken);
  if (!written) return write_failed(lub);
  if (lub.attr1 & attr1::kCutAtNextWrite) {
    lub.attr1 &= ~attr1::kCutAtNextWrite;
    if (!host::file_truncate(lub.handle)) return write_failed(lub);
  }
  return kSuccess;
}

ConditionCode finish_write(LUB& lub, const char* data, std::size_t length) {
  return record_written(lub, write_bytes(&lub, data, length) != kWriteFailed);
}

// ---- VARIABLE records streamed to the file ------------------------------------

// Begins a part at file offset `start` with room for its leading length word.
ConditionCode open_part(LUB& lub, std::int64_t start) {
  static constexpr char kOpenLength[kLengthWord] = {};
  lub.streamed.start = start;
  lub.streamed.bytes = 0;
  if (write_through(lub, kOpenLength, kLengthWord) == kWriteFailed) return write_failed(lub);
  return kSuccess;
}

// Ends the current part: its trailing length word, then its leading one by
// moving back to it.  A part that another follows has a negative leading
// length, a part after the first a negative trailing one.
ConditionCode close_part(LUB& lub, bool more_follow) {
  StreamedPart& part = lub.streamed;
  const bool big_endian = (lub.attr2 & attr2::kBigEndian) != 0;
  const std::uint32_t length = static_cast<std::uint32_t>(part.bytes);
  char word[kLengthWord];
  store_word(word, lub.record_parts_written != 0 ? 0U - length : length, kLengthWord, big_endian);
  if (write_through(lub, word, kLengthWord) == kWriteFailed) return write_failed(lub);
  const std::int64_t end = part.start + static_cast<std::int64_t>(2 * kLengthWord + part.bytes);
  store_word(word, more_follow ? 0U - length : length, kLengthWord, big_endian);
  if (!host::file_seek(lub.handle, part.start, host::SeekFrom::kStart, nullptr) ||
      !host::file_write(lub.handle, word, kLengthWord) ||
      !host::file_seek(lub.handle, end, host::SeekFrom::kStart, nullptr))
    return write_failed(lub);
  ++lub.record_parts_written;
  return more_follow ? open_part(lub, end) : kSuccess;
}

// Appends bytes to the streamed record, starting a new part whenever one is
// full.
ConditionCode put_streamed(LUB& lub, const char* data, std::size_t length) {
  StreamedPart& part = lub.streamed;
  while (length > 0) {
    if (part.bytes == kMaxRecordPart)
      if (ConditionCode failure = close_part(lub, true)) return failure;
    std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(length, kMaxRecordPart - part.bytes));
    if (write_through(lub, data, piece) == kWriteFailed) return write_failed(lub);
    part.bytes += piece;
    data += piece;
    length -= piece;
  }
  return kSuccess;
}

// The bytes buffered since streaming began go to the file; the buffer
// starts over.
ConditionCode flush_streamed(LUB& lub) {
  char* data = lub.record_data;
  std::size_t length = static_cast<std::size_t>(record_end(lub) - data);
  ConditionCode failure = put_streamed(lub, data, length);
  lub.current = lub.record_data;
  lub.high_water = nullptr;
  return failure;
}

ConditionCode finish_streamed_record(LUB& lub) {
  ConditionCode failure = flush_streamed(lub);
  if (failure == kSuccess) failure = close_part(lub, false);
  lub.streamed = StreamedPart{};
  lub.record_parts_written = 0;
  if (failure) {
    lub.attr1 &= ~(attr1::kEndfileMark | attr1::kEndTaken);
    return failure;
  }
  return record_written(lub, true);
}

// ---- the block format ------------------------------------------------------------

// Writes the buffered record as blocks: all of it with `last` (the final
// block's length byte is its data count, 0 to 128, and on a disk file the
// end-of-file byte follows, which the next record written covers), else its
// whole blocks but the last, as continued blocks.  The file's header byte
// comes first at the start of a new file.
ConditionCode write_blocks(LUB& lub, bool last) {
  char* data = record_start(lub);
  const std::size_t length = static_cast<std::size_t>(record_end(lub) - data);
  std::size_t blocks = length == 0 ? 1 : (length + kBlockData - 1) / kBlockData;
  if (!last) --blocks;  // the last 1 to 128 bytes wait for the rest of the record
  constexpr std::size_t kStagedBlocks = 64;
  char staged[kStagedBlocks * (kBlockData + 2) + 2];
  std::size_t used = 0;
  if (at_block_file_start(lub)) {
    staged[used++] = static_cast<char>(kBlockFileHeader);
    lub.attr3 &= ~attr3::kAtStartOfBinaryFile;
  }
  const bool disk = (lub.attr1 & attr1::kOnDisk) != 0;
  for (std::size_t block = 0; block < blocks; ++block) {
    const std::size_t offset = block * kBlockData;
    const bool final = last && block + 1 == blocks;
    const std::size_t count = final ? length - offset : kBlockData;
    const char mark = static_cast<char>(final ? count : kContinuedBlock);
    staged[used++] = mark;
    std::memcpy(staged + used, data + offset, count);
    used += count;
    staged[used++] = mark;
    if (final && disk) staged[used++] = static_cast<char>(kBlockEndOfFile);
    if (used + kBlockData + 2 > sizeof staged || block + 1 == blocks) {
      if (write_through(lub, staged, used) == kWriteFailed) return write_failed(lub);
      used = 0;
    }
  }
  if (used > 0 && write_through(lub, staged, used) == kWriteFailed) return write_failed(lub);
  if (!last) {
    const std::size_t written = blocks * kBlockData;
    std::memmove(data, data + written, length - written);
    lub.current = data + (length - written);
    lub.high_water = nullptr;
    return kSuccess;
  }
  if (ConditionCode failure = record_written(lub, true)) return failure;
  if (disk && !host::file_seek(lub.handle, -1, host::SeekFrom::kCurrent, nullptr)) return write_failed(lub);
  return kSuccess;
}

}  // namespace

ConditionCode write_formatted_record(LUB& lub) {
  if (ConditionCode failure = make_room(lub)) return failure;
  Record record(lub);
  bool fortran = lub.carriage_control == carriage_control::kFortran;
  bool no_advance = (lub.attr2 & attr2::kNoAdvance) != 0;
  bool held_on_terminal = terminal(lub) && held_record_being_written(lub);
  bool terminated = !fortran && !no_advance && !held_on_terminal;

  bool fits = true;
  switch (lub.record_type) {
    case record_type::kFixed:
      fits = record.fit_to(lub.record_size, ' ');
      if (fits && compatible_formatted_direct(lub) && terminated && record.length() >= 2)
        std::memcpy(record.start() + record.length() - 2, "\r\n", 2);
      break;
    case record_type::kVariable:
    case record_type::kVariableAlias: fits = frame_variable(lub, record, false, false); break;
    case record_type::kStream: break;
    case record_type::kStreamLf:
      if (terminated) fits = record.append("\r\n", 2);
      break;
    case record_type::kStreamCr:
      if (terminated) fits = record.append("\r", 1);
      break;
    default: report_unframed(__LINE__); break;
  }
  if (!fits) return cond::kOutputOverflowsRecord;

  const char* output = record.start();
  std::size_t output_length = record.length();
  FileShare* share = lub.file_share;
  switch (lub.carriage_control) {
    case carriage_control::kFortran: {
      FileShare unshared;
      TranslatedRecord translated;
      if (!translate_fortran(lub, share != nullptr ? *share : unshared, held_record_being_written(lub),
                             record.start(), record.length(), record.room(), &translated))
        return cond::kOutputOverflowsRecord;
      output = translated.start;
      output_length = translated.length;
      break;
    }
    case carriage_control::kList: {
      if (share != nullptr) {
        bool owed = share->line_open_after_cr || share->line_open_without_cr;
        if (owed && !(share->pending_shown && terminal(lub)) &&
            write_bytes(&lub, kLineFeed, 1) == kWriteFailed)
          return write_failed(lub);
        share->line_open_after_cr = false;
        share->line_open_without_cr = false;
      }
      bool line_feed = !compatible_formatted_direct(lub) && lub.record_type != record_type::kStreamLf &&
                       !no_advance && !held_on_terminal;
      if (line_feed && !record.append(kLineFeed, 1)) return cond::kOutputOverflowsRecord;
      output_length = record.length();
      lub.attr2 &= ~attr2::kNoAdvance;
      if (terminal(lub) && share != nullptr) share->pending_shown = held_on_terminal;
      break;
    }
    default:  // NONE: the record as it stands
      if (terminal(lub) && share != nullptr) share->pending_shown = held_on_terminal;
      break;
  }
  return finish_write(lub, output, output_length);
}

ConditionCode write_unformatted_record(LUB& lub) {
  if (ConditionCode failure = make_room(lub)) return failure;
  Record record(lub);
  bool fits = true;
  switch (lub.record_type) {
    case record_type::kFixed: fits = record.fit_to(lub.record_size, '\0'); break;
    case record_type::kVariable:
    case record_type::kVariableAlias: {
      if (lub.streamed.start >= 0) return finish_streamed_record(lub);
      // A record written in parts: the leading length of a part that others
      // follow, and the trailing length of a part after the first, are
      // negative.
      bool parts = lub.structure == StructureKind::kUnformattedSequential;
      bool more = parts && (lub.attr4 & attr4::kMorePartsFollow);
      bool later = parts && lub.record_parts_written != 0;
      if (parts) lub.attr4 &= ~attr4::kMorePartsFollow;
      fits = frame_variable(lub, record, more, later);
      if (parts) lub.record_parts_written = more ? lub.record_parts_written + 1 : 0;
      break;
    }
    case record_type::kSegmented: {
      if (!record.at_least(kCountWord, '\0')) return cond::kOutputOverflowsRecord;
      std::size_t count = record.length() - kCountWord;
      store_word(record.start(), static_cast<std::uint32_t>(count), kCountWord, false);
      if (record.length() % 2 != 0) fits = record.append("", 1);
      break;
    }
    case record_type::kStream:
      if (block_format(lub)) return write_blocks(lub, true);
      break;
    case record_type::kStreamLf: fits = record.append("\r\n", 2); break;
    case record_type::kStreamCr: fits = record.append("\r", 1); break;
    default: report_unframed(__LINE__); break;
  }
  if (!fits) return cond::kOutputOverflowsRecord;
  return finish_write(lub, record.start(), record.length());
}

bool block_format(const LUB& lub) {
  return lub.structure == StructureKind::kUnformattedBinaryCompatible && lub.record_type == record_type::kStream;
}

bool at_block_file_start(LUB& lub) {
  if (lub.attr3 & attr3::kAtStartOfBinaryFile) return true;
  if (lub.attr1 & attr1::kReadAhead) return false;
  std::int64_t position = 0;
  if (!host::file_seek(lub.handle, 0, host::SeekFrom::kCurrent, &position)) return lub.record_number == 1;
  return position == 0;
}

void begin_unformatted_record(LUB& lub) {
  // Nothing of a record that failed on its way to the file carries over.
  lub.streamed = StreamedPart{};
  lub.record_parts_written = 0;
  lub.attr4 &= ~attr4::kMorePartsFollow;
  begin_output_record(lub);
  if (lub.record_type != record_type::kSegmented) return;
  store_word(lub.current, kFirstSegment, kCountWord, false);
  lub.current += kCountWord;
}

ConditionCode stream_record_bytes(LUB& lub, const char* data, std::size_t length) {
  StreamedPart& part = lub.streamed;
  if (part.start < 0) {
    // The record so far, its leading length word still open, goes first;
    // then the buffer starts over for the record's further bytes.
    char* begin = record_start(lub);
    std::size_t buffered = static_cast<std::size_t>(record_end(lub) - begin);
    if (write_bytes(&lub, nullptr, 0) == kWriteFailed) return write_failed(lub);
    std::int64_t start = 0;
    if (!host::file_seek(lub.handle, 0, host::SeekFrom::kCurrent, &start)) return write_failed(lub);
    if (ConditionCode failure = open_part(lub, start)) return failure;
    if (ConditionCode failure = put_streamed(lub, begin + kLengthWord, buffered - kLengthWord)) return failure;
    begin_output_record(lub);
  } else if (ConditionCode failure = flush_streamed(lub)) {
    return failure;
  }
  return put_streamed(lub, data, length);
}

ConditionCode write_record_ending_with(LUB& lub, const char* tail, std::size_t length) {
  // The record's place is taken before held records go out and the buffer
  // counts as empty.
  char* start = record_start(lub);
  const std::size_t buffered = static_cast<std::size_t>(record_end(lub) - start);
  if ((lub.attr1 & attr1::kHoldingRecords) && write_bytes(&lub, nullptr, 0) == kWriteFailed) return write_failed(lub);
  const bool big_endian = (lub.attr2 & attr2::kBigEndian) != 0;
  const std::uint32_t data = static_cast<std::uint32_t>(buffered - kLengthWord + length);
  store_word(start, data, kLengthWord, big_endian);
  char trailing[kLengthWord];
  store_word(trailing, data, kLengthWord, big_endian);
  const host::WritePiece pieces[] = {{start, buffered}, {tail, length}, {trailing, kLengthWord}};
  return record_written(lub, host::file_write_gather(lub.handle, pieces, 3));
}

ConditionCode write_record_part(LUB& lub) {
  lub.attr4 |= attr4::kMorePartsFollow;
  if (ConditionCode failure = write_unformatted_record(lub)) return failure;
  begin_output_record(lub);
  return kSuccess;
}

ConditionCode write_segment(LUB& lub) {
  if (ConditionCode failure = write_unformatted_record(lub)) return failure;
  begin_output_record(lub);
  store_word(lub.current, 0, kCountWord, false);
  lub.current += kCountWord;
  return kSuccess;
}

ConditionCode write_full_blocks(LUB& lub) { return write_blocks(lub, false); }

ConditionCode write_direct_record(LUB& lub) {
  std::size_t size = lub.record_size;
  if (size > lub.buffer_allocation) return cond::kOutputOverflowsRecord;
  char* start = lub.buffer_start;
  std::size_t length = static_cast<std::size_t>(record_end(lub) - start);
  if (length < size) {
    std::memset(start + length, lub.formatted() ? ' ' : '\0', size - length);
    if (lub.carriage_control == carriage_control::kList && !(lub.attr2 & attr2::kCompatibility) && size > 0)
      start[size - 1] = '\n';
  }
  if (compatible_formatted_direct(lub) && size >= 2) std::memcpy(start + size - 2, "\r\n", 2);

  if (!seek_direct_record(lub)) return cond::kErrorDuringWrite;
  if (write_bytes(&lub, start, size) == kWriteFailed) return write_failed(lub);
  return kSuccess;
}

}  // namespace zandor
