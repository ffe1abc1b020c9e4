// The stack walk is not built on this host yet: a walk fails at once, and a
// context gives no registers, so that a traceback says it has none.
#include "host/stack_walk.h"

namespace zandor::host {

WalkEnd walk_stack(const void*, const void*, FrameVisitor, void*) { return WalkEnd::kFailed; }
bool read_processor_context(const void*, ProcessorContext*) { return false; }

}  // namespace zandor::host
