// The host mutex: a slim reader/writer lock taken exclusively, shared by
// the files of host/win32 that lock one.
#pragma once

#include <windows.h>

namespace zandor::host {

struct Mutex {
  SRWLOCK native;
};

}  // namespace zandor::host
