#include "io/units/unit_table.h"

#include <atomic>
#include <memory>
#include <new>

#include "io/transfer/formatted_context.h"
#include "io/statement/io_statement_block.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "runtime/lock_tables.h"
#include "runtime/memory.h"
#include "runtime/thread_block.h"

namespace zandor {

namespace {

ConditionCode create_lub(std::int32_t unit, LUB** created) {
  *created = nullptr;
  LUB* lub = nullptr;
  if (ConditionCode failure = allocate(1, &lub)) return failure;
  lub = new (lub) LUB();
  lub->unit = unit;
  if (unit == kInternalFileUnit) {
    if (ConditionCode failure = attach_formatted_context(*lub)) {
      lub->~LUB();
      release(lub);
      return failure;
    }
  }
  *created = lub;
  return kSuccess;
}

void destroy_lub(LUB* lub) {
  lock_reset(lub->lock);
  lub->~LUB();
  release(lub);
}

void link_statement(LUB& lub, IoStatementBlock* statement) {
  lub.statement = statement;
  if (statement != nullptr) statement->lub = &lub;
}

void unlink_statement(LUB& lub) {
  if (lub.statement != nullptr) lub.statement->lub = nullptr;
  lub.statement = nullptr;
}

// A hashed slot held while its chain is searched or changed.
class SlotSection {
 public:
  explicit SlotSection(LockSlot& slot) : slot_(slot) {
    acquired_ = lock_acquire(slot_.lock, cond::kContention) == kSuccess;
    if (reentrancy_at_least(kReentrancySignals)) protect_signals(slot_.saved_signals);
  }
  ~SlotSection() {
    if (reentrancy_at_least(kReentrancySignals)) restore_signals(slot_.saved_signals);
    if (acquired_) lock_release(slot_.lock);
  }
  SlotSection(const SlotSection&) = delete;
  SlotSection& operator=(const SlotSection&) = delete;

