// _msportlib_d_readchar: the next character of a unit's file, outside any
// READ statement, taken from the same read-ahead the READ statements use.
#include <cstddef>

#include "diagnostics/last_error.h"
#include "host/host.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/positioning.h"
#include "io/units/read_buffer.h"
#include "io/units/record_input.h"
#include "portability/unit_characters.h"
#include "qelvmdd/unit_character_io.h"

using namespace zandor;

namespace {

constexpr int kEndOfFile = -2;
constexpr int kReadFailed = -1;
constexpr int kNoByte = -3;  // the read gave nothing: the end, or a failure
constexpr std::uint32_t kSystemEndOfFile = 38;  // ERROR_HANDLE_EOF

// The next byte of the file, 0 to 255, or kNoByte (the system's last error
// tells why), or kReadFailed for a unit without a record buffer.
// STREAM units keep their unread bytes between the current position and the
// record limit; the other record types in the read-ahead.
int next_byte(LUB& lub) {
  if (lub.buffer_start == nullptr || lub.buffer_allocation == 0) return kReadFailed;
  std::size_t got = 0;
  if (lub.record_type == record_type::kStream) {
    if (!(lub.attr1 & attr1::kReadAhead) || lub.current >= lub.record_limit) {
      lub.attr1 |= attr1::kReadAhead;
      if (!read_bytes(lub.handle, lub.buffer_start, lub.buffer_allocation, &got) || got == 0) return kNoByte;
      lub.current = lub.buffer_start;
      lub.record_limit = lub.buffer_start + got;
    }
    return static_cast<unsigned char>(*lub.current++);
  }
  settle_read_ahead(lub);
  if (lub.read_ahead_count == 0) {
    compact_read_ahead(lub);
    if (!refill_read_ahead(lub, read_ahead_room(lub), &got) || got == 0) return kNoByte;
  }
  int byte = static_cast<unsigned char>(*lub.read_ahead_start);
  consume_read_ahead(lub, 1);
  return byte;
}

// Gives the byte just taken back (it is read again next time).
void step_back(LUB& lub) {
  if (lub.record_type == record_type::kStream) --lub.current;
  else {
    --lub.read_ahead_start;
    ++lub.read_ahead_count;
  }
}

}  // namespace

int32_t _msportlib_d_readchar(int32_t unit) {
  LUB* taken = take_character_unit(unit, op::kCharacterRead, true);
  if (taken == nullptr) return -1;
  LUB& lub = *taken;
  lub.record_number = kRecordNumberUnknown;
  lub.attr2 &= ~attr2::kPositionAsis;

  if (ConditionCode failure = finish_unformatted_record(lub)) {
    store_last_error(failure, lub.last_system_error, unit);
    release_character_unit(lub);
    return -1;
  }
  // What output on the same file still owes (held records, a line feed)
  // goes out before input is taken, as for a READ.
  if (ConditionCode failure = end_output_for_input(lub)) {
    store_last_error(failure, lub.last_system_error, unit);
    release_character_unit(lub);
    return -1;
  }
  if (lub.formatted() && lub.file_share != nullptr) {
    lub.file_share->line_open_without_cr = false;
    lub.file_share->pending_shown = false;
  }

  host::set_last_error(0);
  int byte = next_byte(lub);
  bool line_ends = !(lub.attr1 & attr1::kOnDisk) ||
                   (lub.formatted() && (lub.attr1 & attr1::kSequential));
  if (byte == '\r' && line_ends) {
    // CR LF is one line end; a CR before anything else stays a CR, and a CR
    // that ends the file is dropped.
    int after = next_byte(lub);
    if (after == '\n') byte = after;
    else if (after >= 0) step_back(lub);
    else byte = after;
  }
  if (byte >= 0) {
    release_character_unit(lub);
    return byte;
  }
  lub.attr1 &= ~attr1::kReadAhead;
  std::uint32_t system_error = host::last_error();
  lub.last_system_error = system_error;
  // A read of no bytes or the system's end-of-file error is the end.
  int result = byte == kNoByte && (system_error == 0 || system_error == kSystemEndOfFile) ? kEndOfFile : kReadFailed;
  store_last_error(static_cast<ConditionCode>(result), system_error, unit);
  release_character_unit(lub);
  return result;
}
