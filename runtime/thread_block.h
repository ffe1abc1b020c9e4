// ThreadBlock: the state the library keeps per thread in the threaded mode
// (and once, shared by all threads, below it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"
#include "runtime/reentrancy.h"

namespace zandor {

struct LUB;

// The seed pair of RANDOM_NUMBER, s1 and s2, and its initial values.
constexpr std::size_t kRandomSeedWords = 2;
constexpr std::int32_t kInitialSeed1 = 2147483562;
constexpr std::int32_t kInitialSeed2 = 2147483398;
constexpr std::size_t kLastErrorWords = 5;

struct ThreadBlock {
  LUB* internal_units;  // head of this thread's internal-file LUB chain
  std::int32_t random_seeds[kRandomSeedWords];  // s1, s2
  std::int32_t last_error[kLastErrorWords];  // filled by reports, read by ERRSNS
  // Kept between this thread's statements by the I/O layer, which frees
  // them through the cleanups it registers: an internal-file LUB ready for
  // the next internal statement, and the compiled run-time formats.
  LUB* spare_internal_unit;
  void* format_cache;
};

// Called with a thread's block before the block is freed (the thread ended,
// or the library is unloaded).  At most kThreadCleanups are kept; adding
// the same function again does nothing.
using ThreadCleanup = void (*)(ThreadBlock& block);
constexpr int kThreadCleanups = 4;
void add_thread_cleanup(ThreadCleanup cleanup);

// The calling thread's block in the threaded mode (created on first use),
// otherwise the one shared block.  Fails with cond::kInsufficientMemory and a
// null block when a new block cannot be allocated.
ConditionCode current_thread_block(ThreadBlock** block);

// Frees the calling thread's own block, if it has one.
void release_thread_block();

// Copies words that a signal handler could see half written: copy all, then
// compare, until destination and source agree.
void copy_stable(volatile std::int32_t* destination, const volatile std::int32_t* source,
                 std::size_t words);

}  // namespace zandor
