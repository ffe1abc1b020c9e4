// The floating-point exception settings word and the trap counters, as
// compiled code and programs reach them.
#include "host/floating_point.h"
#include "program/exit_handler.h"
#include "qelvmdd/fp_exceptions.h"
#include "runtime/fp_settings.h"

using namespace zandor;

int32_t for_get_fpe_(void) { return static_cast<int32_t>(fp_settings().load()); }

int32_t for_set_fpe_(const int32_t* settings) {
  std::uint32_t value = settings != nullptr ? static_cast<std::uint32_t>(*settings) : 0;
  std::uint32_t previous = fp_settings().exchange(value);
  host::fp_load_control(fp_control_word(value), kFpControlMask);
  return static_cast<int32_t>(previous);
}

int32_t for_enable_underflow(void) {
  // One atomic OR: a concurrent for_set_fpe_ is never half undone.
  constexpr std::uint32_t kUnderflowBits = fpe::kTrapUnderflow | fpe::kReportUnderflow | fpe::kAbruptUnderflow;
  return static_cast<int32_t>(fp_settings().fetch_or(kUnderflowBits));
}

void for_get_fpe_counts_(int32_t n, int32_t* counts) {
  if (counts == nullptr) return;
  std::atomic<std::uint32_t>* counters = fp_trap_counts();
  for (int32_t i = 0; i < n && i < kTrapKinds; ++i) counts[i] = static_cast<int32_t>(counters[i].load());
}
