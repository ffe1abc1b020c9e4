// Signals the library sets aside for a while (PAUSE ignores interrupts while
// a command it runs is in charge; the unit and file tables hold them off
// around their short sections).
#pragma once

namespace zandor::host {

using SignalHandler = void (*)(int);
enum class Signal { kInterrupt, kAbort };
// Installs "ignore" for the signal and returns the handler it replaced.
SignalHandler signal_ignore(Signal which);
void signal_restore(Signal which, SignalHandler previous);

// The interrupt and abort signals held off the calling thread during a short
// section: one that arrives meanwhile is delivered when the section ends,
// and the program's handlers (with their flags) are left as they are.
// Where threads cannot hold signals, both are ignored for the section.
struct HeldSignals {
  alignas(8) unsigned char saved[128] = {};  // the previous mask, or handlers
};
void hold_signals(HeldSignals* held);
void release_signals(const HeldSignals& held);

}  // namespace zandor::host
