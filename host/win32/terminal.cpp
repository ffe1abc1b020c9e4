// Keys typed at the console: the C run-time's _getch and _kbhit, which give
// extended keys as 0 or 0xE0 followed by the scan code.
#include "host/terminal.h"

#include <conio.h>

#include "host/win32/last_error.h"

namespace zandor::host {

bool read_key(unsigned char* byte) {
  *byte = static_cast<unsigned char>(_getch());
  return succeed();
}

bool key_waiting() { return _kbhit() != 0; }

}  // namespace zandor::host
