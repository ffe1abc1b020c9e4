// The library's load and unload notifications.  In QELVMDD.DLL the system
// calls DllMain; a program linked with the library's objects (the test
// programs) has no DllMain call, so a constructor stands in for the attach
// there and a destructor for the detach.
#include <windows.h>

#include "host/win32/last_error.h"
#include "program/library_life.h"

namespace {

bool in_dll() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&in_dll), &self);
  return self != GetModuleHandleA(nullptr);
}

__attribute__((constructor)) void program_started() {
  if (!in_dll()) zandor::runtime::process_attach();
}

__attribute__((destructor)) void program_ended() {
  if (!in_dll()) zandor::runtime::process_detach();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: zandor::runtime::process_attach(); break;
    case DLL_THREAD_DETACH: zandor::host::end_thread_slot(); break;
    // At the end of the process (reserved set) the system takes the memory
    // back; an unload by FreeLibrary frees it here.
    case DLL_PROCESS_DETACH:
      if (reserved == nullptr) zandor::runtime::process_detach();
      break;
    default: break;
  }
  return TRUE;
}
