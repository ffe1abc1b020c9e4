// The directory routines: change the current directory, make and remove a
// directory.
#include "host/directories.h"
#include "portability/string_arguments.h"
#include "qelvmdd/file_routines.h"

namespace zandor {

namespace {

// The three routines differ only in the host call passed in, which gets the converted name and
// reports failure by returning false; errno is then taken from the host's error.
int32_t on_directory(const char* directory, qelvmdd_charlen length, bool (*call)(const char*)) {
  CString path;
  // A name that cannot be converted ends the routine before the host call, and errno is not set
  // here.
  if (!to_host_name(directory, length, &path)) return kPortFalse;
  if (!call(path.get())) {
    set_errno_from_host();
    return kPortFalse;
  }
  return kPortTrue;
}

}  // namespace

}  // namespace zandor

using namespace zandor;

int32_t CHANGEDIRQQ(const char* directory, qelvmdd_charlen length) {
  return on_directory(directory, length, host::set_current_directory);
}

int32_t MAKEDIRQQ(const char* directory, qelvmdd_charlen length) {
  return on_directory(directory, length, host::directory_create);
}

int32_t DELDIRQQ(const char* directory, qelvmdd_charlen length) {
  return on_directory(directory, length, host::directory_remove);
}
