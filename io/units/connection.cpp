/*
 * Connects a unit to a file or device from the values of an OPEN. connect() builds a Connection
 * whose run() resolves the name, turns the keywords into attribute bits and members, opens the
 * handle, and then settles what depends on the opened file: carriage control, record size,
 * position and buffer. The steps share the LUB and the object's members, and later steps read what
 * earlier ones stored, so their order matters. On a failure undo() releases what was made and
 * restores the attribute words. The free functions at the end check single values and need no
 * Connection.
 */
#include "io/units/connection.h"

#include "io/units/close_unit.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

#include "io/statement/io_error.h"
#include "host/host.h"
#include "io/transfer/formatted_context.h"
#include "io/units/conversion_choice.h"
#include "io/units/file_names.h"
#include "io/units/file_share.h"
#include "io/units/unit_table.h"
#include "io/units/standard_units.h"
#include "qelvmdd/units.h"
#include "runtime/command_line.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

constexpr char kEndOfFileMark = 26;  // Ctrl-Z, left at the end by other programs

// Records and buffers live in 32-bit fields; BLOCKSIZE stays a multiple of
// 512 that fits.
constexpr std::uint64_t kLargestBuffer = 0x7FFFFFFFU;
// The last multiple of 512 below 2^31: 4194303 * 512. Rounding up a smaller value therefore cannot
// pass it.
constexpr std::int64_t kLargestBlockSize = 2147483136;

// Record size (bytes in the buffer) and record length (in RECL units) when
// RECL= is not given.
struct RecordDefault {
  std::uint64_t size;
  std::int32_t length;
};
// Size and length are separate here: the length is not used to work out the 1024-byte record.
constexpr RecordDefault kBinaryRecord = {1024, 65536};
constexpr RecordDefault kCompatibilityFormattedRecord = {1024, 1024};
// The two agree with the RECL arithmetic: 510 words of 4 bytes plus 8 bytes of length words make
// 2048.
constexpr RecordDefault kUnformattedRecord = {2048, 510};
constexpr RecordDefault kFormattedRecord = {133, 132};

// What the record size adds to RECL: unformatted RECL counts 4-byte words;
// the length words of a VARIABLE record, the control word of a SEGMENTED
// one, the line end of a stream record, the translation prefix of FORTRAN
// carriage control, the marker of a RELATIVE record, and the line end of a
// compatibility FORMATTED DIRECT record.
constexpr std::uint64_t kUnformattedReclUnit = 4;
constexpr std::uint64_t kVariableLengthWords = 8;
constexpr std::uint64_t kSegmentControlWord = 4;
constexpr std::uint64_t kLineEnd = 1;
// translate_fortran() writes its leading bytes into this room, so the value has to agree with
// kFortranPrefix in carriage_control.h.
constexpr std::uint64_t kFortranPrefix = 5;
constexpr std::uint64_t kRelativeRecordMarker = 1;
constexpr std::uint64_t kCompatibilityDirectLineEnd = 2;

// BLOCKSIZE: its default, and the unit it is rounded up to.
constexpr std::int64_t kDefaultBlockSize = 8192;
constexpr std::int64_t kCompatibilityBlockSize = 1024;
constexpr std::int64_t kBlockUnit = 512;

// The list-directed line length of a unit whose RECL was defaulted, and
// what FORTRAN carriage control adds to it (FIXED records, the others).
constexpr std::uint32_t kDefaultLineLength = 80;
constexpr std::uint32_t kCompatibilityLineLength = 79;
constexpr std::uint32_t kFortranFixedLineExtra = 1;
constexpr std::uint32_t kFortranLineExtra = 5;

// Raised by each successful run() and lowered by take_units_opened(), which reads and clears it in
// one atomic step.
std::atomic<bool> units_opened{false};

// Operating-system errors of a failed open, with the conditions they give
// (the second under the alternative OPEN messages).  Any other error gives
// "open failure" with the error reported.
struct SystemErrorRule {
  std::uint32_t error;
  ConditionCode condition;
  ConditionCode alternative;
};
// The first row with the error wins. Both columns must be filled, even where the two conditions
// are the same.
constexpr SystemErrorRule kSystemErrors[] = {
    {host::win32_error::kFileNotFound, cond::kFileNotFound, cond::kFileNotFoundShort},
    {host::win32_error::kPathNotFound, cond::kFileNotFound, cond::kFileNotFoundShort},
    {host::win32_error::kTooManyOpenFiles, cond::kOpenFailure, cond::kTooManyOpenFiles},
    {host::win32_error::kAccessDenied, cond::kPermissionDenied, cond::kAccessNotAllowed},
    {host::win32_error::kWriteProtect, cond::kPermissionDenied, cond::kAccessNotAllowed},
    {host::win32_error::kInvalidDrive, cond::kNoSuchDevice, cond::kNoSuchDevice},
    {host::win32_error::kBadUnit, cond::kNoSuchDevice, cond::kNoSuchDevice},
    {host::win32_error::kFileExists, cond::kCannotOverwrite, cond::kFileAlreadyExists},
    {host::win32_error::kAlreadyExists, cond::kCannotOverwrite, cond::kFileAlreadyExists},
    {host::win32_error::kInvalidName, cond::kFileNameError, cond::kFileNameError},
    {host::win32_error::kBadPathName, cond::kFileNameError, cond::kFileNameError},
    {host::win32_error::kFileNameTooLong, cond::kFileNameError, cond::kFileNameError},
};

// The host's share mode as the Win32 share bits a USEROPEN function gets.
std::uint32_t share_bits(host::FileShareMode share) {
  // The host names what others are denied, while the Win32 bits name what they are allowed, so the
  // cases look reversed: denying writes gives the read bit.
  switch (share) {
    case host::FileShareMode::kShareReadWrite:
    case host::FileShareMode::kDenyNone: return QELVMDD_USEROPEN_FILE_SHARE_READ | QELVMDD_USEROPEN_FILE_SHARE_WRITE;
    case host::FileShareMode::kDenyWrite: return QELVMDD_USEROPEN_FILE_SHARE_READ;
    case host::FileShareMode::kDenyRead: return QELVMDD_USEROPEN_FILE_SHARE_WRITE;
    case host::FileShareMode::kDenyReadWrite: return 0;
  }
  // A value outside the enumeration shares nothing.
  return 0;
}

std::uint32_t access_bits(host::FileAccess access) {
  switch (access) {
    case host::FileAccess::kRead: return QELVMDD_USEROPEN_GENERIC_READ;
    case host::FileAccess::kWrite: return QELVMDD_USEROPEN_GENERIC_WRITE;
    case host::FileAccess::kReadWrite: return QELVMDD_USEROPEN_GENERIC_READ | QELVMDD_USEROPEN_GENERIC_WRITE;
  }
  return 0;
}

std::uint32_t creation_code(host::FileCreation creation) {
  switch (creation) {
    case host::FileCreation::kCreateNew: return QELVMDD_USEROPEN_CREATE_NEW;
    case host::FileCreation::kCreateAlways: return QELVMDD_USEROPEN_CREATE_ALWAYS;
    case host::FileCreation::kOpenExisting: return QELVMDD_USEROPEN_OPEN_EXISTING;
    case host::FileCreation::kOpenAlways: return QELVMDD_USEROPEN_OPEN_ALWAYS;
  }
  return QELVMDD_USEROPEN_OPEN_ALWAYS;
}

