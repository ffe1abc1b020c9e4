/*
 * Creates a unit's formatted context on first need, links it both ways with the LUB, and destroys
 * it again.
 */
#include "io/transfer/formatted_context.h"

#include <new>

#include "io/units/lub.h"
#include "runtime/memory.h"

namespace zandor {

ConditionCode attach_formatted_context(LUB& lub) {
  // A context already in place is kept with its state, so repeated calls are harmless.
  if (lub.formatted_context != nullptr) return kSuccess;
  FormattedContext* context = nullptr;
  if (ConditionCode failure = allocate(1, &context)) return failure;
  context = new (context) FormattedContext();
  context->lub = &lub;
  lub.formatted_context = lub.own_formatted_context = context;
  return kSuccess;
}

void release_formatted_context(LUB& lub) {
  if (lub.own_formatted_context != nullptr) {
    // Placement new built the object, so its destructor is called by hand before the memory goes.
    lub.own_formatted_context->~FormattedContext();
    release(lub.own_formatted_context);
  }
  lub.formatted_context = lub.own_formatted_context = nullptr;
}

}  // namespace zandor
