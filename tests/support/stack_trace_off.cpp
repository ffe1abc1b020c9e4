// Reports in the test programs carry no traceback unless a test asks for
// one (by clearing FOR_DISABLE_STACK_TRACE in its child): the frames of a
// test program are no part of what the other tests check.
#include <stdlib.h>

namespace {

[[maybe_unused]] const int stack_trace_off = setenv("FOR_DISABLE_STACK_TRACE", "true", 0);

}  // namespace
