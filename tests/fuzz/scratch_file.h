// One scratch file without a name per fuzz target, rewritten for every
// input, for targets that read records from a real file.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace zandor::fuzz {

inline host::Handle scratch_file(const char* target) {
  static host::Handle handle = [target] {
    const char* directory = host::env_get("TMPDIR");
    static int distinct;
    std::string path = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/zandor_" +
                       target + "_" + std::to_string(reinterpret_cast<std::uintptr_t>(&distinct));
    host::FileOpenRequest request;
    request.path = path.c_str();
    request.creation = host::FileCreation::kCreateAlways;
    request.delete_on_close = true;
    host::Handle opened = host::kInvalidHandle;
    if (!host::file_open(request, &opened)) __builtin_trap();
    return opened;
  }();
  return handle;
}

}  // namespace zandor::fuzz
