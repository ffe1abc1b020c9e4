/*
 * Takes zeroed read-write pages straight from the system, reserved and committed in one call, and
 * gives them back whole.
 */
#include "host/virtual_memory.h"

#include <windows.h>

#include "host/win32/last_error.h"

namespace zandor::host {

void* virtual_allocate(std::size_t size) {
  void* block = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (block == nullptr) fail();
  return block;
}

void virtual_release(void* block, std::size_t) {
  // MEM_RELEASE requires a size of 0 and frees the entire reservation, so the caller's size goes
  // unused.
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace zandor::host