// Measures by seeking to the end and then puts the position back. The seeks are chained, so the
// first failure ends them; `*size` may be set even when the result is false, and callers must test
// the result.
bool file_size(host::Handle handle, std::int64_t* size) {
  std::int64_t here = 0;
  return host::file_seek(handle, 0, host::SeekFrom::kCurrent, &here) &&
         host::file_seek(handle, 0, host::SeekFrom::kEnd, size) &&
         host::file_seek(handle, here, host::SeekFrom::kStart, nullptr);
}

// One connection being made.  The steps run in order; the first failure
// ends it and undo() takes back what it made.
class Connection {
 public:
  Connection(const OpenParameters& parameters, LUB& lub) : p_(parameters), lub_(lub) {}

  ConditionCode run();
  void undo();

 private:
  // These read the attribute words as they stand, so an answer can change as the steps of run()
  // set bits.
  bool compatibility() const { return lub_.attr2 & attr2::kCompatibility; }
  bool read_only() const { return lub_.attr1 & attr1::kReadOnly; }
  bool formatted() const { return lub_.attr1 & attr1::kFormatted; }
  // False for a unit that form() puts in the binary layout, which gets kBinaryLayout in place of
  // kUnformatted. A test for both kinds has to name both.
  bool unformatted() const { return lub_.attr1 & attr1::kUnformatted; }
  bool binary_layout() const { return lub_.attr2 & attr2::kBinaryLayout; }
  bool form_binary() const { return lub_.attr2 & attr2::kFormBinary; }
  bool sequential() const { return lub_.attr1 & attr1::kSequential; }
  bool direct() const { return lub_.attr1 & attr1::kDirect; }
  bool keyed() const { return lub_.attr1 & attr1::kKeyed; }
  bool scratch() const { return lub_.attr1 & attr1::kScratch; }
  bool append() const { return lub_.attr1 & attr1::kAppend; }
  // Means something only after run() has copied the resolved device; until then it is false.
  bool is_device() const { return device_ != device::kFile; }
  bool random_access_organization() const {
    return organization_ == organization::kRelative || organization_ == organization::kIndexed;
  }
  // Picks between the specific condition and the general one by the unit's message attribute.
  ConditionCode illegal(ConditionCode alternative, ConditionCode otherwise = cond::kInvalidArgument) const {
    return illegal_value(lub_, alternative, otherwise);
  }

  ConditionCode store_name();
  ConditionCode access_rights(std::int32_t action, ConditionCode alternative);
  ConditionCode access_mode();
  ConditionCode creation_mode(std::int32_t status);
  ConditionCode disposition();
  ConditionCode form();
  ConditionCode record_format();
  ConditionCode blank_and_record_size();
  ConditionCode delim_pad_position();
  ConditionCode sharing();
  ConditionCode devices_and_buffering();
  ConditionCode open_file();
  bool try_open(host::FileAccess access);
  void settle_carriage_control(host::FileType type);
  ConditionCode position();
  ConditionCode remove_end_of_file_mark(std::int64_t size);
  ConditionCode allocate_buffer();

  const OpenParameters& p_;
  LUB& lub_;
  ResolvedName resolved_;
  // attr1 to attr4 as they were before the first step, for undo().
  std::uint32_t saved_attributes_[4] = {};
  std::int32_t device_ = device::kFile;
  host::FileAccess access_ = host::FileAccess::kReadWrite;
  host::FileCreation creation_ = host::FileCreation::kOpenAlways;
  host::FileShareMode share_ = host::FileShareMode::kDenyWrite;
  // Cleared by access_rights() when the program made an explicit choice that must not be weakened
  // to read-only.
  bool retry_allowed_ = true;
  // STATUS='REPLACE': the file is opened as it is and emptied by run() afterwards.
  bool replace_ = false;
  bool own_handle_ = false;    // this connection opened the handle
  bool temporary_ = false;     // the scratch file made by the resolution, not yet open
  std::uint8_t record_type_ = record_type::kNotSet;
  // May stay not set until the handle is open, since one default depends on whether it is a
  // character device.
  std::uint8_t carriage_control_ = carriage_control::kNotSet;
  std::uint8_t organization_ = organization::kSequential;
  std::uint64_t record_size_ = 0;
};

// The copy is made before the old name is released, so a failed allocation leaves the unit with
// the name it had. The unit owns the copy.
ConditionCode Connection::store_name() {
  std::size_t length = std::strlen(resolved_.name);
  char* copy = nullptr;
  if (ConditionCode failure = allocate(length + 1, &copy)) return failure;
  std::memcpy(copy, resolved_.name, length + 1);
  release(lub_.file_name);
  lub_.file_name = copy;
  lub_.name_length = static_cast<std::uint16_t>(length);
  return kSuccess;
}

// ACTION= and MODE=.  An explicit choice turns off the read-only retry,
// except READWRITE without the compatibility attribute.
ConditionCode Connection::access_rights(std::int32_t action, std::uint32_t alternative) {
  // Runs for ACTION= and then for MODE=. A read-only attribute already set, by the first call or
  // by the READONLY handling in run(), makes a READWRITE or WRITE here inconsistent.
  switch (action) {
    case 0: return kSuccess;
    case open_action::kRead:
      lub_.attr1 |= attr1::kReadOnly;
      access_ = host::FileAccess::kRead;
      break;
    case open_action::kReadWrite:
      if (read_only()) return cond::kInconsistentOpenParameters;
      access_ = host::FileAccess::kReadWrite;
      break;
    case open_action::kWrite:
      if (read_only()) return cond::kInconsistentOpenParameters;
      lub_.attr2 |= attr2::kWriteOnly;
      access_ = host::FileAccess::kWrite;
      break;
    default: return illegal(alternative);
  }
  if (action != open_action::kReadWrite || compatibility()) retry_allowed_ = false;
  return kSuccess;
}

ConditionCode Connection::access_mode() {
  switch (p_.access) {
    case 0:
    case open_access::kSequential: lub_.attr1 |= attr1::kSequential; break;
    case open_access::kDirect: lub_.attr1 |= attr1::kDirect; break;
    case open_access::kAppend:
      // Appending needs write access, so it conflicts with a read-only unit.
      if (read_only()) return cond::kInconsistentOpenParameters;
      // Append is sequential access with a different starting position, so both bits are set and
      // tests of sequential() include it.
      lub_.attr1 |= attr1::kAppend | attr1::kSequential;
      break;
    case open_access::kKeyed: lub_.attr1 |= attr1::kKeyed; break;
    default: return illegal(cond::kIllegalAccessValue);
  }
  return kSuccess;
}

