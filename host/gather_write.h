// Gathered writes: several pieces of memory written to a file with one
// call, so that a record's framing and a caller's array go out together
// without first being copied into one buffer (WriteFileGather-like; a host
// without it writes the pieces one after the other).
#pragma once

#include <cstddef>

#include "host/files.h"

namespace zandor::host {

struct WritePiece {
  const void* data;
  std::size_t size;
};

// Writes every byte of the pieces in order, continuing partial writes.
// False with the last error set when a write fails or writes nothing.
bool file_write_gather(Handle handle, const WritePiece* pieces, std::size_t count);

}  // namespace zandor::host
