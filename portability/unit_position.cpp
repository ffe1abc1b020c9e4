// A unit's system handle and file name, and its byte position in the file:
// _msportlib_d_gethandle, _msportlib_d_curpos and _msportlib_d_fseek.
#include <cstring>

#include "host/host.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/positioning.h"
#include "io/units/record_buffer.h"
#include "io/units/record_output.h"
#include "io/units/unit_table.h"
#include "qelvmdd/unit_character_io.h"

using namespace zandor;

namespace {

// The unit taken for `operation` when it is connected, else null (released).
LUB* take_connected(std::int32_t unit, std::uint8_t operation) {
  LUB* found = nullptr;
  if (begin_statement(unit, operation, nullptr, &found) != kSuccess) return nullptr;
  if (found->attr1 & attr1::kConnected) return found;
  end_statement(*found);
  return nullptr;
}

std::int32_t fail(LUB& lub) {
  end_statement(lub);
  return -1;
}

// Moves the file by `offset` from `origin`.  What output still owes the file
// is written and input read ahead is given back first, so that the file
// position is the unit's.
std::int32_t seek(std::int32_t unit, std::int64_t offset, std::int32_t origin) {
  static constexpr host::SeekFrom kOrigins[] = {host::SeekFrom::kStart, host::SeekFrom::kCurrent,
                                                host::SeekFrom::kEnd};
  if (origin < 0 || origin > 2) return -1;
  LUB* taken = take_connected(unit, op::kSeek);
  if (taken == nullptr) return -1;
  LUB& lub = *taken;
  if (end_output(lub) != kSuccess || give_back_input(lub) != kSuccess) return fail(lub);
  if (finish_unformatted_record(lub) != kSuccess) return fail(lub);
  std::int64_t position = 0;
  if (!host::file_seek(lub.handle, offset, kOrigins[origin], &position)) {
    lub.last_system_error = host::last_error();
    return fail(lub);
  }
  bool direct = (lub.attr1 & attr1::kDirect) != 0;
  // A direct unit's record number counts the records before the position,
  // as it does after the record it last read or wrote.
  lub.record_number = direct && lub.record_size > 0
                          ? static_cast<std::int64_t>(static_cast<std::uint64_t>(position) / lub.record_size)
                          : kRecordNumberUnknown;
  lub.attr2 &= ~attr2::kPositionAsis;
  if (lub.structure == StructureKind::kUnformattedBinaryCompatible && position == 0)
    lub.attr3 |= attr3::kAtStartOfBinaryFile;
  // A sequential file ends after the next record written there; a direct
  // file keeps its later records.
  if (!direct) lub.attr1 |= attr1::kCutAtNextWrite;
  end_statement(lub);
  return 0;
}

}  // namespace

int32_t _msportlib_d_gethandle(int32_t unit, char* name, int32_t* length) {
  LUB* taken = take_connected(unit, op::kHandleQuery);
  if (taken == nullptr) return -1;
  LUB& lub = *taken;
  if (lub.file_name != nullptr && name != nullptr && length != nullptr) {
    std::size_t name_length = std::strlen(lub.file_name);
    if (*length > 0 && name_length < static_cast<std::size_t>(*length)) {
      std::memcpy(name, lub.file_name, name_length + 1);
      *length = static_cast<int32_t>(name_length);
    }
  }
  int32_t handle = lub.handle;
  end_statement(lub);
  return handle;
}

int64_t _msportlib_d_curpos_i8(int32_t unit) {
  LUB* taken = take_connected(unit, op::kPositionQuery);
  if (taken == nullptr) return -1;
  std::int64_t position = -1;
  // Records held in the buffer (BUFFERED='YES') count as written.
  if (write_bytes(taken, nullptr, 0) == kWriteFailed || !logical_position(*taken, &position)) position = -1;
  end_statement(*taken);
  return position;
}

int32_t _msportlib_d_curpos(int32_t unit) {
  int64_t position = _msportlib_d_curpos_i8(unit);
  return position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

int32_t _msportlib_d_fseek_i8(int32_t unit, int64_t offset, int32_t origin) { return seek(unit, offset, origin); }

int32_t _msportlib_d_fseek(int32_t unit, int32_t offset, int32_t origin) { return seek(unit, offset, origin); }
