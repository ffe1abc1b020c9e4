// LUB: the logical unit block, everything the library knows about one unit.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "io/statement/statement_state.h"
#include "runtime/lock_record.h"

namespace zandor {

struct FileShare;
struct FormattedContext;
struct IoStatementBlock;
struct ThreadBlock;

// Transfer layout of a connection.
enum class StructureKind : std::int32_t {
  kNone = 0,
  kTerminal = 1,
  kFormattedDirect = 2,
  kFormattedSequential = 3,
  kBinaryDirect = 4,
  kBinarySequential = 5,
  kUnformattedDirect = 6,
  kUnformattedBinaryCompatible = 7,
  kFormattedKeyed = 8,
  kUnformattedKeyed = 9,
  kBinaryKeyed = 10,
  kUnformattedSequential = 11,
};

// What the file name denotes.
namespace device {
constexpr std::int32_t kFile = -1;
constexpr std::int32_t kConsoleInput = 0;
constexpr std::int32_t kConsoleOutput = 1;
constexpr std::int32_t kStandardError = 2;
constexpr std::int32_t kCharacterDevice = -2;
constexpr std::int32_t kNull = -3;
constexpr std::int32_t kSerialPort = -4;
}  // namespace device

namespace record_type {
constexpr std::uint8_t kNotSet = 0;
constexpr std::uint8_t kFixed = 1;
constexpr std::uint8_t kVariableAlias = 2;  // read as VARIABLE
constexpr std::uint8_t kSegmented = 3;
constexpr std::uint8_t kVariable = 4;
constexpr std::uint8_t kStream = 5;
constexpr std::uint8_t kStreamLf = 6;
constexpr std::uint8_t kStreamCr = 7;
}  // namespace record_type

namespace organization {
constexpr std::uint8_t kSequential = 1;
constexpr std::uint8_t kRelative = 2;
constexpr std::uint8_t kIndexed = 3;
}  // namespace organization

namespace carriage_control {
constexpr std::uint8_t kNotSet = 0;
constexpr std::uint8_t kFortran = 1;
constexpr std::uint8_t kList = 2;
constexpr std::uint8_t kNone = 3;
}  // namespace carriage_control

// Record number after positioning at the end of a file: not known.
constexpr std::int64_t kRecordNumberUnknown = -2147483648LL;

constexpr std::int32_t kInternalFileUnit = -5;
// The units preconnected to standard error, input and output.
constexpr bool is_standard_unit(std::int32_t unit) { return unit == 0 || unit == 5 || unit == 6; }
constexpr std::uint32_t kLubDiscarded = 0x80000000U;

// An unformatted VARIABLE record part that passes between the items and the
// file instead of through the record buffer: a record too long for the
// buffer.  Output: the part's leading length word is filled in when the part
// ends.  Input: the part's data not yet read, and the trailing length word
// still to be checked against the leading one.
struct StreamedPart {
  std::int64_t start = -1;          // output: file offset of the leading length word; -1 when not streaming
  std::uint64_t bytes = 0;          // output: data bytes in the file; input: data bytes not yet read
  std::uint32_t length = 0;         // input: the part's length, which the trailing word must repeat
  bool trailing_due = false;        // input: the trailing length word follows in the file
};

// Everything a LUB holds apart from its place in the table: the connection,
// the record buffer and the statement in progress.  Undoing a failed
// connection resets these (keeping the unit number and the statement).
struct LubFields {
  // Record buffer and positions in it.
  char* buffer_start = nullptr;
  char* current = nullptr;
  char* held_end = nullptr;  // start of the record being built while records are held
  char* record_limit = nullptr;
  char* record_data = nullptr;
  char* high_water = nullptr;
  // Input read ahead: bytes read from the file but not yet consumed, starting
  // at read_ahead_start (valid while attr1::kReadAhead is set).
  char* read_ahead_start = nullptr;
  std::uint32_t read_ahead_count = 0;

  // An internal-file statement's copy of its variable.  The thread's spare
  // internal unit keeps the block (work_allocation bytes) for the next
  // statement, which grows it only when its variable is larger.
  char* work_buffer = nullptr;
  std::uint32_t work_allocation = 0;
  void* associated_variable = nullptr;
  FormattedContext* formatted_context = nullptr;  // in use
  FormattedContext* own_formatted_context = nullptr;
  char* file_name = nullptr;
  IoStatementBlock* statement = nullptr;
  FileShare* file_share = nullptr;
  ThreadBlock* internal_owner = nullptr;  // internal units: the block whose chain holds the unit

  std::int64_t record_number = 0;
  // The record that REWRITE replaces: the last one a READ read, 0 when no
  // READ since the last OPEN, WRITE, FIND, DELETE or positioning.
  std::int64_t current_record = 0;
  std::int32_t maximum_record = 0;
  std::int32_t handle = 0;
  std::uint32_t last_system_error = 0;
  std::uint32_t buffer_allocation = 0;
  std::uint32_t record_size = 0;
  std::int32_t record_length = 0;
  std::int32_t unit = 0;
  StructureKind structure = StructureKind::kNone;
  std::int32_t block_size = 0;
  std::int32_t device_code = 0;
  std::uint16_t line_length = 0;
  std::uint16_t name_length = 0;
  std::uint8_t record_type = record_type::kNotSet;
  std::uint8_t organization = 0;
  std::uint8_t carriage_control = carriage_control::kNotSet;
  std::uint8_t associated_variable_type = 0;
  std::uint8_t conversion = 0;
  char delimiter = 0;
  std::uint8_t operation = 0;

  std::uint32_t attr1 = 0;
  std::uint32_t attr2 = 0;
  std::uint32_t attr3 = 0;
  std::uint32_t attr4 = 0;

  // Parts of the current unformatted record already written (unformatted
  // transfer); a part after the first carries a negative trailing length.
  std::int32_t record_parts_written = 0;
  StreamedPart streamed;
  // Formatted input: blanks owed past the end of the record (tabbing with
  // padding); every record read starts without any.
  std::int32_t virtual_blanks = 0;

  StatementState statement_state;
};

// Plain data, so that a fresh set is one block copy (internal units are
// renewed after every statement).
static_assert(std::is_trivially_copyable_v<LubFields>);
inline constexpr LubFields kFreshLubFields{};

struct LUB : LubFields {
  ValueBuffer value_buffer;  // list-directed character and complex values; kept across connections
  LockRecord lock;  // the unit's own lock, units 100 and up
  LUB* chain = nullptr;
  // Units 100 and up: threads waiting for the unit's lock outside its slot,
  // plus kLubDiscarded once the LUB has left the table (the last waiter to
  // let go then frees it).
  std::atomic<std::uint32_t> pins{0};

  bool formatted() const;
};

}  // namespace zandor

#include "io/units/lub_attributes.h"

inline bool zandor::LUB::formatted() const { return (attr1 & attr1::kFormatted) != 0; }
