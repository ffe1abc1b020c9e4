// The library's load and unload notifications.  glibc passes the argument
// count and vector to the constructors of shared objects.
#include "host/process.h"
#include "host/posix/last_error.h"
#include "program/library_life.h"

namespace {

__attribute__((constructor)) void library_loaded(int argc, char** argv, char**) {
  zandor::host::record_process_arguments(argc, argv);
  zandor::runtime::process_attach();
}

__attribute__((destructor)) void library_unloaded() { zandor::runtime::process_detach(); }

}  // namespace
