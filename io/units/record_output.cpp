#include "io/units/record_output.h"

#include <cstring>

#include "io/statement/io_error.h"
#include "diagnostics/report.h"
#include "host/host.h"
#include "io/units/carriage_control.h"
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
ConditionCode finish_write(LUB& lub, const char* data, std::size_t length) {
  int written = write_bytes(&lub, data, length);
  lub.attr1 &= ~(attr1::kEndfileMark | attr1::kEndTaken);
  if (written == kWriteFailed) return write_failed(lub);
  if (lub.attr1 & attr1::kCutAtNextWrite) {
    lub.attr1 &= ~attr1::kCutAtNextWrite;
    if (!host::file_truncate(lub.handle)) return write_failed(lub);
  }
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
      // A record written in parts: the leading length of a part that others
      // follow, and the trailing length of a part after the first, are
      // negative.
      bool parts = lub.structure == StructureKind::kUnformattedSequential;
      bool more = parts && (lub.attr4 & attr4::kMorePartsFollow);
      bool later = parts && lub.record_parts_written != 0;
      if (parts) lub.attr4 &= ~attr4::kMorePartsFollow;
      fits = frame_variable(lub, record, more, later);
      break;
    }
    case record_type::kSegmented: {
      if (!record.at_least(kCountWord, '\0')) return cond::kOutputOverflowsRecord;
      std::size_t count = record.length() - kCountWord;
      store_word(record.start(), static_cast<std::uint32_t>(count), kCountWord, false);
      if (record.length() % 2 != 0) fits = record.append("", 1);
      break;
    }
    case record_type::kStream: break;
    case record_type::kStreamLf: fits = record.append("\r\n", 2); break;
    case record_type::kStreamCr: fits = record.append("\r", 1); break;
    default: report_unframed(__LINE__); break;
  }
  if (!fits) return cond::kOutputOverflowsRecord;
  return finish_write(lub, record.start(), record.length());
}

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

  std::int64_t offset = 0;
  if (__builtin_mul_overflow(lub.record_number - 1, static_cast<std::int64_t>(size), &offset) || offset < 0) {
    host::set_last_error(host::kInvalidParameter);
    return write_failed(lub);
  }
  if (!host::file_seek(lub.handle, offset, host::SeekFrom::kStart, nullptr)) return write_failed(lub);
  if (write_bytes(&lub, start, size) == kWriteFailed) return write_failed(lub);
  return kSuccess;
}

}  // namespace zandor