// Works on the status passed in and not on p_.status, because run() may have replaced a missing
// one by SCRATCH.
ConditionCode Connection::creation_mode(std::int32_t status) {
  // A read-only unit could put nothing into a new file, and outside compatibility append likewise
  // expects an existing one. NEW, SCRATCH and REPLACE are refused for these.
  bool refuses_new = read_only() || (append() && !compatibility());
  switch (status) {
    case 0:
      if (compatibility() && equal_ignoring_case(resolved_.name, "USER")) lub_.attr1 |= attr1::kDisposeDelete;
      [[fallthrough]];
    case open_status::kUnknown:
      creation_ = host::FileCreation::kOpenAlways;
      // A read-only open must find the file and not create an empty one. Compatibility relaxes
      // this, except when the parameters' own read_only is set.
      if ((read_only() && !compatibility()) || p_.read_only) {
        creation_ = host::FileCreation::kOpenExisting;
        lub_.attr1 |= attr1::kOpenedOld;
      }
      break;
    case open_status::kOld:
      creation_ = host::FileCreation::kOpenExisting;
      lub_.attr1 |= attr1::kOpenedOld;
      break;
    case open_status::kNew:
      if (refuses_new) return cond::kInconsistentOpenParameters;
      creation_ = host::FileCreation::kCreateNew;
      break;
    case open_status::kScratch:
      if (refuses_new) return cond::kInconsistentOpenParameters;
      // The name resolution may already have created the temporary file, so demanding a new file
      // would fail on it.
      creation_ = host::FileCreation::kCreateAlways;
      lub_.attr1 |= attr1::kScratch;
      break;
    case open_status::kReplace:
      if (refuses_new) return cond::kInconsistentOpenParameters;
      // Nothing is emptied at the open. The old contents go in run(), once the open has succeeded
      // and the checks that follow it have passed.
      creation_ = host::FileCreation::kOpenAlways;
      replace_ = true;
      break;
    default: return illegal(cond::kIllegalStatusValue);
  }
  return kSuccess;
}

ConditionCode Connection::disposition() {
  std::uint32_t bits = 0;
  // Needs the scratch and read-only attributes, which access_rights() and creation_mode() have set
  // by now.
  if (ConditionCode failure = disposition_bits(lub_, p_.dispose, &bits)) return failure;
  lub_.attr1 |= bits;
  return kSuccess;
}

ConditionCode Connection::form() {
  std::int32_t form = p_.form;
  // Without FORM=, direct and keyed access default to unformatted and sequential access to
  // formatted.
  if (form == 0) form = direct() || keyed() ? open_form::kUnformatted : open_form::kFormatted;
  switch (form) {
    case open_form::kFormatted: lub_.attr1 |= attr1::kFormatted; break;
    case open_form::kUnformatted:
      // A unit-level default can send FORM='UNFORMATTED' to the binary layout; the unit then does
      // not carry kUnformatted.
      if (lub_.attr3 & attr3::kUnitDefault29Binary) lub_.attr2 |= attr2::kBinaryLayout;
      else lub_.attr1 |= attr1::kUnformatted;
      break;
    case open_form::kBinary: lub_.attr2 |= attr2::kFormBinary; break;
    default: return illegal(cond::kIllegalFormValue);
  }
  return kSuccess;
}

// RECORDTYPE=, CARRIAGECONTROL=, ORGANIZATION= and the defaults between
// them, then their consistency.
ConditionCode Connection::record_format() {
  std::int32_t given = p_.record_type;
  if (given != 0) {
    if (given < 0 || given > record_type::kStreamCr) return cond::kInvalidArgument;
    // Segmented and variable records are for sequential unformatted data, so formatted, direct and
    // keyed units are refused.
    if ((given == record_type::kSegmented || given == record_type::kVariable) && (formatted() || direct() || keyed()))
      return cond::kInconsistentOpenParameters;
    // The OPEN code for VARIABLE is mapped to the unit's own code; the other codes are stored as
    // given.
    record_type_ = static_cast<std::uint8_t>(given == open_record_type::kVariable ? record_type::kVariable : given);
  }

  // An explicit value wins. Otherwise the cases below give a value where the form or record type
  // decides it, and the rest stay not set for settle_carriage_control().
  if (p_.carriage_control != 0) {
    if (p_.carriage_control < carriage_control::kFortran || p_.carriage_control > carriage_control::kNone)
      return illegal(cond::kIllegalCarriageControlValue);
    carriage_control_ = static_cast<std::uint8_t>(p_.carriage_control);
  } else if (formatted() && direct() && compatibility()) {
    carriage_control_ = carriage_control::kList;
  } else if (record_type_ == record_type::kFixed || record_type_ == record_type::kVariable || unformatted() ||
             binary_layout() || form_binary()) {
    carriage_control_ = carriage_control::kNone;
  }

  switch (p_.organization) {
    case 0: organization_ = keyed() ? organization::kIndexed : organization::kSequential; break;
    case organization::kSequential:
      // Direct access finds a record by its number, so it needs fixed records; a type not given
      // yet is accepted because it defaults to FIXED below.
      if (keyed() || (direct() && record_type_ != record_type::kFixed && record_type_ != record_type::kNotSet))
        return cond::kInconsistentOpenParameters;
      organization_ = organization::kSequential;
      break;
    case organization::kRelative:
      if (keyed()) return cond::kInconsistentOpenParameters;
      organization_ = organization::kRelative;
      break;
    case organization::kIndexed:
      if (append() || direct()) return cond::kInconsistentOpenParameters;
      organization_ = organization::kIndexed;
      break;
    default: return cond::kInvalidArgument;
  }

  // Runs after organization and carriage control because both take part. A plain unformatted unit
  // ends as VARIABLE, and a formatted one as STREAM_LF, or as STREAM when its carriage control is
  // NONE.
  if (record_type_ == record_type::kNotSet) {
    if (random_access_organization() || direct() || keyed()) record_type_ = record_type::kFixed;
    else if (binary_layout() || form_binary()) record_type_ = record_type::kStream;
    else if (unformatted()) record_type_ = record_type::kVariable;
    else record_type_ = carriage_control_ == carriage_control::kNone ? record_type::kStream : record_type::kStreamLf;
  }

  // These tests come after the defaults, which satisfy the first two, so what those two refuse is
  // a record type the program gave.
  if ((random_access_organization() || direct() || keyed()) && record_type_ != record_type::kFixed)
    return cond::kInconsistentOpenParameters;
  if (binary_layout() && sequential() && record_type_ != record_type::kStream) return cond::kInconsistentOpenParameters;
  if (record_type_ == record_type::kVariable && carriage_control_ != carriage_control::kNone)
    return cond::kInconsistentOpenParameters;
  return kSuccess;
}

