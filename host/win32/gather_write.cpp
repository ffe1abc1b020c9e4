// Gathered writes on Win32: WriteFileGather needs unbuffered, page-aligned
// files, so the pieces go out one after the other through WriteFile.
#include "host/gather_write.h"

namespace zandor::host {

bool file_write_gather(Handle handle, const WritePiece* pieces, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (pieces[i].size > 0 && !file_write(handle, pieces[i].data, pieces[i].size)) return false;
  return true;
}

}  // namespace zandor::host
