// COMMITQQ: the unit's data on its way to the device.
#include "host/host.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/record_buffer.h"
#include "io/units/record_output.h"
#include "io/units/unit_table.h"
#include "qelvmdd/unit_character_io.h"

using namespace zandor;

int32_t COMMITQQ(const int32_t* unit) {
  LUB* found = nullptr;
  if (begin_statement(*unit, op::kDiscard, nullptr, &found) != kSuccess) return 0;
  LUB& lub = *found;
  bool committed = (lub.attr1 & attr1::kConnected) != 0;
  // A failure to write the held records is a failure of the commit: the
  // program asked for its data to be safe and it is not.
  if (committed && write_bytes(&lub, nullptr, 0) < 0) {
    lub.last_system_error = host::last_error();
    committed = false;
  }
  if (committed && (lub.attr1 & attr1::kOnDisk)) {
    committed = start_output_after_input(lub, 0) == kSuccess && host::file_flush(lub.handle);
    if (!committed) lub.last_system_error = host::last_error();
  }
  end_statement(lub);
  return committed ? 1 : 0;
}