// BLANK=, then RECL= with the record size S (bytes in the buffer) and the
// record length R (in the unit's units).
ConditionCode Connection::blank_and_record_size() {
  // Blanks are null unless the unit carries kUnitDefault7. An explicit BLANK= then overrides this
  // through apply_blank(), which leaves the bit alone for 0.
  if (p_.blank == 0 && !(lub_.attr1 & attr1::kUnitDefault7)) lub_.attr1 |= attr1::kBlankNull;
  if (ConditionCode failure = apply_blank(lub_, p_.blank)) return failure;

  if (!p_.record_length_given) {
    // There is no usable default for a fixed or direct record, because its length decides where
    // the next one starts.
    if (record_type_ == record_type::kFixed || direct())
      return illegal(cond::kIllegalRecordNumber, cond::kInconsistentRecordLength);
    // The order of the tests matters: the binary forms come first, and the compatibility size is
    // for formatted units only.
    RecordDefault defaults = binary_layout() || form_binary()   ? kBinaryRecord
                             : compatibility() && formatted() ? kCompatibilityFormattedRecord
                             : unformatted()                  ? kUnformattedRecord
                                                              : kFormattedRecord;
    record_size_ = defaults.size;
    lub_.record_length = defaults.length;
    // Tells run() to use the standard line length and not one taken from the record.
    lub_.attr1 |= attr1::kReclDefaulted;
    return kSuccess;
  }
  std::int32_t recl = p_.record_length;
  if (recl < 1) return compatibility() ? cond::kIllegalReclValue : cond::kInconsistentRecordLength;
  lub_.record_length = recl;
  // FORM='BINARY' on a STREAM unit has no records to measure. A RECL= is checked to be positive,
  // then replaced by the default and marked as defaulted.
  if (record_type_ == record_type::kStream && form_binary()) {
    record_size_ = kBinaryRecord.size;
    lub_.record_length = kBinaryRecord.length;
    lub_.attr1 |= attr1::kReclDefaulted;
    return kSuccess;
  }
  record_size_ = static_cast<std::uint64_t>(recl);
  // RECL=100 on a VARIABLE unformatted unit gives 100 * 4 + 8 = 408 bytes, or 108 when RECL counts
  // bytes. SEGMENTED gives 404 and 104. The arithmetic is in 64 bits, so the largest RECL does not
  // overflow.
  if (unformatted() && !(lub_.attr1 & attr1::kDefinedNotOpened) && !p_.recl_in_bytes)
    record_size_ *= kUnformattedReclUnit;
  if (record_type_ == record_type::kVariable) record_size_ += kVariableLengthWords;
  if (record_type_ == record_type::kSegmented) record_size_ += kSegmentControlWord;
  // The line end is counted here only for carriage control NONE. For the other kinds run() adds it
  // after the open, so it is not counted twice.
  if ((record_type_ == record_type::kStreamLf || record_type_ == record_type::kStreamCr) &&
      carriage_control_ == carriage_control::kNone)
    record_size_ += kLineEnd;
  return kSuccess;
}

ConditionCode Connection::delim_pad_position() {
  lub_.delimiter = 0;
  // Any DELIM= at all is refused on a unit that is not formatted, even NONE.
  if (p_.delim != 0 && !formatted())
    return illegal(cond::kDelimNotAllowedUnformatted, cond::kInconsistentOpenParameters);
  if (ConditionCode failure = apply_delim(lub_, p_.delim)) return failure;
  if (p_.pad != 0 && !formatted())
    return illegal(cond::kPadNotAllowedUnformatted, cond::kInconsistentOpenParameters);
  // A missing PAD= is treated as YES, which apply_pad() grants only under the standard semantics.
  if (ConditionCode failure = apply_pad(lub_, p_.pad == 0 ? open_pad::kYes : p_.pad)) return failure;

  // The value is only checked here, before a file is touched; position() acts on it once the
  // handle is open.
  if (p_.position != 0) {
    if (p_.position < open_position::kAppend || p_.position > open_position::kRewind)
      return illegal(cond::kIllegalPositionValue);
    if (direct() || keyed()) return cond::kInconsistentOpenParameters;
  }
  return kSuccess;
}

// SHARED= and SHARE=.
ConditionCode Connection::sharing() {
  // Compatibility units count as shared even without SHARED.
  bool shared = p_.shared != 0 || compatibility();
  if (shared) lub_.attr1 |= attr1::kShared;
  // All four bits are cleared first, so that the unit ends with one of them set.
  lub_.attr3 &= ~(attr3::kShareDenyNone | attr3::kShareDenyRead | attr3::kShareDenyReadWrite |
                  attr3::kShareDenyWrite);
  switch (p_.share) {
    case 0:
      if (shared) {
        lub_.attr3 |= attr3::kShareDenyNone;
        share_ = host::FileShareMode::kShareReadWrite;
      } else {
        lub_.attr3 |= attr3::kShareDenyWrite;
        // Without SHARED others may read the file but not write it.
        lub_.attr1 &= ~attr1::kShared;
        share_ = host::FileShareMode::kDenyWrite;
      }
      return kSuccess;
    case open_share::kCompat:
    case open_share::kDenyNone:
      lub_.attr1 |= attr1::kShared;
      lub_.attr3 |= attr3::kShareDenyNone;
      share_ = host::FileShareMode::kDenyNone;
      return kSuccess;
    case open_share::kDenyRead:
      lub_.attr3 |= attr3::kShareDenyRead;
      share_ = host::FileShareMode::kDenyRead;
      break;
    case open_share::kDenyReadWrite:
      lub_.attr3 |= attr3::kShareDenyReadWrite;
      share_ = host::FileShareMode::kDenyReadWrite;
      break;
    case open_share::kDenyWrite:
      lub_.attr3 |= attr3::kShareDenyWrite;
      share_ = host::FileShareMode::kDenyWrite;
      break;
    default: return illegal(cond::kIllegalShareValue);
  }
  // Reached by the cases that deny something; DENYNONE and COMPAT have returned above with the
  // unit still marked shared.
  lub_.attr1 &= ~attr1::kShared;
  return kSuccess;
}

// The structure kind, the window-unit keywords, BUFFERED= and the devices.
ConditionCode Connection::devices_and_buffering() {
  // Needs the bits that form() set. When none of the first three applies the unit is plain
  // unformatted.
  FormKind kind = formatted()       ? FormKind::kFormatted
                  : binary_layout() ? FormKind::kUnformattedBinaryLayout
                  : form_binary()   ? FormKind::kBinary
                                    : FormKind::kUnformatted;
  // ACCESS='APPEND' counts as sequential here, as it does for the record layout.
  std::int32_t access = direct() ? open_access::kDirect : keyed() ? open_access::kKeyed : open_access::kSequential;
  lub_.structure = structure_kind(access, kind);

  // These two keywords belong to window units and are refused for every unit that gets here.
  if (p_.iofocus_given) return cond::kIoFocusIllegal;
  if (p_.title.given()) return cond::kTitleIllegal;
  if (equal_ignoring_case(lub_.file_name, "USER")) {
    // The name is changed in both places: the open uses resolved_.name, the unit keeps its own
    // copy. Four bytes, the null included, fit in the five that "USER" took.
    std::memcpy(lub_.file_name, "CON", 4);
    std::memcpy(resolved_.name, "CON", 4);
    lub_.name_length = 3;
  }

  // Neither direct access nor a device is buffered, even when BUFFERED='YES' is given; the request
  // is then ignored without an error.
  bool may_buffer = !direct() && !is_device();
  switch (p_.buffered) {
    case open_buffered::kNo: lub_.attr3 &= ~attr3::kBuffered; break;
    case 0:
      // With BUFFERED= missing, the unit's extension default decides whether it is treated as YES.
      if (!(lub_.attr3 & attr3::kExtensionDefault1)) break;
      [[fallthrough]];
    case open_buffered::kYes:
      if (may_buffer) lub_.attr3 |= attr3::kBuffered;
      break;
    default: return cond::kInvalidArgument;
  }
  // Applied after the keyword, so when the switch is on it overrides BUFFERED='NO'.
  if (switch_on("FORT_BUFFERED")) {
    if (may_buffer) lub_.attr3 |= attr3::kBuffered;
    else lub_.attr3 &= ~attr3::kBuffered;
  }

  if (is_device()) {
    // A formatted sequential unit on a device gets the terminal structure, which
    // settle_carriage_control() and the carriage-control translation test for.
    if (lub_.structure == StructureKind::kFormattedSequential) lub_.structure = StructureKind::kTerminal;
    if (compatibility()) {
      if (lub_.structure != StructureKind::kTerminal && lub_.structure != StructureKind::kBinarySequential)
        return illegal(cond::kTerminalIoInconsistent, cond::kInconsistentOrganization);
      // A device exists already, so it is opened as an existing file whatever STATUS= asked for.
      lub_.attr1 |= attr1::kOpenedOld;
      creation_ = host::FileCreation::kOpenExisting;
    }
  }
  return kSuccess;
}

