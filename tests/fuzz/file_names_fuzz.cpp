// Any FILE= and DEFAULTFILE= text: the name a unit would open fits its 256
// characters, a device name is one of the table's, and the keyword tables
// and full path names stay inside their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/host.h"
#include "io/units/file_names.h"
#include "io/units/lub.h"
#include "io/units/open_keywords.h"

using namespace zandor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int32_t units[] = {10, 0, 5, 6, -1, 2147483647};
  LUB lub;
  // The first byte steers several choices at once: 0x83 (131) gives index 5, unit 2147483647, and
  // also sets the compatibility bit below.
  lub.unit = units[data[0] % 6];
  if (data[0] & 0x80) lub.attr3 |= attr3::kCompatibility;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t split = text.find('\n');
  // With no newline, split is npos, so the whole text becomes the file name and the directory
  // stays empty.
  std::string file = text.substr(0, split);
  std::string directory = split == std::string::npos ? std::string() : text.substr(split + 1);

  OpenText file_text{file.data(), static_cast<std::int32_t>(file.size())};
  OpenText default_text{directory.data(), static_cast<std::int32_t>(directory.size())};
  if (data[0] & 0x40) default_text = OpenText{};
  ResolvedName resolved;
  if (resolve_file_name(lub, open_status::kUnknown, file_text, default_text, &resolved) == kSuccess) {
    // A terminator must lie inside the array, or later string reads would run past it.
    if (std::memchr(resolved.name, '\0', sizeof resolved.name) == nullptr) __builtin_trap();
    if (resolved.device != device::kFile) {
      char copy[kMaxFileName + 1];
      std::memcpy(copy, resolved.name, sizeof copy);
      bool per_operation = false;
      // Classifying the resolved name again must give the same device.
      if (classify_device(copy, &per_operation) != resolved.device) __builtin_trap();
    }
  }

  // kHighest must stay below 255, or the 8-bit code would wrap and the loop never end.
  for (std::uint8_t code = keyword::kLowest; code <= keyword::kHighest; ++code) {
    std::int32_t found = look_up_word(keyword_words(code), file.data(), static_cast<std::int32_t>(file.size()));
    if (found != 0 && keyword_words(code).empty()) __builtin_trap();
  }

  std::string name = file.substr(0, file.find('\0'));
  char path[64];
  // Ranges from 1 to 64, never zero; 131 gives 4, room for three characters and the terminator.
  std::size_t capacity = 1 + data[0] % sizeof path;
  if (host::full_path_name(name.c_str(), path, capacity) && std::strlen(path) >= capacity) __builtin_trap();
  return 0;
}
