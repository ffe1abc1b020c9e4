// A unit set up by hand as a connection would leave it: a file opened
// through the host layer, a record buffer, the record type, carriage
// control, structure kind, file-share record and attribute bits.  The unit
// is held (a statement begun) until release() or the end of the test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "diagnostics/condition_code.h"
#include "host/host.h"
#include "io/units/lub.h"

namespace zandor::testing {

// A fresh path in the test's own temporary directory.
std::string temp_path(std::string_view name);
// The bytes of a file ("" when it cannot be read).
std::string file_contents(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);

struct UnitConfig {
  std::int32_t unit = 10;
  std::string path;            // opened for reading and writing, created empty unless `keep_contents`
  std::string name;            // the file name the unit reports (and its share key); `path` when empty
  bool keep_contents = false;  // open an existing file as it is
  std::uint8_t record_type = record_type::kStreamLf;
  std::uint8_t carriage_control = carriage_control::kList;
  StructureKind structure = StructureKind::kFormattedSequential;
  bool formatted = true;
  bool direct = false;
  bool recl_defaulted = true;
  std::uint32_t record_size = 134;  // STREAM_LF with LIST from the default RECL of 132
  std::uint32_t allocation = 8192;
  std::uint32_t attr1 = 0, attr2 = 0, attr3 = 0;  // added to the connection's own bits
};

class TestUnit {
 public:
  explicit TestUnit(const UnitConfig& config);
  ~TestUnit();
  TestUnit(const TestUnit&) = delete;
  TestUnit& operator=(const TestUnit&) = delete;

  LUB& lub() { return *lub_; }
  const std::string& path() const { return path_; }
  std::string contents() const { return file_contents(path_); }

  // Writes to another handle from now on (the fixture no longer closes its
  // own one); for units that share one console, and for failing devices.
  void use_handle(host::Handle handle);

  // Starts a record as the transfer does: at the record start, past the
  // room for the record type's prefix and the FORTRAN translation.
  void begin_record();
  // Adds bytes at the current position.
  void put(std::string_view bytes);
  // A record with these bytes, written by the formatted or unformatted
  // writer.  For FORTRAN carriage control the first byte is the control
  // character.
  ConditionCode write_formatted(std::string_view bytes);
  ConditionCode write_unformatted(std::string_view bytes);

  // Ends the statement (the LUB stays, as between statements).
  void release();
  // The library closed and discarded the unit (CLOSE): nothing is left for
  // the fixture to undo.
  void closed_by_library() {
    lub_ = nullptr;
    own_handle_ = host::kInvalidHandle;
  }
  // Takes the unit again (Begin statement with `operation`).
  ConditionCode take(std::uint8_t operation);

 private:
  LUB* lub_ = nullptr;
  std::int32_t unit_;
  std::string path_;
  host::Handle own_handle_ = host::kInvalidHandle;
};

}  // namespace zandor::testing