// One attempt with the given access: the USEROPEN function or the host.
bool Connection::try_open(host::FileAccess access) {
  host::Handle handle = host::kInvalidHandle;
  if (p_.user_open != nullptr) {
    auto user_open = reinterpret_cast<qelvmdd_useropen>(p_.user_open);
    // The function gets the addresses of local copies. What it changes there is not read back, so
    // the unit's own settings stand.
    std::uint32_t rights = access_bits(access), sharing = share_bits(share_), security = 0;
    std::uint32_t creation = creation_code(creation_), template_handle = 0;
    std::uint32_t flags = QELVMDD_USEROPEN_FILE_ATTRIBUTE_NORMAL;
    // A scratch file opened this way needs the delete-on-close flag too, since undo() and
    // close_file() rely on it to remove the file.
    if (scratch()) flags = QELVMDD_USEROPEN_FILE_ATTRIBUTE_HIDDEN | QELVMDD_USEROPEN_FILE_FLAG_DELETE_ON_CLOSE;
    if (organization_ == organization::kRelative || direct()) flags |= QELVMDD_USEROPEN_FILE_FLAG_RANDOM_ACCESS;
    std::int32_t unit = lub_.unit;
    errno = 0;
    handle = user_open(resolved_.name, &rights, &sharing, &security, &creation, &flags, &template_handle, &unit,
                       static_cast<std::int32_t>(std::strlen(resolved_.name)));
    lub_.attr1 |= attr1::kUserOpen;
    if (handle < 0) {
      // Keeps the error of the program's function where open_file() will ask for it, and turns the
      // negative result into the one invalid handle value tested below.
      host::capture_last_error();
      handle = host::kInvalidHandle;
    }
  } else {
    host::FileOpenRequest request;
    request.path = resolved_.name;
    request.access = access;
    request.creation = creation_;
    request.share = share_;
    request.delete_on_close = scratch();
    request.device = is_device();
    host::file_open(request, &handle);
  }
  if (handle == host::kInvalidHandle) return false;
  lub_.handle = handle;
  // From here undo() closes the handle. It no longer deletes the temporary file by name, as
  // closing does that.
  own_handle_ = true;
  temporary_ = false;  // a scratch file is deleted on close from now on
  return true;
}

// The open itself and the read-only retry.
ConditionCode Connection::open_file() {
  // A standard handle is borrowed: own_handle_ stays false, so a later failure does not close it.
  if (resolved_.standard) {
    lub_.handle = resolved_.handle;
    return kSuccess;
  }
  if (try_open(access_)) return kSuccess;
  // No retry when access was narrowed by the program or is already read-only: reading would either
  // break the request or repeat the same attempt.
  bool may_retry = retry_allowed_ && !(lub_.attr2 & (attr2::kReadOnlyRetry | attr2::kWriteOnly)) && !read_only();
  std::uint32_t error = host::last_error();
  // Normally only a denied or write-protected file is tried again. Under compatibility any error
  // is.
  if (may_retry && (error == host::win32_error::kAccessDenied || error == host::win32_error::kWriteProtect ||
                    compatibility())) {
    if (try_open(host::FileAccess::kRead)) {
      // The bits record the reduced access, so that later steps and CLOSE treat the unit as
      // read-only.
      lub_.attr2 |= attr2::kReadOnlyRetry;
      lub_.attr1 |= attr1::kReadOnly;
      return kSuccess;
    }
    // Compatibility makes a third attempt, for a file that can be written but not read.
    if (compatibility() && try_open(host::FileAccess::kWrite)) {
      lub_.attr2 |= attr2::kWriteOnly;
      return kSuccess;
    }
  }
  // The condition comes from the last attempt made, which after a retry may differ from the error
  // that led to it.
  return open_failure_condition(lub_, host::last_error());
}

void Connection::settle_carriage_control(host::FileType type) {
  // An explicit value, or one record_format() derived, is final.
  if (carriage_control_ != carriage_control::kNotSet) return;
  bool character_device = type == host::FileType::kCharacter;
  std::int32_t unit = lub_.unit;
  // The field's code is shifted down to bit 0 to serve as a carriage-control value; 0 means that
  // the unit has no default of its own.
  std::uint32_t unit_default = (lub_.attr3 & attr3::kDefaultCarriageControl) >> 21;
  // The first match decides, so a FIXED record does not take the unit's default or FORTRAN control
  // even on a terminal.
  if (record_type_ == record_type::kFixed)
    carriage_control_ = compatibility() && direct() && formatted() ? carriage_control::kList : carriage_control::kNone;
  else if (writes_standard_output(unit) && unit_default != 0)
    carriage_control_ = static_cast<std::uint8_t>(unit_default);
  else if ((formatted() && character_device && (lub_.attr1 & attr1::kUnitDefault7)) ||
           (compatibility() && (lub_.structure == StructureKind::kTerminal || (formatted() && character_device))))
    carriage_control_ = carriage_control::kFortran;
  else
    carriage_control_ = carriage_control::kList;
}

