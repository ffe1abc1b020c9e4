/*
 * Exercises the reentrancy modes of the runtime together with what depends on them: per-thread
 * blocks, lock records and, beside these, spin locks, once-gates, unit slots and protected signal
 * sections. The mode is shared by the whole process, so tests that change it use ModeTest, which
 * sets the threaded mode again afterwards. Lock records are taken and released under the same
 * mode, because the mode decides whether a mutex is involved.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "qelvmdd/runtime.h"
#include "runtime/lock_record.h"
#include "runtime/lock_tables.h"
#include "runtime/spin_lock.h"
#include "runtime/thread_block.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

// Returns the mode in force before the call: setting kReentrancyNone from the threaded mode gives
// kReentrancyThreaded, and only the next query gives kReentrancyNone.
int32_t set_mode(int32_t mode) { return for_set_reentrancy(&mode); }

// Restores the threaded mode whatever a test did.
class ModeTest : public ::testing::Test {
 protected:
  void TearDown() override { set_mode(kReentrancyThreaded); }
};

TEST_F(ModeTest, QueryReportsWithoutChanging) {
  EXPECT_EQ(set_mode(kReentrancyQuery), kReentrancyThreaded);
  EXPECT_EQ(set_mode(kReentrancyQuery), kReentrancyThreaded);
  EXPECT_EQ(set_mode(kReentrancyNone), kReentrancyThreaded);
  EXPECT_EQ(set_mode(kReentrancyQuery), kReentrancyNone);
  EXPECT_FALSE(reentrancy_at_least(kReentrancySignals));
}

// The value is kept as given and only compared as a range, so a query after setting -4 returns -4
// and not the nearest named mode.
TEST_F(ModeTest, OutOfRangeValuesActAsNearestMode) {
  set_mode(7);
  EXPECT_TRUE(reentrancy_at_least(kReentrancyThreaded));
  set_mode(-4);
  EXPECT_FALSE(reentrancy_at_least(kReentrancySignals));
  EXPECT_EQ(set_mode(kReentrancyQuery), -4);
}

std::atomic<unsigned> sleeps_short{0}, sleeps_long{0};
void count_sleep(unsigned ms) { (ms == 0 ? sleeps_short : sleeps_long)++; }

// The second acquire comes from the thread that already holds the lock, so it can only run out of
// attempts. The counting hook stands in for the real sleeps, which keeps 3599 waits from taking
// time. The low byte of the result, 0x98, is 152.
TEST(SpinLockTest, StuckLockFailsWith152AfterEveryAttempt) {
  SpinLock lock;
  ASSERT_EQ(spin_acquire(lock), kSuccess);
  set_spin_sleep(count_sleep);
  sleeps_short = 0;
  sleeps_long = 0;
  EXPECT_EQ(spin_acquire(lock), 0xC0000098u);
  set_spin_sleep(nullptr);
  EXPECT_EQ(sleeps_long.load(), 1800u);
  EXPECT_EQ(sleeps_short.load(), 1799u);
  spin_release(lock);
  EXPECT_EQ(spin_acquire(lock), kSuccess);
}

int gate_runs = 0;
void count_gate_run() { ++gate_runs; }

// The counter can be a plain int because it is read only after both joins. The third call covers a
// gate that has already been passed.
TEST(OnceGateTest, RunsRoutineOnceAcrossThreads) {
  OnceGate gate;
  gate_runs = 0;
  std::thread a([&] { run_once(gate, count_gate_run); });
  std::thread b([&] { run_once(gate, count_gate_run); });
  a.join();
  b.join();
  run_once(gate, count_gate_run);
  EXPECT_EQ(gate_runs, 1);
}

ThreadBlock* block_of_this_thread() {
  ThreadBlock* block = nullptr;
  EXPECT_EQ(current_thread_block(&block), kSuccess);
  return block;
}

TEST_F(ModeTest, ThreadedModeGivesEachThreadItsOwnFreshBlock) {
  ThreadBlock* mine = block_of_this_thread();
  mine->random_seeds[0] = 12345;
  EXPECT_EQ(block_of_this_thread(), mine);
  std::int32_t other_seed = 0;
  ThreadBlock* other = nullptr;
  std::thread t([&] {
    other = block_of_this_thread();
    other_seed = other->random_seeds[0];
    other->random_seeds[0] = 1;
  });
  t.join();
  // Only the addresses are compared here, since the block of the ended thread must not be read any
  // more.
  EXPECT_NE(other, mine);
  EXPECT_EQ(other_seed, kInitialSeed1);
  EXPECT_EQ(mine->random_seeds[0], 12345);  // the ended thread freed only its own block
  std::thread later([&] { other_seed = block_of_this_thread()->random_seeds[1]; });
  later.join();
  EXPECT_EQ(other_seed, kInitialSeed2);
  // This thread's block outlives the test, so the changed seed is put back for whatever runs next.
  mine->random_seeds[0] = kInitialSeed1;
}

TEST_F(ModeTest, BelowThreadedAllThreadsShareOneBlock) {
  set_mode(kReentrancyNone);
  ThreadBlock* shared = block_of_this_thread();
  ThreadBlock* seen = nullptr;
  std::thread t([&] { seen = block_of_this_thread(); });
  t.join();
  EXPECT_EQ(seen, shared);
}

TEST(CopyStable, CopiesAllWords) {
  std::int32_t source[5] = {1, 2, 3, 4, 5}, destination[5] = {};
  copy_stable(destination, source, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(destination[i], source[i]);
}

// A second acquire by the holder returns the code passed in instead of blocking, and it adds no
// nesting: one release is enough to free the record.
TEST_F(ModeTest, LockRecordRefusesRecursionAndSerialisesThreads) {
  for (int32_t mode : {kReentrancyThreaded, kReentrancyNone}) {
    set_mode(mode);
    LockRecord record;
    ASSERT_EQ(lock_acquire(record, cond::kRecursiveIo), kSuccess) << mode;
    EXPECT_TRUE(lock_held_by_caller(record));
    EXPECT_EQ(lock_acquire(record, cond::kRecursiveIo), cond::kRecursiveIo);
    lock_release(record);
    EXPECT_FALSE(lock_held_by_caller(record));
    lock_reset(record);
  }
  set_mode(kReentrancyThreaded);
  LockRecord record;
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(lock_acquire(record, cond::kRecursiveIo), kSuccess);
      // Read, yield and write are kept apart so that a lock that fails to exclude would lose
      // counts: two threads that both read 5 would both write 6. Two times 2000 rounds must give
      // 4000.
      long seen = counter;
      std::this_thread::yield();
      counter = seen + 1;
      lock_release(record);
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 4000);
  lock_reset(record);
}

// The record is taken in the threaded mode and contended below it, where the other thread gets an
// error instead of waiting for a holder that does not let go until after the join.
TEST_F(ModeTest, BelowThreadedABusyRecordGives152) {
  LockRecord record;
  ASSERT_EQ(lock_acquire(record, cond::kRecursiveIo), kSuccess);
  set_mode(kReentrancyNone);
  ConditionCode seen = kSuccess;
  std::thread t([&] { seen = lock_acquire(record, cond::kRecursiveIo); });
  t.join();
  EXPECT_EQ(seen, cond::kContention);
  set_mode(kReentrancyThreaded);
  lock_release(record);  // unlocks the mutex it took in the threaded mode
  lock_reset(record);
}

// Units -5 to 99 map directly to slots 0 to 104. From 100 on the slot is (unit + 5) % 521 + 105,
// so 100 gives 210, and 621 gives 626 % 521 + 105 = 210 as well. The largest unit needs the 64-bit
// constant because adding 5 overflows 32 signed bits.
TEST(LockTables, SlotIndexes) {
  EXPECT_EQ(unit_slot_index(-5), 0u);
  EXPECT_EQ(unit_slot_index(99), 104u);
  EXPECT_EQ(unit_slot_index(100), (105u % 521u) + 105u);
  EXPECT_EQ(unit_slot_index(100), unit_slot_index(621));
  EXPECT_EQ(unit_slot_index(2147483647), (2147483652ull % 521u) + 105u);
  ASSERT_NE(unit_slots(), nullptr);
  EXPECT_EQ(unit_slots()[0].lock.owner.load(), host::kNoThread);
}

#if !defined(_WIN32)
// An interrupt raised inside a protected section is not lost: it reaches
// the program's handler when the section ends, and not before.
volatile std::sig_atomic_t interrupts_seen = 0;
void count_interrupt(int) { interrupts_seen = interrupts_seen + 1; }

// The child keeps the handler and the signal out of the test process. Its exit status tells the
// failures apart: 10 for an interrupt delivered too early, 11 for one not seen exactly once after
// the section.
TEST(SignalSections, InterruptDuringASectionArrivesAtItsEnd) {
  auto result = testing::run_in_child([] {
    std::signal(SIGINT, count_interrupt);
    SignalSaveArea saved;
    protect_signals(saved);
    std::raise(SIGINT);
    if (interrupts_seen != 0) std::_Exit(10);
    restore_signals(saved);
    if (interrupts_seen != 1) std::_Exit(11);
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_status, 0);
}
#endif

}  // namespace
}  // namespace zandor
