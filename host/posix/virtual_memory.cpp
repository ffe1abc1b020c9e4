/*
 * Maps private, zero-filled pages straight from the system and unmaps them again.
 */
#include "host/virtual_memory.h"

#include <sys/mman.h>

#include <cerrno>

#include "host/posix/last_error.h"

namespace zandor::host {

void* virtual_allocate(std::size_t size) {
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, not null; callers get null instead.
  if (block == MAP_FAILED) {
    fail_with_errno(errno);
    return nullptr;
  }
  return block;
}

void virtual_release(void* block, std::size_t size) {
  if (block != nullptr) munmap(block, size);
}

}  // namespace zandor::host