// POSITION= and ACCESS='APPEND' on a disk file.
ConditionCode Connection::position() {
  // Runs after the truncation for REPLACE and after choose_conversion(), and needs kOnDisk, which
  // run() sets from the file type.
  bool disk = lub_.attr1 & attr1::kOnDisk;
  switch (p_.position) {
    case 0:
    case open_position::kAsis: lub_.attr2 |= attr2::kPositionAsis; break;
    case open_position::kRewind:
      // No seek is made for REWIND; the record number is set to 1 and the append bit dropped.
      lub_.record_number = 1;
      lub_.attr1 &= ~attr1::kAppend;
      lub_.attr2 &= ~attr2::kPositionAsis;
      break;
    case open_position::kAppend: {
      // A device has no end to seek to, so APPEND changes nothing there.
      if (!disk) break;
      // The records before the end were not counted, so the number is unknown.
      lub_.record_number = kRecordNumberUnknown;
      lub_.attr2 &= ~attr2::kPositionAsis;
      // run() has just emptied the file, so there is neither an end to find nor a mark to remove.
      if (replace_) break;
      // Dropped so that the block after the switch does not seek to the end again and undo the
      // step back over an end-of-file mark.
      lub_.attr1 &= ~attr1::kAppend;
      std::int64_t size = 0;
      if (!host::file_seek(lub_.handle, 0, host::SeekFrom::kEnd, &size)) return cond::kNeedsSeek;
      // In a binary sequential file a last byte of 26 can be data, so no mark is looked for.
      if (lub_.structure != StructureKind::kBinarySequential)
        if (ConditionCode failure = remove_end_of_file_mark(size)) return failure;
      break;
    }
  }
  // Reached for ACCESS='APPEND' when the bit is still set. An end-of-file mark is not looked for
  // on this path.
  if ((lub_.attr1 & attr1::kAppend) && disk) {
    std::int64_t size = 0;
    if (!host::file_seek(lub_.handle, 0, host::SeekFrom::kEnd, &size)) return cond::kNeedsSeek;
    // The binary-compatible layout ends with a closing byte that the next
    // record goes over.
    if (lub_.structure == StructureKind::kUnformattedBinaryCompatible && size > 0 &&
        !host::file_seek(lub_.handle, -1, host::SeekFrom::kEnd, nullptr))
      return cond::kNeedsSeek;
    lub_.record_number = kRecordNumberUnknown;
    lub_.attr2 &= ~attr2::kPositionAsis;
  }
  return kSuccess;
}

// A trailing end-of-file mark left by other programs is covered by the next
// record: for STREAM files a mark record (Ctrl-Z with its line end) or a bare
// Ctrl-Z as the last byte; for the other types a record that holds only the
// mark.  The position is at the end of the file of `size` bytes.
ConditionCode Connection::remove_end_of_file_mark(std::int64_t size) {
  // The length of a whole mark record. VARIABLE has 4 + 1 + 4 = 9 bytes, the mark between two
  // length words. The stream kinds have the mark and up to two bytes of line end.
  std::int64_t length;
  bool stream = false;
  switch (record_type_) {
    case record_type::kFixed: length = static_cast<std::int64_t>(record_size_); break;
    case record_type::kVariable: length = 9; break;
    case record_type::kSegmented: length = 4; break;
    default:
      stream = true;
      length = 3;
      if ((record_type_ == record_type::kStreamCr && carriage_control_ == carriage_control::kNone) ||
          (record_type_ == record_type::kStream && carriage_control_ == carriage_control::kList))
        length = 2;
      if (record_type_ == record_type::kStream && carriage_control_ == carriage_control::kNone) length = 1;
      break;
  }
  // A file too short for a mark record cannot end in one, and the position is already at the end.
  // Stream files go on, because a bare mark takes one byte.
  if (size == 0 || (size < length && !stream)) return kSuccess;
  // A 2-byte stream file with a length of 3 is read as 2 bytes; then only the test of the last
  // byte applies.
  std::int64_t wanted = size < length ? size : length;

  host::Handle reader = lub_.handle;
  // The unit's handle cannot read when it was opened for writing only, so a second one is opened
  // for the check. A handle from a USEROPEN function is used as it is.
  if ((lub_.attr2 & attr2::kWriteOnly) && !(lub_.attr1 & attr1::kUserOpen)) {
    host::FileOpenRequest request;
    request.path = resolved_.name;
    request.access = host::FileAccess::kRead;
    request.creation = host::FileCreation::kOpenExisting;
    request.share = host::FileShareMode::kShareReadWrite;
    // A sharing violation does not fail the OPEN: the file is left with whatever mark it has,
    // positioned at its end.
    if (!host::file_open(request, &reader))
      return host::last_error() == host::win32_error::kSharingViolation ? kSuccess : cond::kOpenFailure;
  }
  char* bytes = nullptr;
  ConditionCode result = allocate(static_cast<std::size_t>(wanted), &bytes);
  std::size_t got = 0;
  // A short read counts as a failure, since the tests below look at all the bytes asked for.
  if (result == kSuccess && (!host::file_seek(reader, size - wanted, host::SeekFrom::kStart, nullptr) ||
                             !host::file_read(reader, bytes, static_cast<std::size_t>(wanted), &got) ||
                             got != static_cast<std::size_t>(wanted)))
    result = cond::kOpenFailure;

  std::int64_t back = 0;
  if (result == kSuccess) {
    bool big_endian = lub_.attr2 & attr2::kBigEndian;
    // Builds the number from its most significant byte down in the unit's byte order.
    // Little-endian bytes 1, 0, 0, 0 are taken from the last to the first and give 1; big-endian
    // 0, 0, 0, 1 gives 1 as well.
    auto word = [&](const char* at, int count) {
      std::uint32_t value = 0;
      for (int i = 0; i < count; ++i) {
        auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(at[big_endian ? i : count - 1 - i]));
        value = value << 8 | byte;
      }
      return value;
    };
    bool mark = false;
    // A mark record is looked for only when all of its bytes were read; a shorter read would leave
    // some of them undefined.
    if (wanted == length) {
      switch (record_type_) {
        case record_type::kFixed: {
          // A fixed record is filled up with blanks or zero bytes by form, and one other byte
          // makes it ordinary data.
          char filler = formatted() ? ' ' : '\0';
          mark = bytes[0] == kEndOfFileMark;
          for (std::int64_t i = 1; mark && i < length; ++i) mark = bytes[i] == filler;
          break;
        }
        case record_type::kVariable:
          // The length words before and after must both say 1, for a record that holds the mark
          // alone.
          mark = word(bytes, 4) == 1 && bytes[4] == kEndOfFileMark && word(bytes + 5, 4) == 1;
          break;
        case record_type::kSegmented: mark = word(bytes, 2) == 1 && bytes[2] == kEndOfFileMark; break;
        default: mark = bytes[0] == kEndOfFileMark; break;
      }
    }
    // In a 100-byte STREAM_LF file, a mark with two bytes of line end moves the position to 97,
    // and a bare mark as the last byte moves it to 99.
    if (mark) back = length;
    else if (stream && bytes[wanted - 1] == kEndOfFileMark) back = 1;
  }
  // Released before the result is tested, so that the failure paths free the bytes and the extra
  // handle too.
  release(bytes);
  if (reader != lub_.handle) host::file_close(reader);
  if (result != kSuccess) return result;
  // Needed even when nothing is skipped, because the read may have moved the unit's own handle.
  if (!host::file_seek(lub_.handle, size - back, host::SeekFrom::kStart, nullptr)) return cond::kNeedsSeek;
  return kSuccess;
}

