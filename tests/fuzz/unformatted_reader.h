// The body of the unformatted reader fuzz targets: any bytes as a file of
// one record layout, opened and read through the exported entries with
// READ statements of item sizes the input chooses, with BACKSPACE and
// REWIND between them.  Every statement must end with an IOSTAT value;
// no crash, no hang, no allocation beyond what the file holds.
//
// Input: byte 0 options (bit 0 CONVERT='BIG_ENDIAN', bits 1-2 how items
// are read), bytes 1-8 the item sizes of the READs, the rest the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"

namespace zandor::fuzz {

enum class Reader { kVariable, kSegmented, kBlocks };

inline void read_unformatted(Reader reader, const std::uint8_t* data, std::size_t size) {
  constexpr std::int32_t kUnit = 77;
  constexpr std::size_t kHeader = 9;
  if (size < kHeader) return;
  static const std::string path = [] {
    const char* directory = host::env_get("TMPDIR");
    return std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/zandor_unformatted_" +
           std::to_string(::getpid()) + ".dat";
  }();
  {
    host::FileOpenRequest request;
    request.path = path.c_str();
    request.creation = host::FileCreation::kCreateAlways;
    host::Handle file = host::kInvalidHandle;
    if (!host::file_open(request, &file)) __builtin_trap();
    if (!host::file_write(file, data + kHeader, size - kHeader)) __builtin_trap();
    host::file_close(file);
  }
  const std::uint8_t options = data[0];
  qelvmdd::Open open(kUnit);
  open.text(QELVMDD_OPEN_FILE, path).text(QELVMDD_OPEN_FORM, "UNFORMATTED").text(QELVMDD_OPEN_STATUS, "OLD");
  if (reader == Reader::kSegmented) open.text(QELVMDD_OPEN_RECORDTYPE, "SEGMENTED");
  if (options & 1) open.text(QELVMDD_OPEN_CONVERT, "BIG_ENDIAN");
  if (reader == Reader::kBlocks) open.flags(1u << 29);
  if (open.iostat().call() != 0) return;

  std::string item(255 * 64, '\0');
  double values[64];
  for (std::size_t r = 1; r < kHeader; ++r) {
    std::size_t length = static_cast<std::size_t>(data[r]) * ((options >> 1 & 3) + 1) * 16;
    qelvmdd::Statement read = qelvmdd::Statement::read_unformatted(kUnit).iostat().end_label();
    if (options & 8) {
      read.items().contiguous(values, static_cast<std::int32_t>(data[r] % 64));
    } else {
      read.items().bytes(56, item.data(), static_cast<std::int32_t>(length));
      read.items().bytes(56, item.data(), static_cast<std::int32_t>(data[r] & 7));
    }
    std::int32_t result = read.end();
    qelvmdd_io_block ios{};
    if (result != 0 && (data[r] & 1)) for_backspace(&ios, kUnit, QELVMDD_FLAG_IOSTAT);
    if (data[r] == 0xFF) for_rewind(&ios, kUnit, QELVMDD_FLAG_IOSTAT);
  }
  qelvmdd_io_block ios{};
  const std::int8_t desc[] = {qelvmdd::type::kEndOfList, 0};
  const qelvmdd_word args[1] = {0};
  for_close(&ios, kUnit, QELVMDD_FLAG_IOSTAT, desc, args);
}

}  // namespace zandor::fuzz
