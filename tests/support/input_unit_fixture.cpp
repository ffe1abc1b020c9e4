/*
 * Sets up a connected LUB by hand over a temporary file, so that the record readers can run
 * without file connection. The constructor writes the bytes, sets the record type, carriage
 * control and attribute bits, derives the sizes from them, then opens the file and points
 * `current` and `record_limit` into a new buffer. Each read calls the library's reader and copies
 * the span between those two pointers. A separate class swaps the process's standard input and
 * puts it back.
 */
#include "tests/support/input_unit_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <random>

#include "io/units/file_share.h"
#include "io/units/record_input.h"
#include "runtime/memory.h"

namespace zandor::test {

namespace {

bool is_formatted(StructureKind kind) {
  return kind == StructureKind::kTerminal || kind == StructureKind::kFormattedDirect ||
         kind == StructureKind::kFormattedSequential || kind == StructureKind::kFormattedKeyed;
}

bool is_form_binary(StructureKind kind) {
  return kind == StructureKind::kBinaryDirect || kind == StructureKind::kBinarySequential ||
         kind == StructureKind::kBinaryKeyed;
}

bool is_direct(StructureKind kind) {
  return kind == StructureKind::kFormattedDirect || kind == StructureKind::kBinaryDirect ||
         kind == StructureKind::kUnformattedDirect;
}

// Record length and size in bytes as connection derives them.
void size_records(LUB& lub, const InputUnitOptions& options) {
  // The attribute bits, record type, carriage control and organization must be set before this
  // runs, since the sizes follow from them.
  const bool formatted = lub.formatted();
  const bool binary_layout = is_form_binary(options.structure) ||
                             options.structure == StructureKind::kUnformattedBinaryCompatible;
  const bool compatible = (lub.attr2 & attr2::kCompatibility) != 0;
  const std::uint8_t type = lub.record_type;
  std::uint32_t size;
  if (options.recl == 0) {
    // Without RECL, a formatted unit with stream records and LIST carriage control, not in
    // compatibility mode, starts at 133 bytes; the carriage control step below makes it 134, while
    // record_length stays 132.
    lub.attr1 |= attr1::kReclDefaulted;
    if (binary_layout) size = 1024, lub.record_length = 65536;
    else if (formatted && compatible) size = 1024, lub.record_length = 1024;
    else if (!formatted) size = 2048, lub.record_length = 510;
    else size = 133, lub.record_length = 132;
  } else {
    lub.record_length = options.recl;
    // RECL counts units of 4 bytes when kUnformatted is set and single bytes otherwise;
    // record_length keeps the count as given. RECL 80 with unformatted variable records gives 80 *
    // 4 + 8 = 328 bytes.
    size = static_cast<std::uint32_t>(options.recl) * ((lub.attr1 & attr1::kUnformatted) ? 4 : 1);
    if (type == record_type::kVariable) size += 8;
    if (type == record_type::kSegmented) size += 4;
    // Stream records with carriage control get their extra byte in the next step instead, so it is
    // not added twice.
    if ((type == record_type::kStreamLf || type == record_type::kStreamCr) &&
        lub.carriage_control == carriage_control::kNone)
      size += 1;
  }
  if (lub.carriage_control != carriage_control::kNone && type != record_type::kFixed) size += 1;
  // Adds to the byte of the line above: a formatted sequential stream record with RECL 80 comes to
  // 80 + 1 + 5 = 86 bytes.
  if (lub.carriage_control == carriage_control::kFortran && type != record_type::kFixed) size += 5;
  if ((lub.attr1 & attr1::kDirect) && lub.organization == organization::kRelative &&
      (lub.attr1 & attr1::kRecordMarkers))
    size += 1;
  if (formatted && (lub.attr1 & attr1::kDirect) && compatible) size += 2;
  lub.record_size = size;
  // The default buffer is one block, or the record size if that is larger: 134 bytes give 8192,
  // and 10000 bytes give 10000 outside compatibility mode. An allocation set in the options is
  // used as it is.
  std::uint32_t block = compatible ? 1024 : 8192;
  lub.buffer_allocation = options.buffer_allocation != 0 ? options.buffer_allocation : std::max(block, size);
}

}  // namespace

std::string make_temporary_file(std::string_view contents) {
  static std::atomic<unsigned> serial{0};
  std::string base = std::filesystem::temp_directory_path().string();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Each attempt draws a new random number and serial, so a name that could not be created is
    // not tried again.
    std::string path = base + "/zandor_input_" + std::to_string(random()) + "_" + std::to_string(serial++);
    host::FileOpenRequest request;
    request.path = path.c_str();
    request.creation = host::FileCreation::kCreateNew;
    host::Handle handle;
    if (!host::file_open(request, &handle)) continue;
    bool written = host::file_write(handle, contents.data(), contents.size());
    host::file_close(handle);
    EXPECT_TRUE(written) << path;
    return path;
  }
  ADD_FAILURE() << "no temporary file";
  return {};
}

