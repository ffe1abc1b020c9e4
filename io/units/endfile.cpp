// The ENDFILE statement: the file ends at the unit's position, cut there or
// marked by an end-of-file record.
#include <cstdarg>

#include "io/statement/io_error.h"
#include "host/host.h"
#include "io/statement/io_statement_block.h"
#include "io/units/control_flags.h"
#include "io/units/implicit_open.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/positioning.h"
#include "io/units/record_buffer.h"
#include "io/units/record_output.h"
#include "qelvmdd/units.h"

namespace zandor {

namespace {

constexpr char kCtrlZ = 26;

bool is_variable(std::uint8_t type) { return type == record_type::kVariable || type == record_type::kVariableAlias; }

// Sequential, append and direct-access files can be ended; unformatted
// records only when they carry their own framing, unless the file is a
// DIRECT one with the compatibility attribute or a binary STREAM.
bool can_be_ended(const LUB& lub) {
  if (!(lub.attr1 & (attr1::kSequential | attr1::kAppend | attr1::kDirect))) return false;
  if (!(lub.attr1 & attr1::kUnformatted) || is_variable(lub.record_type) || lub.record_type == record_type::kSegmented)
    return true;
  bool compatible_direct = (lub.attr1 & attr1::kDirect) && (lub.attr2 & attr2::kCompatibility);
  bool binary_stream =
      (lub.attr2 & (attr2::kBinaryLayout | attr2::kFormBinary)) && lub.record_type == record_type::kStream;
  return compatible_direct || binary_stream;
}

// The file ends at the unit's position.
ConditionCode cut_file(LUB& lub) {
  if (give_back_input(lub) != kSuccess) return cond::kEndfileError;
  if (!host::file_truncate(lub.handle)) {
    lub.last_system_error = host::last_error();
    return cond::kEndfileError;
  }
  lub.attr1 &= ~attr1::kCutAtNextWrite;
  return kSuccess;
}

// One record holding a single Ctrl-Z, which record input reads back as the
// end of the file.
ConditionCode write_end_of_file_record(LUB& lub) {
  if (give_back_input(lub) != kSuccess) return cond::kErrorDuringWrite;
  const bool formatted = lub.formatted();
  if (formatted && lub.record_type == record_type::kSegmented) return cond::kInconsistentRecordType;
  begin_output_record(lub);
  if (formatted && lub.carriage_control == carriage_control::kFortran) *lub.current++ = ' ';
  *lub.current++ = kCtrlZ;
  ConditionCode written = formatted ? write_formatted_record(lub) : write_unformatted_record(lub);
  if (written) return written;
  ++lub.record_number;
  lub.attr2 &= ~attr2::kPositionAsis;
  return kSuccess;
}

}  // namespace

}  // namespace zandor

using namespace zandor;

int32_t for_endfile(qelvmdd_io_block* ios, int32_t unit, uint32_t flags, ...) {
  std::uint32_t extension = 0;
  if (flags & control_flag::kExtension) {
    va_list extra;
    va_start(extra, flags);
    extension = static_cast<std::uint32_t>(va_arg(extra, qelvmdd_word));
    va_end(extra);
  }
  std::int32_t result = 0;
  LUB* taken = begin_positioning(reinterpret_cast<IoStatementBlock*>(ios), unit, flags, op::kEndfile, &result);
  if (taken == nullptr) return result;
  LUB& lub = *taken;
  set_bits(lub.attr1, attr1::kEndSpecifier, flags & control_flag::kEnd);

  if (!(lub.attr1 & attr1::kConnected)) {
    // A unit never opened gets its default file, as an unformatted
    // sequential WRITE would, with the statement's compile-time defaults.
    copy_unit_defaults(lub, flags, extension, true);
    ImplicitOpen how;
    how.flags = flags;
    how.extension = extension;
    if (ConditionCode failure = open_implicitly(lub, how))
      return raise_io_error(IoErrorKind::kUndoConnection, failure, failure, lub);
  }
  if (!can_be_ended(lub))
    return raise_io_error(IoErrorKind::kEndStatement, cond::kEndfileError, cond::kEndfileError, lub);

  const bool end_of_file_record = (lub.attr1 & attr1::kUnitDefault7) && lub.organization == organization::kSequential &&
                                  !(lub.attr1 & attr1::kDirect);
  ConditionCode failure = end_of_file_record ? write_end_of_file_record(lub) : cut_file(lub);
  if (failure) return raise_io_error(IoErrorKind::kEndStatement, failure, failure, lub);

  // A cut file stands at its end; after an end-of-file record the unit
  // stands after that record, as after any record written.
  if (end_of_file_record)
    lub.attr1 &= ~attr1::kEndfileMark;
  else
    lub.attr1 |= attr1::kEndfileMark;
  return end_positioning(lub, false, !end_of_file_record);
}
