// The library's life in a process: load, unload, and the end of the process.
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

// Ends the process with `status`.  Program termination installs the exit
// handler here (closing units first); until then the process ends at once.
using ProcessEnder = void (*)(std::uint32_t status);
void set_process_ender(ProcessEnder ender);
[[noreturn]] void end_process(std::uint32_t status);
// The same, but the process ends abnormally after the exit handler (leaving
// a dump), as a severe report does when a dump is asked for.
[[noreturn]] void abort_process(std::uint32_t status);

}  // namespace zandor::runtime