ConditionCode Connection::allocate_buffer() {
  std::int64_t count = p_.buffer_count > 0 ? p_.buffer_count : 1;
  std::int64_t block = p_.block_size;
  if (block <= 0) {
    block = compatibility() ? kCompatibilityBlockSize : kDefaultBlockSize;
  } else {
    if (block > kLargestBlockSize) block = kLargestBlockSize;
    // Rounds up to whole units: 1000 becomes 1511 / 512 * 512 = 1024. The cap is applied first and
    // is itself a multiple, so the result still fits in 32 bits.
    block = (block + kBlockUnit - 1) / kBlockUnit * kBlockUnit;
  }
  lub_.block_size = static_cast<std::int32_t>(block);
  std::uint64_t allocation = static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(block);
  // The buffer must hold at least one whole record, however small BLOCKSIZE is.
  if (allocation < record_size_) allocation = record_size_;
  // Checked before the value is narrowed to 32 bits. Two buffers of the largest block size are
  // refused here.
  if (allocation > kLargestBuffer) return cond::kInsufficientMemory;

  if (formatted()) {
    if (ConditionCode failure = attach_formatted_context(lub_)) return failure;
  }
  char* buffer = nullptr;
  if (ConditionCode failure = allocate(static_cast<std::size_t>(allocation), &buffer, true)) return failure;
  lub_.buffer_start = lub_.current = buffer;
  // The limit marks the end of one record, not of the buffer, which may be larger.
  lub_.record_limit = buffer + record_size_;
  lub_.buffer_allocation = static_cast<std::uint32_t>(allocation);
  lub_.record_size = static_cast<std::uint32_t>(record_size_);
  return kSuccess;
}

ConditionCode Connection::run() {
  // Saved before any step changes them, so that undo() can restore the state before the OPEN.
  saved_attributes_[0] = lub_.attr1;
  saved_attributes_[1] = lub_.attr2;
  saved_attributes_[2] = lub_.attr3;
  saved_attributes_[3] = lub_.attr4;

  std::int32_t status = p_.status;
  // Under compatibility an explicit OPEN with neither FILE= nor STATUS= means a scratch file. This
  // comes before the resolution, which takes the status to choose the name.
  if (compatibility() && !p_.implicit && !p_.file.given() && status == 0) status = open_status::kScratch;
  if (ConditionCode failure = resolve_file_name(lub_, status, p_.file, p_.default_file, &resolved_))
    return failure;
  temporary_ = resolved_.temporary;
  device_ = resolved_.device;
  if (ConditionCode failure = store_name()) return failure;
  // Zero is the value of an emptied unit; records count from 1.
  if (lub_.record_number == 0) lub_.record_number = 1;

  if (p_.read_only) {
    access_ = host::FileAccess::kRead;
    lub_.attr1 |= attr1::kReadOnly;
    lub_.attr2 |= attr2::kReadOnlyRetry;
  }
  // Each step depends on earlier ones: creation_mode() asks for read-only and append,
  // disposition() for scratch, form() for the access, record_format() for the form, and the record
  // size for the record type. A step moved forward would test bits that are not set yet.
  ConditionCode failure = access_rights(p_.action, cond::kIllegalActionValue);
  if (!failure) failure = access_rights(p_.mode, cond::kIllegalModeValue);
  if (!failure) failure = access_mode();
  if (!failure) failure = creation_mode(status);
  if (!failure) failure = disposition();
  if (!failure) failure = form();
  if (!failure) failure = record_format();
  if (!failure) failure = blank_and_record_size();
  if (!failure) {
    lub_.associated_variable = p_.associated_variable;
    lub_.associated_variable_type = static_cast<std::uint8_t>(p_.associated_type);
    lub_.maximum_record = p_.max_record;
    failure = delim_pad_position();
  }
  if (!failure) failure = sharing();
  if (!failure) failure = devices_and_buffering();
  if (!failure) failure = open_file();
  if (failure) return failure;

  // A standard handle counts as a character device without asking the host, so kOnDisk stays off
  // for it even if it was redirected to a file.
  host::FileType type = resolved_.standard ? host::FileType::kCharacter : host::file_type(lub_.handle);
  settle_carriage_control(type);
  // The default formatted record of 133 bytes becomes 134 with LIST control and 139 with FORTRAN
  // control. FIXED records are left out, as their size has to stay what RECL gave.
  if (carriage_control_ != carriage_control::kNone && record_type_ != record_type::kFixed) {
    record_size_ += kLineEnd;
    if (carriage_control_ == carriage_control::kFortran) record_size_ += kFortranPrefix;
  }
  if (direct() && organization_ == organization::kRelative && (lub_.attr1 & attr1::kUnitDefault7))
    record_size_ += kRelativeRecordMarker;
  // Direct records are FIXED and got nothing above, so RECL=80 gives 82 here.
  if (formatted() && direct() && compatibility()) record_size_ += kCompatibilityDirectLineEnd;
  // Tested before the size is used as an offset or stored in a 32-bit field.
  if (record_size_ > kLargestBuffer) return cond::kInsufficientMemory;
  lub_.record_type = record_type_;
  lub_.carriage_control = carriage_control_;
  lub_.organization = organization_;
  bool disk = type == host::FileType::kDisk;
  if (disk) lub_.attr1 |= attr1::kOnDisk;
  else lub_.attr1 &= ~attr1::kOnDisk;

  if (formatted()) {
    // The share holds the line state and the pending records that units on the same file have in
    // common; undo() detaches it if a later step fails.
    if ((failure = attach_file_share(lub_))) return failure;
    // A record that another unit holds on this file goes out first.
    if ((failure = prepare_for_operation(lub_, lub_.operation))) return failure;
  }
  // Can be tested only now, because the file type comes from the open handle.
  if (direct() && !disk) return cond::kInconsistentOrganization;
  // This is where REPLACE empties the file. It comes before position(), which relies on it for
  // APPEND.
  if (replace_ && disk) {
    if (!host::file_seek(lub_.handle, 0, host::SeekFrom::kStart, nullptr) || !host::file_truncate(lub_.handle)) {
      lub_.last_system_error = host::last_error();
      return cond::kErrorDuringWrite;
    }
    lub_.attr1 &= ~attr1::kCutAtNextWrite;
  }
  // The data representation decides the byte order of the end-of-file mark.
  if (!formatted()) {
    if ((failure = choose_conversion(lub_, p_))) return failure;
  }
  if ((failure = position())) return failure;
  if (disk && !append() && !(direct() && compatibility())) lub_.attr1 |= attr1::kCutAtNextWrite;

  if (lub_.attr1 & attr1::kReclDefaulted) {
    // A defaulted RECL gives lines of 80, or 79 under compatibility. FORTRAN control makes 80 into
    // 81 for FIXED records and 85 for the others.
    std::uint32_t line = compatibility() ? kCompatibilityLineLength : kDefaultLineLength;
    if (carriage_control_ == carriage_control::kFortran)
      line += record_type_ == record_type::kFixed ? kFortranFixedLineExtra : kFortranLineExtra;
    lub_.line_length = static_cast<std::uint16_t>(line);
  } else {
    // List-directed output breaks formatted records at the record length
    // the program gave, without the framing and carriage control that the
    // record size adds to it.
    std::uint64_t line = formatted() ? static_cast<std::uint64_t>(lub_.record_length) : record_size_;
    // The field has 16 bits, so a longer record is held to 65535 and not wrapped to a small
    // number.
    lub_.line_length = static_cast<std::uint16_t>(line < 0xFFFF ? line : 0xFFFF);
  }
  if ((failure = allocate_buffer())) return failure;
  // A window unit is recorded as console output, so later code does not see the window code.
  lub_.device_code = device_ == device::kWindowUnit ? device::kConsoleOutput : device_;
  if (resolved_.console_per_operation) lub_.attr3 |= attr3::kConsolePerOperation;

  if (lub_.structure == StructureKind::kUnformattedBinaryCompatible && disk) {
    // Only an empty file gets the attribute. If the size cannot be found the unit is connected
    // without it.
    std::int64_t size = 0;
    if (file_size(lub_.handle, &size) && size == 0) lub_.attr3 |= attr3::kAtStartOfBinaryFile;
  }
  // Set last, so a unit whose OPEN failed on the way does not appear connected.
  lub_.attr1 |= attr1::kConnected;
  units_opened.store(true);
  return kSuccess;
}

