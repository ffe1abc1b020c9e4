// The console control handler that start-up registers: control-C,
// control-BREAK and the closing of the console end the program with a
// report, unless the program handles the signal itself.
#pragma once

namespace zandor {

void install_console_event_handler();

}  // namespace zandor
