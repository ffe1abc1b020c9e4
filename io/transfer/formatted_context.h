// FormattedContext: the state of formatted transfer on one unit.  Allocated
// when a FORMATTED file is connected and for every internal-file statement;
// its first word points back to the LUB.
#pragma once

namespace zandor {

struct LUB;

struct FormattedContext {
  LUB* lub = nullptr;
};

}  // namespace zandor
