// The EOF function: whether a unit stands at the end of its file.
#include "io/statement/io_error.h"
#include "host/host.h"
#include "io/statement/io_statement_block.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/positioning.h"
#include "io/units/unit_table.h"
#include "qelvmdd/units.h"

namespace zandor {
namespace {

// Whether no input is left before the end of the file.  A file that cannot
// be moved (a pipe) is at its end only once a READ met the end.
bool no_input_left(LUB& lub) {
  std::int64_t raw = 0, position = 0, size = 0;
  if (!host::file_seek(lub.handle, 0, host::SeekFrom::kCurrent, &raw) || !logical_position(lub, &position))
    return false;
  bool moved = host::file_seek(lub.handle, 0, host::SeekFrom::kEnd, &size);
  host::file_seek(lub.handle, raw, host::SeekFrom::kStart, nullptr);
  if (!moved) return false;
  if (lub.structure == StructureKind::kUnformattedBinaryCompatible && size > 0) --size;
  return position >= size;
}

}  // namespace
}  // namespace zandor

using namespace zandor;

int32_t for_eof(qelvmdd_io_block* ios, int32_t unit, uint32_t flags) {
  LUB* taken = nullptr;
  if (ConditionCode failure = begin_statement(unit, op::kEof, reinterpret_cast<IoStatementBlock*>(ios), &taken))
    return begin_failed(failure, unit, flags & ~QELVMDD_FLAG_IOSTAT);
  LUB& lub = *taken;
  // The result is a logical: a failure is always reported, never handed
  // back where the program would read it as "true".
  lub.attr1 &= ~attr1::kErrOrIostat;
  auto fail = [&](ConditionCode code) {
    raise_io_error(IoErrorKind::kEndStatement, code, code, lub);
    return 0;
  };
  if (!(lub.attr1 & attr1::kConnected)) return fail(cond::kUnknownUnitNumber);
  if (lub.structure == StructureKind::kTerminal) return fail(cond::kEofIllegalOnTerminal);
  if (ConditionCode failure = end_output(lub)) return fail(failure);

  bool at_end = (lub.attr1 & attr1::kEndTaken) || no_input_left(lub);
  std::int32_t result = !at_end ? 0 : (lub.attr3 & attr3::kLogicalTrueIsOne) ? 1 : -1;
  end_statement(lub);
  return result;
}
