// The end of the process, for every layer: program life installs the exit
// handler here, so that a severe report or a lost lock still closes units.
#pragma once

#include <cstdint>

namespace zandor::runtime {

// Ends the process with `status`.  Program start-up installs the exit
// handler here (closing units first); until then the process ends at once.
using ProcessEnder = void (*)(std::uint32_t status);
void set_process_ender(ProcessEnder ender);
[[noreturn]] void end_process(std::uint32_t status);
// The same, but the process ends abnormally after the exit handler (leaving
// a dump), as a severe report does when a dump is asked for.
[[noreturn]] void abort_process(std::uint32_t status);

}  // namespace zandor::runtime
