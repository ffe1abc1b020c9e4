/*
 * Hands each thread its own ThreadBlock in the threaded mode and one shared block below it. The
 * first threaded call creates the thread-local slot through a once gate; a thread's first call
 * then allocates a block and stores it there. free_block runs the registered cleanups and frees
 * the block, both for the slot and for release_thread_block.
 */
#include "runtime/thread_block.h"

#include <atomic>

#include "host/host.h"
#include "runtime/memory.h"
#include "runtime/spin_lock.h"

namespace zandor {

namespace {

// Copied into each new block; below the threaded mode it is the shared block.
ThreadBlock block_template = {nullptr, {kInitialSeed1, kInitialSeed2}, {0, 0, 0, 0, 0}, nullptr, nullptr};
OnceGate thread_storage_gate;
bool thread_storage_ready = false;
std::atomic<ThreadCleanup> cleanups[kThreadCleanups];

void free_block(void* own) {
  if (own == nullptr) return;
  auto* block = static_cast<ThreadBlock*>(own);
  for (std::atomic<ThreadCleanup>& cleanup : cleanups)
    if (ThreadCleanup run = cleanup.load()) run(*block);
  release(block);
}

void create_thread_storage() { thread_storage_ready = host::tls_create(free_block); }

}  // namespace

ConditionCode current_thread_block(ThreadBlock** block) {
  *block = nullptr;
  if (!reentrancy_at_least(kReentrancyThreaded)) {
    *block = &block_template;
    return kSuccess;
  }
  run_once(thread_storage_gate, create_thread_storage);
  // Without thread-local storage the threads share the template block rather than fail.
  if (!thread_storage_ready) {
    *block = &block_template;
    return kSuccess;
  }
  if (auto* own = static_cast<ThreadBlock*>(host::tls_get())) {
    *block = own;
    return kSuccess;
  }
  ThreadBlock* fresh = nullptr;
  if (ConditionCode failure = allocate(1, &fresh)) return failure;
  *fresh = block_template;
  // What the shared block keeps for its statements is not this thread's.
  fresh->internal_units = nullptr;
  fresh->spare_internal_unit = nullptr;
  fresh->format_cache = nullptr;
  host::tls_set(fresh);
  *block = fresh;
  return kSuccess;
}

void release_thread_block() {
  if (!thread_storage_ready) return;
  void* own = host::tls_get();
  // Cleared first, so that a cleanup asking for the current block cannot be handed the one being
  // freed.
  host::tls_set(nullptr);
  free_block(own);
}

void add_thread_cleanup(ThreadCleanup cleanup) {
  for (std::atomic<ThreadCleanup>& slot : cleanups) {
    ThreadCleanup expected = nullptr;
    // After a failed exchange `expected` holds the slot's function, so a match means it is already
    // registered.
    if (slot.compare_exchange_strong(expected, cleanup) || expected == cleanup) return;
  }
}

void copy_stable(volatile std::int32_t* destination, const volatile std::int32_t* source,
                 std::size_t words) {
  for (;;) {
    for (std::size_t i = 0; i < words; ++i) destination[i] = source[i];
    bool same = true;
    // Volatile forces a second read of the source, so a word that changed since the copy starts
    // another round.
    for (std::size_t i = 0; i < words && same; ++i) same = destination[i] == source[i];
    if (same) return;
  }
}

}  // namespace zandor
