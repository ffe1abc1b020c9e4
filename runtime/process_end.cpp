/*
 * Runs the installed ender, if there is one, and then ends the process through the host, by a
 * normal exit or an abort.
 */
#include "runtime/process_end.h"

#include <atomic>

#include "host/host.h"

namespace zandor::runtime {

namespace {
std::atomic<ProcessEnder> installed_ender{nullptr};
}  // namespace

void set_process_ender(ProcessEnder ender) { installed_ender.store(ender); }

void end_process(std::uint32_t status) {
  if (ProcessEnder ender = installed_ender.load()) ender(status);
  host::process_exit(status);
}

void abort_process(std::uint32_t status) {
  if (ProcessEnder ender = installed_ender.load()) ender(status);
  host::process_abort();
}

}  // namespace zandor::runtime