 private:
  LockSlot& slot_;
  bool acquired_;
};

LockSlot& slot_of(std::int32_t unit) { return unit_slots()[unit_slot_index(unit)]; }

// The LUB of a hashed unit in its slot's chain (the slot held), or null.
LUB* find_in_chain(LockSlot& slot, std::int32_t unit, LUB** previous) {
  *previous = nullptr;
  LUB* at = slot.chain;
  while (at != nullptr && at->unit < unit) {
    *previous = at;
    at = at->chain;
  }
  return at != nullptr && at->unit == unit ? at : nullptr;
}

// The thread's internal-file chain changes only on its own thread, last in
// first out, each change ending in one pointer store: a signal handler that
// runs statements of its own between the steps of a change finds the chain
// whole and leaves it as it found it.  The fences keep the compiler from
// moving the steps across each other; nothing process-wide changes.
std::atomic_ref<LUB*> chain_head(ThreadBlock& block) { return std::atomic_ref<LUB*>(block.internal_units); }

void push_internal(ThreadBlock& block, LUB* lub) {
  lub->chain = chain_head(block).load(std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  chain_head(block).store(lub, std::memory_order_relaxed);
}

LUB* pop_internal(ThreadBlock& block) {
  LUB* head = chain_head(block).load(std::memory_order_relaxed);
  if (head == nullptr) return nullptr;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  chain_head(block).store(head->chain, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return head;
}

// The thread keeps the LUB of its last internal statement, formatted
// context and all, for the next one: an internal WRITE into a variable is
// often one value, and allocating the unit would be most of its cost.  The
// spare is taken and given back with single exchanges, so a signal handler's
// statement in between finds the thread's spare either there or gone.
std::atomic_ref<LUB*> spare(ThreadBlock& block) { return std::atomic_ref<LUB*>(block.spare_internal_unit); }

void free_internal_lub(LUB* lub) {
  release(lub->work_buffer);
  release_formatted_context(*lub);
  destroy_lub(lub);
}

void free_spare_internal_unit(ThreadBlock& block) {
  if (LUB* kept = spare(block).exchange(nullptr)) free_internal_lub(kept);
}

// The largest work buffer a spare unit keeps; a statement on a larger
// internal file frees its buffer at its end.
constexpr std::uint32_t kKeptWorkBuffer = 64 * 1024;

// A kept LUB made new again: every field as a fresh one has it, except the
// buffers it keeps for the next statement.
void renew_internal_lub(LUB& lub) {
  FormattedContext* context = lub.own_formatted_context;
  char* work = lub.work_buffer;
  std::uint32_t work_allocation = lub.work_allocation;
  if (work_allocation > kKeptWorkBuffer) {
    release(work);
    work = nullptr;
    work_allocation = 0;
  }
  static_cast<LubFields&>(lub) = kFreshLubFields;
  lub.chain = nullptr;
  lub.unit = kInternalFileUnit;
  lub.work_buffer = work;
  lub.work_allocation = work_allocation;
  static constexpr FormattedContext kFreshContext{};
  *context = kFreshContext;
  context->lub = &lub;
  lub.formatted_context = lub.own_formatted_context = context;
}

ConditionCode begin_internal(std::uint8_t operation, IoStatementBlock* statement, LUB** lub) {
  ThreadBlock* block = nullptr;
  if (ConditionCode failure = current_thread_block(&block)) return failure;
  LUB* created = spare(*block).exchange(nullptr);
  if (created == nullptr) {
    if (ConditionCode failure = create_lub(kInternalFileUnit, &created)) return failure;
  }
  push_internal(*block, created);
  created->internal_owner = block;
  created->operation = operation;
  link_statement(*created, statement);
  *lub = created;
  return kSuccess;
}

// Ends the statement of the thread's newest internal unit, which is `lub`:
// the chain is popped from the block it was pushed on.
void end_internal(LUB& lub) {
  ThreadBlock* block = lub.internal_owner;
  if (block == nullptr) return;
  LUB* head = pop_internal(*block);
  if (head == nullptr) return;
  unlink_statement(*head);
  static const bool cleanup_added = (add_thread_cleanup(free_spare_internal_unit), true);
  (void)cleanup_added;
  renew_internal_lub(*head);
  if (LUB* displaced = spare(*block).exchange(head)) free_internal_lub(displaced);
}

// Finds or creates a direct unit's LUB with the slot locked.
ConditionCode enter_direct(std::int32_t unit, LUB** lub, bool* existed) {
  LockSlot& slot = slot_of(unit);
  if (ConditionCode failure = lock_acquire(slot.lock, cond::kRecursiveIo)) return failure;
  *existed = slot.chain != nullptr;
  if (!*existed) {
    LUB* created = nullptr;
    if (ConditionCode failure = create_lub(unit, &created)) {
      lock_release(slot.lock);
      return failure;
    }
    slot.chain = created;
  }
  *lub = slot.chain;
  return kSuccess;
}

// Hashed units are never waited for inside their slot: a thread pins the
// LUB under the slot, leaves the slot, then waits for the unit's own lock.
// So a thread that holds a unit can always begin and end statements on other
// units of the same slot.
enum class Pinned { kKept, kDiscarded };

Pinned unpin(LUB& lub) {
  std::uint32_t before = lub.pins.fetch_sub(1);
  if (!(before & kLubDiscarded)) return Pinned::kKept;
  if (before == (kLubDiscarded | 1)) destroy_lub(&lub);
  return Pinned::kDiscarded;
}

constexpr unsigned kWaitForEver = ~0U;

ConditionCode take_lock(LockRecord& record, unsigned wait) {
  return wait == kWaitForEver ? lock_acquire(record, cond::kRecursiveIo)
                              : lock_acquire_within(record, cond::kRecursiveIo, wait);
}

// Takes the lock of a pinned LUB and unpins it.  kDiscarded: the LUB left the
// table while this thread waited (and may be gone); start again.
ConditionCode lock_pinned(LUB& lub, Pinned* state, unsigned wait = kWaitForEver) {
  ConditionCode taken = take_lock(lub.lock, wait);
  if (taken == kSuccess && (lub.pins.load() & kLubDiscarded)) lock_release(lub.lock);
  *state = unpin(lub);
  return *state == Pinned::kKept ? taken : kSuccess;
}

// Finds or creates a hashed unit's LUB, in order, and takes its own lock.
ConditionCode enter_hashed(std::int32_t unit, LUB** lub, bool* existed) {
  LockSlot& slot = slot_of(unit);
  for (;;) {
    LUB* found = nullptr;
    {
      SlotSection section(slot);
      LUB* previous = nullptr;
      found = find_in_chain(slot, unit, &previous);
      *existed = found != nullptr;
      if (found == nullptr) {
        if (ConditionCode failure = create_lub(unit, &found)) return failure;
        found->chain = previous != nullptr ? previous->chain : slot.chain.load();
        if (previous != nullptr) previous->chain = found;
        else slot.chain = found;
      }
      found->pins.fetch_add(1);
    }
    Pinned state;
    ConditionCode taken = lock_pinned(*found, &state);
    if (state == Pinned::kDiscarded) continue;
    if (taken) return taken;
    *lub = found;
    return kSuccess;
  }
}

// Releases a held unit's lock (direct slot or the LUB's own).
void release_unit(LUB& lub) {
  if (lub.unit <= kHighestDirectUnit) lock_release(slot_of(lub.unit).lock);
  else lock_release(lub.lock);
}

}  // namespace

ConditionCode begin_statement(std::int32_t unit, std::uint8_t operation,
                              IoStatementBlock* statement, LUB** lub) {
  *lub = nullptr;
  set_up_lock_tables();
  // Unit -5 is the internal files' own: no external statement reaches it.
  if (unit <= kInternalFileUnit) return cond::kInvalidUnit;

  LUB* found = nullptr;
  bool existed = false;
  ConditionCode failure =
      unit <= kHighestDirectUnit ? enter_direct(unit, &found, &existed) : enter_hashed(unit, &found, &existed);
  if (failure) return failure;

  link_statement(*found, statement);
  if (operation == op::kRewind) found->attr3 |= attr3::kLastWasRewind;
  else if (operation != op::kInquire && operation != op::kEof) found->attr3 &= ~attr3::kLastWasRewind;
  found->operation = operation;
  if (existed) {
    if (ConditionCode prepared = prepare_for_operation(*found, operation)) {
      end_statement(*found);
      return prepared;
    }
  }
  *lub = found;
  return kSuccess;
}

ConditionCode begin_internal_statement(std::uint8_t operation, IoStatementBlock* statement, LUB** lub) {
  *lub = nullptr;
  set_up_lock_tables();
  return begin_internal(operation, statement, lub);
}

void end_statement(LUB& lub) {
  if (lub.unit == kInternalFileUnit) {
    end_internal(lub);
    return;
  }
  // The unit's lock is held, so its LUB cannot leave the table meanwhile: a
  // hashed unit is released without entering its slot, which a thread
  // waiting for this unit holds.
  IoStatementBlock* statement = lub.statement;
  lub.statement = nullptr;
  release_unit(lub);
  if (statement != nullptr) statement->lub = nullptr;
}

bool unit_exists(std::int32_t unit) {
  if (unit <= kInternalFileUnit || unit > kHighestDirectUnit) return false;
  return slot_of(unit).chain.load() != nullptr;
}

ConditionCode discard_unit(std::int32_t unit) {
  if (unit <= kInternalFileUnit) return cond::kInvalidUnit;
  LockSlot& slot = slot_of(unit);
  if (unit <= kHighestDirectUnit) {
    ConditionCode taken = lock_acquire(slot.lock, cond::kRecursiveIo);
    if (taken != kSuccess && taken != cond::kRecursiveIo) return taken;
    LUB* lub = slot.chain;
    slot.chain = nullptr;
    if (lub != nullptr) unlink_statement(*lub);
    lock_release(slot.lock);
    if (lub != nullptr) destroy_lub(lub);
    return kSuccess;
  }
  LUB* lub = nullptr;
  {
    SlotSection section(slot);
    LUB* previous = nullptr;
    lub = find_in_chain(slot, unit, &previous);
    if (lub == nullptr) return kSuccess;
    lub->pins.fetch_add(1);
  }
  ConditionCode taken = lock_acquire(lub->lock, cond::kRecursiveIo);
  if (taken != kSuccess && taken != cond::kRecursiveIo) {
    unpin(*lub);
    return taken;
  }
  {
    SlotSection section(slot);
    LUB* previous = nullptr;
    find_in_chain(slot, unit, &previous);
    if (previous != nullptr) previous->chain = lub->chain;
    else slot.chain = lub->chain;
  }
  unlink_statement(*lub);
  // Waiters see the mark once they hold the lock; the last pin frees.
  lub->pins.fetch_or(kLubDiscarded);
  lock_release(lub->lock);
  unpin(*lub);
  return kSuccess;
}

LUB* held_by_caller(std::int32_t unit) {
  if (unit <= kInternalFileUnit) return nullptr;
  LockSlot& slot = slot_of(unit);
  if (unit <= kHighestDirectUnit) return lock_held_by_caller(slot.lock) ? slot.chain.load() : nullptr;
  SlotSection section(slot);
  LUB* previous = nullptr;
  LUB* found = find_in_chain(slot, unit, &previous);
  return found != nullptr && lock_held_by_caller(found->lock) ? found : nullptr;
}

namespace {
std::int64_t cursor_of(const LUB& lub) { return static_cast<std::int64_t>(lub.unit) - kLowestUnit; }
}  // namespace

ConditionCode next_unit(std::int64_t* cursor, std::uint8_t operation, LUB** lub) {
  return next_unit_within(cursor, operation, lub, kWaitForEver);
}

ConditionCode next_unit_within(std::int64_t* cursor, std::uint8_t operation, LUB** lub, unsigned wait) {
  *lub = nullptr;
  LockSlot* slots = unit_slots();
  for (;;) {
    LUB* candidate = nullptr;
    bool direct = false;
    std::int64_t index = *cursor + 1;
    if (*cursor >= static_cast<std::int64_t>(kDirectSlots)) {
      // The cursor names the last unit returned: go on with the units above
      // it in its chain, then with the next slot.
      auto last_unit = static_cast<std::int32_t>(*cursor + kLowestUnit);
      LockSlot& slot = slot_of(last_unit);
      SlotSection section(slot);
      for (LUB* at = slot.chain; at != nullptr && candidate == nullptr; at = at->chain)
        if (at->unit > last_unit) candidate = at;
      if (candidate != nullptr) candidate->pins.fetch_add(1);
      index = static_cast<std::int64_t>(unit_slot_index(last_unit)) + 1;
    }
    for (; candidate == nullptr && index < static_cast<std::int64_t>(kUnitSlots); ++index) {
      LockSlot& slot = slots[index];
      if (slot.chain == nullptr) continue;
      if (index < static_cast<std::int64_t>(kDirectSlots)) {
        if (ConditionCode failure = take_lock(slot.lock, wait)) {
          *cursor = index;
          return failure;
        }
        if (slot.chain != nullptr) {
          candidate = slot.chain;
          direct = true;
        } else {
          lock_release(slot.lock);
        }
      } else {
        SlotSection section(slot);
        candidate = slot.chain;
        if (candidate != nullptr) candidate->pins.fetch_add(1);
      }
    }
    if (candidate == nullptr) {
      *cursor = -1;
      return kSuccess;
    }
    std::int64_t reached = cursor_of(*candidate);
    if (!direct) {
      Pinned state;
      ConditionCode taken = lock_pinned(*candidate, &state, wait);
      if (state == Pinned::kDiscarded) continue;  // it left the table: walk on from the same place
      if (taken) {
        *cursor = reached;
        return taken;
      }
    }
    *cursor = reached;
    *lub = candidate;
    return prepare_for_operation(*candidate, operation);
  }
}

}  // namespace zandor
