// Keys typed at the console, read one at a time (_getch, _kbhit).
//
// Host choices recorded here:
// - On a terminal, standard input is switched to non-canonical mode without
//   echo (termios) for the read and switched back afterwards; a signal that
//   ends the process meanwhile (SIGINT, SIGQUIT, SIGTERM, SIGHUP) restores
//   the terminal first.
// - Extended keys arrive as escape sequences and come back as two bytes,
//   the first 0 or 0xE0 and then the key's scan code (arrows, Home, End,
//   Insert, Delete, Page Up/Down: 0xE0; F1 to F10: 0; F11, F12: 0xE0).  An
//   escape sequence the table does not know is given byte by byte.
// - A standard input that is not a terminal is read as plain bytes.
#pragma once

#include <cstddef>

namespace zandor::host {

// The next byte of the next key typed; false at the end of input or on a
// failed read (the system's error left).
bool read_key(unsigned char* byte);

// Whether a key (or the rest of one) is waiting to be read.
bool key_waiting();

}  // namespace zandor::host
