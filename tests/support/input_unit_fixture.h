// InputUnit: a file with given bytes, opened through the host layer and
// connected to a LUB the way file connection fills it (handle, buffer,
// record size and length, record type, structure kind, attribute bits,
// file share), for the tests of record input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/condition_code.h"
#include "host/host.h"
#include "io/units/lub.h"

namespace zandor::test {

struct InputUnitOptions {
  std::uint8_t record_type = record_type::kStreamLf;
  StructureKind structure = StructureKind::kFormattedSequential;
  std::uint8_t carriage_control = carriage_control::kNotSet;  // LIST when FORMATTED, else NONE
  std::uint8_t organization = organization::kSequential;
  std::int32_t recl = 0;                // RECL=; 0 takes the default
  std::uint32_t buffer_allocation = 0;  // 0: BLOCKSIZE, at least the record size
  std::uint32_t attr1 = 0;              // attribute bits beyond those of the connection
  std::uint32_t attr2 = 0;
  std::uint32_t attr3 = 0;
};

class InputUnit {
 public:
  explicit InputUnit(std::string_view contents, const InputUnitOptions& options = {});
  ~InputUnit();
  InputUnit(const InputUnit&) = delete;
  InputUnit& operator=(const InputUnit&) = delete;

  LUB& lub() { return lub_; }
  const std::string& path() const { return path_; }
  // Reads through another handle (standard input, a pipe); the unit's own
  // file handle is still closed at the end.
  void read_from(host::Handle handle) { lub_.handle = handle; }

  // Read sequential record; on success *record holds the current record.
  ConditionCode read(std::string* record);
  // Read direct record `number`.
  ConditionCode read_direct(std::int64_t number, std::string* record);
  // Reads records as a transfer does, taking each whole and counting it,
  // until one fails; *ended gets that failure.
  std::vector<std::string> read_all(ConditionCode* ended);

 private:
  std::string path_;
  host::Handle own_handle_ = host::kInvalidHandle;
  LUB lub_;
};

// The current record of a LUB.
std::string current_record(const LUB& lub);

// A new file in the temporary directory holding `contents`.
std::string make_temporary_file(std::string_view contents);
std::string file_contents(const std::string& path);

// Makes a handle the process's standard input for the life of the object.
class StandardInputRedirect {
 public:
  explicit StandardInputRedirect(host::Handle handle);
  ~StandardInputRedirect();
  StandardInputRedirect(const StandardInputRedirect&) = delete;
  StandardInputRedirect& operator=(const StandardInputRedirect&) = delete;

 private:
  host::Handle saved_ = host::kInvalidHandle;
};

}  // namespace zandor::test
