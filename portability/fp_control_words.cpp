// The portability routines on the processor's floating-point control and
// status words.
#include "host/floating_point.h"
#include "qelvmdd/fp_exceptions.h"
#include "runtime/exception_state.h"

using namespace zandor;

// A null pointer makes this routine do nothing, as in the two that follow.
void SCWRQQ(uint16_t* control) {
  if (control != nullptr) *control = host::fp_x87_control();
}

// The word is passed on whole, so changing one field means reading the current word first and
// altering that.
void LCWRQQ(const uint16_t* control) {
  if (control != nullptr) host::fp_load_x87_control(*control);
}

void SSWRQQ(uint16_t* status) {
  if (status != nullptr) *status = host::fp_status_word();
}

void CLEARSTATUSFPQQ(void) { host::fp_clear_status(); }

qelvmdd_exception_pointers* GETEXCEPTIONPTRSQQ(void) { return thread_exception_pointers(); }
