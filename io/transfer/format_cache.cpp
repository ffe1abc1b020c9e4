#include "io/transfer/format_cache.h"

#include <atomic>
#include <cstring>
#include <new>

#include "io/transfer/format_compiler.h"
#include "io/transfer/format_reader.h"
#include "runtime/memory.h"
#include "runtime/thread_block.h"

namespace zandor {

struct CachedFormat {
  char* text = nullptr;
  std::uint32_t length = 0;
  CompiledFormat* compiled = nullptr;
  DecodedFormat decoded;
  std::uint32_t users = 0;     // statements running with this format
  std::uint32_t last_use = 0;  // the cache's clock at the last lookup that found it
};

namespace {

constexpr int kCachedFormats = 8;
// Longer texts are compiled for their statement alone: they are rarely
// written out again, and comparing them costs more.
constexpr std::uint32_t kLongestCachedText = 512;

struct FormatCache {
  CachedFormat entries[kCachedFormats];
  std::uint32_t clock = 0;
  // Set while the entries change; a statement of a signal handler that
  // interrupts this compiles its format alone.
  bool busy = false;
};

std::atomic_ref<std::uint32_t> users_of(CachedFormat& entry) { return std::atomic_ref<std::uint32_t>(entry.users); }

void free_entry(CachedFormat& entry) {
  release(entry.text);
  if (entry.compiled != nullptr) release_format(entry.compiled);
  release_decoded_format(entry.decoded);
  entry = CachedFormat();
}

void free_format_cache(ThreadBlock& block) {
  auto* cache = static_cast<FormatCache*>(block.format_cache);
  block.format_cache = nullptr;
  if (cache == nullptr) return;
  for (CachedFormat& entry : cache->entries) free_entry(entry);
  cache->~FormatCache();
  release(cache);
}

FormatCache* thread_cache() {
  ThreadBlock* block = nullptr;
  if (current_thread_block(&block) != kSuccess) return nullptr;
  if (block->format_cache == nullptr) {
    static const bool cleanup_added = (add_thread_cleanup(free_format_cache), true);
    (void)cleanup_added;
    FormatCache* cache = nullptr;
    if (allocate(1, &cache) != kSuccess) return nullptr;
    block->format_cache = new (cache) FormatCache();
  }
  return static_cast<FormatCache*>(block->format_cache);
}

// A place for a new entry: an empty one, else the least recently used that
// no statement is running with; null when every entry is in use.
CachedFormat* victim(FormatCache& cache) {
  CachedFormat* chosen = nullptr;
  for (CachedFormat& entry : cache.entries) {
    if (entry.text == nullptr) return &entry;
    if (users_of(entry).load(std::memory_order_relaxed) != 0) continue;
    if (chosen == nullptr || entry.last_use < chosen->last_use) chosen = &entry;
  }
  return chosen;
}

}  // namespace

ConditionCode cached_format(const std::uintptr_t* text_block, const CompiledFormat** format, CachedFormat** cached,
                            CompiledFormat** owned) {
  *format = nullptr;
  *cached = nullptr;
  *owned = nullptr;
  std::int32_t signed_length = static_cast<std::int32_t>(static_cast<std::uint32_t>(text_block[0]));
  std::uint32_t length = signed_length < 0 ? 0 : static_cast<std::uint32_t>(signed_length);
  const char* text = reinterpret_cast<const char*>(text_block[2]);
  if (text == nullptr) length = 0;

  FormatCache* cache = length <= kLongestCachedText ? thread_cache() : nullptr;
  if (cache != nullptr && !cache->busy) {
    cache->busy = true;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    for (CachedFormat& entry : cache->entries) {
      if (entry.text == nullptr || entry.length != length || std::memcmp(entry.text, text, length) != 0) continue;
      users_of(entry).fetch_add(1, std::memory_order_relaxed);
      entry.last_use = ++cache->clock;
      *cached = &entry;
      *format = entry.compiled;
      break;
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    cache->busy = false;
    if (*cached != nullptr) return kSuccess;
  }

  CompiledFormat* compiled = nullptr;
  std::uint32_t size = 0;
  if (ConditionCode failure = compile_format_text(text, length, &compiled, &size)) return failure;
  *format = compiled;
  if (cache == nullptr || cache->busy) {
    *owned = compiled;
    return kSuccess;
  }
  cache->busy = true;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  CachedFormat* entry = victim(*cache);
  char* copy = nullptr;
  if (entry == nullptr || allocate(length + 1, &copy) != kSuccess) {
    *owned = compiled;
  } else {
    free_entry(*entry);
    if (length != 0) std::memcpy(copy, text, length);
    entry->text = copy;
    entry->length = length;
    entry->compiled = compiled;
    // Without the decoded form the statements read the bytes: slower, the
    // same result.
    decode_format(format_bytes(compiled), size, &entry->decoded);
    entry->users = 1;
    entry->last_use = ++cache->clock;
    *cached = entry;
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  cache->busy = false;
  return kSuccess;
}

void return_format(CachedFormat* cached) {
  if (cached != nullptr) users_of(*cached).fetch_sub(1, std::memory_order_relaxed);
}

const DecodedFormat* cached_decoded_format(const CachedFormat* cached) {
  return cached != nullptr && cached->decoded.elements != nullptr ? &cached->decoded : nullptr;
}

}  // namespace zandor
