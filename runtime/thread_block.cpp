#include "runtime/thread_block.h"

#include "host/host.h"
#include "runtime/memory.h"
#include "runtime/spin_lock.h"

namespace zandor {

namespace {

// Copied into each new block; below the threaded mode it is the shared block.
ThreadBlock block_template = {nullptr, {kInitialSeed1, kInitialSeed2}, {0, 0, 0, 0, 0}};
OnceGate thread_storage_gate;
bool thread_storage_ready = false;

void free_block(void* block) { release(block); }

void create_thread_storage() { thread_storage_ready = host::tls_create(free_block); }

}  // namespace

ConditionCode current_thread_block(ThreadBlock** block) {
  *block = nullptr;
  if (!reentrancy_at_least(kReentrancyThreaded)) {
    *block = &block_template;
    return kSuccess;
  }
  run_once(thread_storage_gate, create_thread_storage);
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
  host::tls_set(fresh);
  *block = fresh;
  return kSuccess;
}

void release_thread_block() {
  if (!thread_storage_ready) return;
  void* own = host::tls_get();
  host::tls_set(nullptr);
  release(own);
}

void copy_stable(volatile std::int32_t* destination, const volatile std::int32_t* source,
                 std::size_t words) {
  for (;;) {
    for (std::size_t i = 0; i < words; ++i) destination[i] = source[i];
    bool same = true;
    for (std::size_t i = 0; i < words && same; ++i) same = destination[i] == source[i];
    if (same) return;
  }
}

}  // namespace zandor
