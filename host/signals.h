// Signals the library sets aside for a while (PAUSE ignores interrupts while
// a command it runs is in charge).
#pragma once

namespace zandor::host {

using SignalHandler = void (*)(int);
enum class Signal { kInterrupt, kAbort };
// Installs "ignore" for the signal and returns the handler it replaced.
SignalHandler signal_ignore(Signal which);
void signal_restore(Signal which, SignalHandler previous);

}  // namespace zandor::host