std::string file_contents(const std::string& path) {
  host::FileOpenRequest request;
  request.path = path.c_str();
  request.access = host::FileAccess::kRead;
  request.creation = host::FileCreation::kOpenExisting;
  host::Handle handle;
  std::string contents;
  // A file that cannot be opened gives the same empty string as an empty file.
  if (!host::file_open(request, &handle)) return contents;
  char block[4096];
  std::size_t got = 0;
  while (host::file_read(handle, block, sizeof block, &got) && got > 0) contents.append(block, got);
  host::file_close(handle);
  return contents;
}

// Copies the bytes not yet taken, so the result is empty once `current` has reached
// `record_limit`.
std::string current_record(const LUB& lub) {
  return std::string(lub.current, static_cast<std::size_t>(lub.record_limit - lub.current));
}

InputUnit::InputUnit(std::string_view contents, const InputUnitOptions& options)
    : path_(make_temporary_file(contents)) {
  const bool formatted = is_formatted(options.structure);
  lub_.unit = 10;
  lub_.structure = options.structure;
  lub_.record_type = options.record_type;
  lub_.organization = options.organization;
  lub_.device_code = device::kFile;
  lub_.carriage_control = options.carriage_control != carriage_control::kNotSet ? options.carriage_control
                          : formatted                                           ? carriage_control::kList
                                                                                : carriage_control::kNone;
  // The bits from the options are only added; they cannot clear one that the structure implies.
  lub_.attr1 = attr1::kConnected | attr1::kOnDisk | options.attr1;
  lub_.attr1 |= is_direct(options.structure) ? attr1::kDirect : attr1::kSequential;
  lub_.attr2 = options.attr2;
  lub_.attr3 = options.attr3;
  if (formatted) lub_.attr1 |= attr1::kFormatted;
  else if (is_form_binary(options.structure)) lub_.attr2 |= attr2::kFormBinary;
  else lub_.attr1 |= attr1::kUnformatted;
  // This structure is also kUnformatted, so its RECL counts 4-byte units: RECL 10 gives 40 bytes,
  // where a form-binary unit gets 10.
  if (options.structure == StructureKind::kUnformattedBinaryCompatible) lub_.attr2 |= attr2::kBinaryLayout;
  size_records(lub_, options);
  lub_.record_number = 1;

  host::FileOpenRequest request;
  request.path = path_.c_str();
  request.creation = host::FileCreation::kOpenExisting;
  EXPECT_TRUE(host::file_open(request, &own_handle_)) << path_;
  // The handle is kept twice because read_from replaces only the LUB's copy.
  lub_.handle = own_handle_;
  EXPECT_EQ(allocate(lub_.buffer_allocation, &lub_.buffer_start), kSuccess);
  lub_.current = lub_.buffer_start;
  lub_.record_limit = lub_.buffer_start + lub_.record_size;
  // The allocation has room for the terminating null, which name_length leaves out.
  EXPECT_EQ(allocate(path_.size() + 1, &lub_.file_name), kSuccess);
  std::memcpy(lub_.file_name, path_.c_str(), path_.size() + 1);
  lub_.name_length = static_cast<std::uint16_t>(path_.size());
  if (formatted) {
    EXPECT_EQ(attach_file_share(lub_), kSuccess);
  }
}

InputUnit::~InputUnit() {
  detach_file_share(lub_);
  // Closes the unit's own handle only; one passed to read_from stays with the caller. The file is
  // deleted last, since a Windows host can refuse to delete an open file.
  host::file_close(own_handle_);
  release(lub_.buffer_start);
  release(lub_.file_name);
  host::file_delete(path_.c_str());
}

ConditionCode InputUnit::read(std::string* record) {
  ConditionCode result = read_sequential_record(lub_);
  // On failure *record keeps its old value.
  if (result == kSuccess) *record = current_record(lub_);
  return result;
}

ConditionCode InputUnit::read_direct(std::int64_t number, std::string* record) {
  lub_.record_number = number;
  ConditionCode result = read_direct_record(lub_);
  if (result == kSuccess) *record = current_record(lub_);
  return result;
}

std::vector<std::string> InputUnit::read_all(ConditionCode* ended) {
  std::vector<std::string> records;
  std::string record;
  // A bound keeps a reader that never ends from hanging the test.
  for (int count = 0; count < 1000000; ++count) {
    *ended = read(&record);
    // The code that stops the loop goes to the caller through *ended, along with the records read
    // before it.
    if (*ended != kSuccess) return records;
    records.push_back(record);
    // The transfer takes the whole record and counts it.
    lub_.current = lub_.record_limit;
    ++lub_.record_number;
  }
  // Here *ended still holds kSuccess, so the added failure is what marks the test as failed.
  ADD_FAILURE() << "the file never ended";
  return records;
}

StandardInputRedirect::StandardInputRedirect(host::Handle handle) {
  host::Handle input = host::standard_handle(host::StandardHandle::kInput);
  // A duplicate gives this object a handle of its own to restore and then close.
  EXPECT_TRUE(host::handle_duplicate(input, &saved_));
  EXPECT_TRUE(host::set_standard_handle(host::StandardHandle::kInput, handle));
}

StandardInputRedirect::~StandardInputRedirect() {
  if (saved_ == host::kInvalidHandle) return;
  host::set_standard_handle(host::StandardHandle::kInput, saved_);
  host::file_close(saved_);
}

}  // namespace zandor::test
