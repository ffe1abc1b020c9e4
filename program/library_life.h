// The library's life in a process: load and unload, and the exit-status word.
#pragma once

#include <atomic>
#include <cstdint>

namespace zandor::runtime {

// Load notification: initialises the library (for_rtl_init_ with no
// arguments).
void process_attach();
// Unload notification: frees the calling thread's block and the thread slot.
void process_detach();

// The exit-status word that for_rtl_finish_ returns: 0, or the condition of
// the floating-point exception that ended the program.
std::atomic<std::uint32_t>& exit_status_word();

}  // namespace zandor::runtime
