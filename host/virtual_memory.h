// Virtual memory straight from the system, for very large blocks.
//
// Host choice: Win32 commits read-write pages with VirtualAlloc and releases
// them by address alone; the POSIX form is an anonymous private mmap, and
// munmap needs the length, so callers keep the size beside the address.
#pragma once

#include <cstddef>

namespace zandor::host {

// Committed, zero-filled, read-write pages of at least `size` bytes; null
// (with the last error set) when the system has none.
void* virtual_allocate(std::size_t size);

// Releases a block that virtual_allocate gave, with the size asked for then.
void virtual_release(void* block, std::size_t size);

}  // namespace zandor::host
