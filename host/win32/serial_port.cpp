// Serial ports are not built on this host yet: every call fails with
// ERROR_CALL_NOT_IMPLEMENTED, so that the serial routines report it.
#include "host/serial_port.h"

#include <windows.h>

#include "host/win32/last_error.h"

namespace zandor::host {

// The port is set to null before the failure is recorded, so a caller that looks only at the
// pointer finds no port.
bool serial_open(std::uint32_t, SerialPort** port) {
  *port = nullptr;
  return fail_with(ERROR_CALL_NOT_IMPLEMENTED);
}
bool serial_close(SerialPort*) { return fail_with(ERROR_CALL_NOT_IMPLEMENTED); }
// There is no success flag here: the invalid handle is the whole answer, and the last error stays
// as it was.
Handle serial_handle(const SerialPort*) { return kInvalidHandle; }
bool serial_get_state(const SerialPort*, SerialSettings*) { return fail_with(ERROR_CALL_NOT_IMPLEMENTED); }
bool serial_set_state(SerialPort*, const SerialSettings&) { return fail_with(ERROR_CALL_NOT_IMPLEMENTED); }
bool serial_get_timeouts(const SerialPort*, SerialTimeouts*) { return fail_with(ERROR_CALL_NOT_IMPLEMENTED); }
bool serial_set_timeouts(SerialPort*, const SerialTimeouts&) { return fail_with(ERROR_CALL_NOT_IMPLEMENTED); }
bool serial_escape(SerialPort*, std::uint32_t) { return fail_with(ERROR_CALL_NOT_IMPLEMENTED); }
bool serial_purge(SerialPort*, std::uint32_t) { return fail_with(ERROR_CALL_NOT_IMPLEMENTED); }
// The count is stored even though the call fails, so a caller that adds it up gets 0 bytes and not
// an uninitialised value; got must not be null.
bool serial_read(SerialPort*, void*, std::size_t, std::size_t* got) {
  *got = 0;
  return fail_with(ERROR_CALL_NOT_IMPLEMENTED);
}
bool serial_write(SerialPort*, const void*, std::size_t, std::size_t* written) {
  *written = 0;
  return fail_with(ERROR_CALL_NOT_IMPLEMENTED);
}

}  // namespace zandor::host
