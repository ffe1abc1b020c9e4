/*
 * Keeps the handled exception's pointers per thread, null until set, so that threads do not see
 * each other's.
 */
#include "runtime/exception_state.h"

namespace zandor {

namespace {
thread_local qelvmdd_exception_pointers* handled_exception = nullptr;
}  // namespace

qelvmdd_exception_pointers* thread_exception_pointers() { return handled_exception; }
void set_thread_exception_pointers(qelvmdd_exception_pointers* pointers) { handled_exception = pointers; }

}  // namespace zandor
