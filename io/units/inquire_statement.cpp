// The INQUIRE statement: for_inquire (qelvmdd/inquire.h).  Finds the unit
// the statement is about (the given unit, or the connected unit of the
// file FILE= names) and writes the answers.
#include <cstdarg>

#include "io/statement/io_error.h"
#include "host/file_identity.h"
#include "io/units/connection.h"
#include "io/units/control_flags.h"
#include "io/units/file_names.h"
#include "io/units/implicit_open.h"
#include "io/units/inquire_answers.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/inquire.h"
#include "runtime/lock_tables.h"

namespace zandor {

namespace {

namespace flag = control_flag;

constexpr std::int32_t kByFile = QELVMDD_INQUIRE_BY_FILE;

// A unit never opened that stands for standard input, output or error is
// connected first, as the first READ or WRITE would.  The answers describe
// the unit as it then stands, connected or not.
void connect_standard_unit(LUB& lub, std::uint32_t flags, std::uint32_t extension) {
  if ((lub.attr1 & attr1::kConnected) || (lub.attr3 & attr3::kStandardUnitClosed) || !is_standard_unit(lub.unit))
    return;
  copy_unit_defaults(lub, flags, extension, false);
  ImplicitOpen how;
  how.reading = lub.unit == 5;
  how.formatted = true;
  how.flags = flags;
  how.extension = extension;
  if (open_implicitly(lub, how) != kSuccess) close_connection(lub);
}

// The file FILE= names, as a connection would resolve it.
struct FileQuery {
  ResolvedName resolved;
  bool has_identity = false;  // an ordinary file that exists
  host::FileIdentity identity;
};

// A name is given when it has a character other than a blank before its end
// or its first NUL: a blank name names no file (and is not asked for).
bool names_a_file(const Specifier& file) {
  for (std::int32_t i = 0; i < file.length && file.address[i] != '\0'; ++i)
    if (file.address[i] != ' ') return true;
  return false;
}

// Whether a connected unit is on the file: the same name (device names
// without regard to case, as they are looked up), or for an ordinary file
// the same file under another name.
bool unit_has_file(const LUB& lub, const FileQuery& query) {
  if (!(lub.attr1 & attr1::kConnected) || lub.file_name == nullptr) return false;
  const char* name = query.resolved.name;
  if (query.resolved.device != device::kFile) return equal_ignoring_case(lub.file_name, name);
  if (host::same_file_name(lub.file_name, name)) return true;
  host::FileIdentity identity;
  return query.has_identity && host::identity_of_handle(lub.handle, &identity) && identity == query.identity;
}

// Walks the units for one connected to the file.  The unit found stays held
// (*found); every other is released.  A unit this thread holds already (an
// INQUIRE inside a statement on it) is read without taking it: on the file,
// it gives "recursive I/O operation" as INQUIRE by its number would;
// otherwise the walk goes on past it.  A failure names its unit in
// *failed_unit.
ConditionCode find_unit_of_file(const FileQuery& query, LUB** found, std::int32_t* failed_unit) {
  *found = nullptr;
  std::int64_t cursor = -1;
  for (;;) {
    LUB* lub = nullptr;
    ConditionCode taken = next_unit(&cursor, op::kInquire, &lub);
    // A failed step leaves the cursor at the unit it could not take.
    *failed_unit = static_cast<std::int32_t>(cursor + kLowestUnit);
    if (taken == cond::kRecursiveIo) {
      const LUB* own = held_by_caller(*failed_unit);
      if (own != nullptr && unit_has_file(*own, query)) return taken;
      continue;
    }
    if (taken) {
      if (lub != nullptr) end_statement(*lub);
      return taken;
    }
    if (lub == nullptr) return kSuccess;
    if (unit_has_file(*lub, query)) {
      *found = lub;
      return kSuccess;
    }
    end_statement(*lub);
  }
}

std::int32_t inquire_statement(IoStatementBlock* ios, std::int32_t unit, std::uint32_t flags, ItemCursor items,
                               std::uint32_t extension) {
  InquireParameters parameters;
  if (ConditionCode failure = decode_inquire_specifiers(items, &parameters))
    return begin_failed(failure, unit, flags);

  Inquiry inquiry;
  inquiry.flags = flags;
  LUB* lub = nullptr;
  FileQuery query;
  if (unit != kByFile) {
    ConditionCode began = begin_statement(unit, op::kInquire, ios, &lub);
    if (began != kSuccess && began != cond::kInvalidUnit) return begin_failed(began, unit, flags);
    inquiry.exist = began == kSuccess;
    if (lub != nullptr) connect_standard_unit(*lub, flags, extension);
  } else if (names_a_file(parameters[InquirySlot::kFile])) {
    // A unit outside the table carries the statement's compile-time
    // defaults, so that the name resolves as an OPEN of it would.
    LUB temporary;
    copy_unit_defaults(temporary, flags, extension, false);
    const Specifier& file = parameters[InquirySlot::kFile];
    const Specifier& default_file = parameters[InquirySlot::kDefaultFile];
    ConditionCode resolved =
        resolve_file_name(temporary, 0, OpenText{file.address, file.length},
                          OpenText{default_file.address, default_file.length}, &query.resolved);
    if (resolved) return begin_failed(resolved, unit, flags);
    inquiry.named = true;
    inquiry.name = query.resolved.name;
    query.has_identity = query.resolved.device == device::kFile &&
                         host::identity_of_path(query.resolved.name, &query.identity);
    if (!parameters.only_exist) {
      std::int32_t failed_unit = unit;
      if (ConditionCode failure = find_unit_of_file(query, &lub, &failed_unit))
        return begin_failed(failure, failed_unit, flags);
    }
    inquiry.exist = lub != nullptr || host::path_exists(query.resolved.name) ||
                    query.resolved.device != device::kFile;
  }
  if (lub != nullptr) set_bits(lub->attr1, attr1::kErrOrIostat, flags & flag::kIostat);

  inquiry.lub = lub;
  if (ConditionCode failure = write_answers(parameters, inquiry)) {
    if (lub == nullptr) return begin_failed(failure, unit, flags);
    return raise_io_error(IoErrorKind::kEndStatement, failure, failure, *lub);
  }
  if (lub != nullptr) {
    // The statement's own bits go.  An end of file that the last READ took
    // stays: BACKSPACE after it must not move back over the last record.
    lub->attr1 &= ~(attr1::kStatementBits & ~attr1::kEndTaken);
    lub->attr2 &= ~attr2::kStatementBits;
    end_statement(*lub);
  }
  return 0;
}

}  // namespace

}  // namespace zandor

using namespace zandor;

int32_t for_inquire(qelvmdd_io_block* ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...) {
  std::uint32_t extension = 0;
  if (flags & control_flag::kExtension) {
    va_list extra;
    va_start(extra, args);
    extension = static_cast<std::uint32_t>(va_arg(extra, qelvmdd_word));
    va_end(extra);
  }
  return inquire_statement(reinterpret_cast<IoStatementBlock*>(ios), unit, flags, ItemCursor{desc, args}, extension);
}
