// The argument word and the IoStatementBlock: what compiled code passes.
#pragma once

#include <cstdint>

namespace zandor {

struct LUB;

// One word of an argument block or statement block: the pointer width of the
// target (32 bits on x86, 64 on x64).  Integers passed by value in a word use
// its low 32 bits.
using ArgWord = std::uintptr_t;

// Owned by compiled code, one per statement in progress.  Word 0 is the
// compiler's; word 1 holds the statement's LUB while it runs; word 2
// addresses the table of variable format expressions.
struct IoStatementBlock {
  ArgWord compiler_word;
  LUB* lub;
  ArgWord expression_table;
};

}  // namespace zandor