// Can be called after a failure at any step, so each part is tested or may still be empty. The
// file name stored by store_name() stays with the unit.
void Connection::undo() {
  if (lub_.file_share != nullptr) detach_file_share(lub_);
  // Closing also removes a scratch file that was opened; the deletion by name is for one that the
  // resolution made and no attempt opened.
  if (own_handle_) host::file_close(lub_.handle);
  if (temporary_) host::file_delete(resolved_.name);
  lub_.handle = host::kInvalidHandle;
  release_formatted_context(lub_);
  release(lub_.buffer_start);
  lub_.buffer_start = lub_.current = lub_.record_limit = nullptr;
  lub_.buffer_allocation = lub_.record_size = 0;
  lub_.structure = StructureKind::kNone;
  // Restored last, which takes back the bits set by the steps, kOnDisk and the read-only retry
  // among them.
  lub_.attr1 = saved_attributes_[0];
  lub_.attr2 = saved_attributes_[1];
  lub_.attr3 = saved_attributes_[2];
  lub_.attr4 = saved_attributes_[3];
}

}  // namespace

ConditionCode open_failure_condition(LUB& lub, std::uint32_t system_error) {
  bool alternative = lub.attr2 & attr2::kAlternativeOpenMessages;
  // A match returns without touching last_system_error; only an error missing from the table is
  // stored there, to go with the general condition.
  for (const SystemErrorRule& rule : kSystemErrors)
    if (rule.error == system_error) return alternative ? rule.alternative : rule.condition;
  lub.last_system_error = system_error;
  return cond::kOpenFailure;
}

ConditionCode illegal_value(const LUB& lub, ConditionCode alternative, ConditionCode otherwise) {
  return (lub.attr2 & attr2::kAlternativeOpenMessages) ? alternative : otherwise;
}

ConditionCode apply_blank(LUB& lub, std::int32_t blank) {
  switch (blank) {
    // Zero means that the keyword was not given and leaves the unit's setting as it is.
    case 0: break;
    case open_blank::kZero: lub.attr1 &= ~attr1::kBlankNull; break;
    case open_blank::kNull: lub.attr1 |= attr1::kBlankNull; break;
    default: return illegal_value(lub, cond::kIllegalBlankValue);
  }
  return kSuccess;
}

ConditionCode apply_delim(LUB& lub, std::int32_t delim) {
  switch (delim) {
    case 0: break;
    case open_delim::kApostrophe: lub.delimiter = '\''; break;
    // NONE is stored as 0, the same value delim_pad_position() starts from.
    case open_delim::kNone: lub.delimiter = 0; break;
    case open_delim::kQuote: lub.delimiter = '"'; break;
    default: return illegal_value(lub, cond::kIllegalDelimValue);
  }
  return kSuccess;
}

// PAD='YES' holds only under the standard semantics.
ConditionCode apply_pad(LUB& lub, std::int32_t pad) {
  switch (pad) {
    case 0: break;
    case open_pad::kNo: lub.attr2 &= ~attr2::kPadYes; break;
    case open_pad::kYes:
      if (lub.attr2 & attr2::kStandardSemantics) lub.attr2 |= attr2::kPadYes;
      else lub.attr2 &= ~attr2::kPadYes;
      break;
    default: return illegal_value(lub, cond::kIllegalPadValue);
  }
  return kSuccess;
}

// Hands the bits to the caller and does not apply them. They may be filled in even when the result
// is a failure, so the result has to be tested first.
ConditionCode disposition_bits(const LUB& lub, std::int32_t dispose, std::uint32_t* bits) {
  bool scratch = lub.attr1 & attr1::kScratch;
  bool read_only = lub.attr1 & attr1::kReadOnly;
  switch (dispose) {
    case 0:
    case open_dispose::kKeep: *bits = 0; break;
    case open_dispose::kDelete: *bits = attr1::kDisposeDelete; break;
    case open_dispose::kPrint: *bits = attr1::kDisposePrint; break;
    case open_dispose::kSubmit: *bits = attr1::kDisposeSubmit; break;
    case open_dispose::kPrintDelete: *bits = attr1::kDisposeDelete | attr1::kDisposePrint; break;
    case open_dispose::kSubmitDelete: *bits = attr1::kDisposeDelete | attr1::kDisposeSubmit; break;
    default: return cond::kInvalidArgument;
  }
  // An explicit KEEP counts here while a missing keyword does not: both give no bits, but only the
  // explicit one conflicts with a scratch file.
  bool keeps = dispose == open_dispose::kKeep || (*bits & (attr1::kDisposePrint | attr1::kDisposeSubmit));
  if ((scratch && keeps) || (read_only && (*bits & attr1::kDisposeDelete))) return cond::kInconsistentOpenParameters;
  return kSuccess;
}

StructureKind structure_kind(std::int32_t access, FormKind form) {
  bool direct = access == open_access::kDirect;
  bool keyed = access == open_access::kKeyed;
  switch (form) {
    case FormKind::kFormatted:
      return direct ? StructureKind::kFormattedDirect
             : keyed ? StructureKind::kFormattedKeyed
                     : StructureKind::kFormattedSequential;
    case FormKind::kUnformatted:
    case FormKind::kUnformattedBinaryLayout:
      // The binary layout makes a difference for sequential access only; direct and keyed units
      // get the same structure either way.
      return direct ? StructureKind::kUnformattedDirect
             : keyed ? StructureKind::kUnformattedKeyed
             : form == FormKind::kUnformatted ? StructureKind::kUnformattedSequential
                                              : StructureKind::kUnformattedBinaryCompatible;
    case FormKind::kBinary:
      return direct ? StructureKind::kBinaryDirect : keyed ? StructureKind::kBinaryKeyed : StructureKind::kBinarySequential;
  }
  return StructureKind::kNone;
}

ConditionCode connect(const OpenParameters& parameters, LUB& lub) {
  Connection connection(parameters, lub);
  ConditionCode result = connection.run();
  // The unit is put back before the failure is returned, so the caller can report it or try
  // another OPEN on the same unit.
  if (result != kSuccess) connection.undo();
  return result;
}

ConditionCode close_connection(LUB& lub) {
  // Emptied for the new connection: the unit is not marked for discarding.
  lub.attr2 &= ~attr2::kDiscardAfterClose;
  return close_file(lub, Disposition::kNotGiven);
}

// Answers whether a unit was connected since the last call. Two callers at the same time cannot
// both get true for one connection.
bool take_units_opened() { return units_opened.exchange(false); }

}  // namespace zandor
