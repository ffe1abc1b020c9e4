/*
 * Writes up to eight separate pieces to a descriptor in order, as if they were one buffer,
 * repeating writev after short writes until all bytes are out or an error stops it.
 */
#include "host/gather_write.h"

#include <sys/uio.h>

#include <cerrno>

#include "host/posix/last_error.h"

namespace zandor::host {

bool file_write_gather(Handle handle, const WritePiece* pieces, std::size_t count) {
  constexpr std::size_t kMostPieces = 8;
  if (count > kMostPieces) {
    fail_with_errno(EINVAL);
    return false;
  }
  iovec vectors[kMostPieces];
  std::size_t used = 0;
  // Empty pieces are dropped, so a writev result of 0 below means no progress.
  for (std::size_t i = 0; i < count; ++i)
    if (pieces[i].size > 0) vectors[used++] = {const_cast<void*>(pieces[i].data), pieces[i].size};
  iovec* next = vectors;
  while (used > 0) {
    ssize_t n = ::writev(handle, next, static_cast<int>(used));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_with_errno(errno);
      return false;
    }
    if (n == 0) {
      fail_with_errno(EIO);
      return false;
    }
    // Step past what was written: whole pieces, then into the next one.
    std::size_t written = static_cast<std::size_t>(n);
    while (used > 0 && written >= next->iov_len) {
      written -= next->iov_len;
      ++next;
      --used;
    }
    // With pieces of 4 and 6 bytes and 7 written, the second goes on at its byte 3.
    if (used > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + written;
      next->iov_len -= written;
    }
  }
  set_last_error(0);
  return true;
}

}  // namespace zandor::host
