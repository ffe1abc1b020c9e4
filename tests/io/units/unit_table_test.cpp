/*
 * Checks how statements take and release units, and how units with the same file name share a
 * record. A statement begins by getting its unit's LUB locked and must end to release it; the LUB
 * then stays in the table until it is discarded. Low unit numbers have a slot each, higher ones
 * are hashed into shared slots and chained in ascending order, and internal files hang on a chain
 * of the calling thread. Tests on real contention use a second thread, and those on signal
 * handlers a child process, because handlers belong to the whole process.
 */
#include <gtest/gtest.h>
#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "io/transfer/formatted_context.h"
#include "io/statement/io_statement_block.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/runtime.h"
#include "qelvmdd/statement_builder.hpp"
#include "runtime/lock_tables.h"
#include "runtime/thread_block.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

// The entry point takes the mode by address, so the parameter serves as the variable.
int32_t set_mode(int32_t mode) { return for_set_reentrancy(&mode); }

// Every test leaves the table as it found it: the units it named are
// discarded at the end.
class UnitTableTest : public ::testing::Test {
 protected:
  // Begins a statement and leaves the unit held; the test must end it or discard the unit. The
  // check does not stop the test, so the result may be null after a failure.
  LUB* begin(std::int32_t unit, std::uint8_t operation = op::kInquire,
             IoStatementBlock* statement = nullptr) {
    LUB* lub = nullptr;
    ConditionCode begun = unit == kInternalFileUnit ? begin_internal_statement(operation, statement, &lub)
                                                    : begin_statement(unit, operation, statement, &lub);
    EXPECT_EQ(begun, kSuccess) << unit;
    // A unit begun several times is listed several times. TearDown therefore relies on
    // discard_unit giving kSuccess for a unit that is already gone. Internal files have no slot in
    // the table and are not listed.
    if (unit != kInternalFileUnit) used_.push_back(unit);
    return lub;
  }
  // Begin and end: leaves a not-connected LUB in the table, as INQUIRE does.
  // The calling thread's held LUB of a unit (the newest one for unit -5).
  static LUB* held(std::int32_t unit) {
    // Internal files have no unit of their own to search for, so the head of this thread's chain
    // is taken. That is the innermost statement, the one that must end first.
    if (unit == kInternalFileUnit) {
      ThreadBlock* block = nullptr;
      current_thread_block(&block);
      return block->internal_units;
    }
    // A direct slot belongs to one unit, so its chain is that LUB or null. A hashed slot must be
    // searched, since units such as 100 and 621 share one.
    if (unit <= kHighestDirectUnit) return unit_slots()[unit_slot_index(unit)].chain;
    for (LUB* at = unit_slots()[unit_slot_index(unit)].chain; at != nullptr; at = at->chain)
      if (at->unit == unit) return at;
    return nullptr;
  }
  // The unit must be in the table, because the result of held is dereferenced unchecked. For
  // internal files it must run on the thread that began the statement.
  static void end_unit(std::int32_t unit) { end_statement(*held(unit)); }
  // The pointer returned stays usable after the statement ends, until the unit is discarded.
  LUB* touch(std::int32_t unit) {
    LUB* lub = begin(unit);
    end_unit(unit);
    return lub;
  }
  void TearDown() override {
    // The mode is global to the library. A test that changed it and stopped early would otherwise
    // pass it on to the next one.
    set_mode(kReentrancyThreaded);
    for (std::int32_t unit : used_) EXPECT_EQ(discard_unit(unit), kSuccess);
  }
  std::vector<std::int32_t> used_;
};

TEST_F(UnitTableTest, UnitMinusFiveAndBelowIsInvalid) {
  // The last value is the smallest 32-bit integer, written as a difference because 2147483648 does
  // not fit an int.
  for (std::int32_t unit : {kInternalFileUnit, -6, -2147483647 - 1}) {
    // Starting from a non-null value shows that the refused call itself clears the pointer.
    LUB* lub = reinterpret_cast<LUB*>(1);
    IoStatementBlock statement{};
    EXPECT_EQ(begin_statement(unit, op::kWrite, &statement, &lub), 0xC0000020u) << unit;
    EXPECT_EQ(lub, nullptr);
    EXPECT_EQ(statement.lub, nullptr);
  }
}

TEST_F(UnitTableTest, StatementBlockIsLinkedForTheStatement) {
  IoStatementBlock statement{};
  LUB* lub = begin(10, op::kWrite, &statement);
  ASSERT_NE(lub, nullptr);
  EXPECT_EQ(statement.lub, lub);
  EXPECT_EQ(lub->statement, &statement);
  EXPECT_EQ(lub->unit, 10);
  EXPECT_EQ(lub->operation, op::kWrite);
  end_unit(10);
  // The end of the statement clears the link on both sides, so neither block can reach the other
  // once the statement block goes out of scope.
  EXPECT_EQ(statement.lub, nullptr);
  EXPECT_EQ(lub->statement, nullptr);
  EXPECT_EQ(touch(10), lub) << "the LUB stays in the table";
}

TEST_F(UnitTableTest, RecursiveIoOnAHeldUnitGives40) {
  // One unit with a direct slot and one with a hashed slot, because the two kinds are locked by
  // different paths.
  for (std::int32_t unit : {10, 150}) {
    begin(unit, op::kWrite);
    LUB* again = nullptr;
    // The low part of the code, 0x28, is the 40 of the test's name. Waiting instead would block
    // this thread on itself.
    EXPECT_EQ(begin_statement(unit, op::kWrite, nullptr, &again), 0xC0000028u) << unit;
    EXPECT_EQ(again, nullptr);
    // Other units and internal files work while the unit is held.
    begin(unit + 1, op::kWrite);
    end_unit(unit + 1);
    LUB* internal = begin(kInternalFileUnit, op::kWrite);
    EXPECT_NE(internal, nullptr);
    end_unit(kInternalFileUnit);
    end_unit(unit);
    // The refused attempt must not have left the lock counted twice. The unit can be taken again
    // after a single end.
    touch(unit);
  }
}

TEST_F(UnitTableTest, InternalFilesNestOnTheThreadChainAndLeaveInReverse) {
  ThreadBlock* block = nullptr;
  ASSERT_EQ(current_thread_block(&block), kSuccess);
  IoStatementBlock outer_statement{}, inner_statement{};
  LUB* outer = begin(kInternalFileUnit, op::kWrite, &outer_statement);
  ASSERT_NE(outer->formatted_context, nullptr);
  // An internal-file LUB comes with its own formatted context, and the two point at each other.
  EXPECT_EQ(outer->formatted_context->lub, outer);
  EXPECT_EQ(outer->own_formatted_context, outer->formatted_context);
  LUB* inner = begin(kInternalFileUnit, op::kWrite, &inner_statement);
  EXPECT_NE(inner, outer);
  // A new internal statement goes to the head of the chain with the outer one behind it. This is
  // what lets end_unit find the inner one first.
  EXPECT_EQ(block->internal_units, inner);
  EXPECT_EQ(inner->chain, outer);
  end_unit(kInternalFileUnit);
  EXPECT_EQ(inner_statement.lub, nullptr);
  EXPECT_EQ(outer_statement.lub, outer);
  EXPECT_EQ(block->internal_units, outer);
  end_unit(kInternalFileUnit);
  EXPECT_EQ(outer_statement.lub, nullptr);
  EXPECT_EQ(block->internal_units, nullptr);
}

TEST_F(UnitTableTest, InternalFileChainsArePerThread) {
  LUB* mine = begin(kInternalFileUnit, op::kWrite);
  // The non-null start shows that a null seen afterwards was stored by the other thread.
  LUB* theirs_head_seen = reinterpret_cast<LUB*>(1);
  std::thread other([&] {
    LUB* theirs = nullptr;
    ASSERT_EQ(begin_internal_statement(op::kWrite, nullptr, &theirs), kSuccess);
    ThreadBlock* block = nullptr;
    ASSERT_EQ(current_thread_block(&block), kSuccess);
    theirs_head_seen = theirs->chain;
    // Must run in this thread, as held looks at the chain of the caller.
    end_unit(kInternalFileUnit);
  });
  other.join();
  EXPECT_EQ(theirs_head_seen, nullptr) << "another thread's chain does not hold this thread's LUB";
  end_unit(kInternalFileUnit);
  (void)mine;
}

TEST_F(UnitTableTest, HashedUnitsShareASlotInAscendingOrder) {
  // 100 and 621 differ by 521, and numbers that far apart fall into the same hashed slot.
  const std::size_t slot = unit_slot_index(100);
  ASSERT_EQ(slot, 210u);
  ASSERT_EQ(unit_slot_index(621), slot);
  // The higher unit is entered first, so the ascending chain checked below cannot come from the
  // order of arrival.
  LUB* high = touch(621);
  LUB* low = touch(100);
  LockSlot& record = unit_slots()[slot];
  ASSERT_EQ(record.chain, low);
  EXPECT_EQ(low->chain, high);
  EXPECT_EQ(high->chain, nullptr);
  // Each unit has its own lock: holding 100 does not block 621.
  begin(100, op::kWrite);
  std::thread other([&] {
    LUB* lub = nullptr;
    EXPECT_EQ(begin_statement(621, op::kWrite, nullptr, &lub), kSuccess);
    EXPECT_EQ(lub, high);
    end_statement(*lub);
  });
  other.join();
  end_unit(100);
  // Discarding one leaves the other.
  EXPECT_EQ(discard_unit(100), kSuccess);
  EXPECT_EQ(record.chain, high);
  EXPECT_EQ(touch(621), high);
  EXPECT_NE(touch(100), nullptr);
}

// A thread waiting for a held hashed unit does not hold its slot, so the
// holder can still run statements on another unit of that slot.
TEST_F(UnitTableTest, WaitingForAHashedUnitDoesNotBlockItsSlot) {
  touch(621);
  LUB* held_lub = begin(100, op::kWrite);
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    LUB* lub = nullptr;
    EXPECT_EQ(begin_statement(100, op::kWrite, nullptr, &lub), kSuccess);
    got = true;
    end_statement(*lub);
  });
  // Gives the waiter time to reach the held unit. Until the holder ends its statement, got must
  // stay false however long this takes.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(got);
  LUB* other = begin(621, op::kWrite);  // same slot: must not wait for the waiter
  end_statement(*other);
  end_statement(*held_lub);
  waiter.join();
  EXPECT_TRUE(got);
}

// CLOSE discards a unit while another thread waits for it: the waiter gets a
// fresh, unconnected LUB instead of the freed one.
TEST_F(UnitTableTest, DiscardWhileAnotherThreadWaitsGivesItAFreshLub) {
  // Once discard_unit has run, this pointer refers to a freed LUB and must not be used.
  LUB* closing = begin(150, op::kClose);
  closing->attr1 = attr1::kConnected;
  std::atomic<bool> started{false};
  // Starts at 1 so that the 0 expected at the end must have been stored by the waiter. The
  // connected bit set on the old LUB would show up here if the waiter were given that one.
  std::uint32_t seen_attributes = 1;
  std::thread waiter([&] {
    started = true;
    LUB* lub = nullptr;
    ASSERT_EQ(begin_statement(150, op::kWrite, nullptr, &lub), kSuccess);
    seen_attributes = lub->attr1;
    end_statement(*lub);
  });
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(discard_unit(150), kSuccess);
  waiter.join();
  EXPECT_EQ(seen_attributes, 0u);
}

TEST_F(UnitTableTest, LargestUnitNumberHasAHashedSlot) {
  const std::int32_t largest = 2147483647;
  const std::size_t slot = unit_slot_index(largest);
  // The index must fall in the hashed part of the table, from kDirectSlots up to but not including
  // kUnitSlots, even for the largest number.
  EXPECT_GE(slot, kDirectSlots);
  EXPECT_LT(slot, kUnitSlots);
  LUB* lub = touch(largest);
  ASSERT_NE(lub, nullptr);
  EXPECT_EQ(lub->unit, largest);
}

TEST_F(UnitTableTest, InquireOfANeverOpenedUnitLeavesAnUnconnectedLub) {
  LUB* lub = touch(77);
  // Direct slots are offset by 5, so unit 77 lies in slot 82.
  EXPECT_EQ(unit_slots()[82].chain, lub);
  EXPECT_EQ(lub->attr1 & attr1::kConnected, 0u);
  EXPECT_EQ(discard_unit(77), kSuccess);
  EXPECT_EQ(unit_slots()[82].chain, nullptr);
  used_.clear();
}

TEST_F(UnitTableTest, DiscardOfAHeldUnitIsAllowed) {
  begin(12, op::kClose);
  // The discard takes the place of end_statement, so the unit must not be ended afterwards.
  EXPECT_EQ(discard_unit(12), kSuccess);
  // Unit 12 has slot 12 + 5 = 17.
  EXPECT_EQ(unit_slots()[17].chain, nullptr);
  begin(300, op::kClose);
  EXPECT_EQ(discard_unit(300), kSuccess);
  used_.clear();
  // The units are free again.
  touch(12);
  touch(300);
}

TEST_F(UnitTableTest, NextUnitWalksTheMixedTableInSlotOrder) {
  const std::int32_t units[] = {2147483647, 621, 3, 100, -1, 77, 4000};
  for (std::int32_t unit : units) touch(unit);
  std::vector<std::int32_t> expected(std::begin(units), std::end(units));
  // Sorts by slot first and by unit within a slot. Here the tie occurs between 100 and 621, which
  // share slot 210.
  std::sort(expected.begin(), expected.end(), [](std::int32_t a, std::int32_t b) {
    std::size_t sa = unit_slot_index(a), sb = unit_slot_index(b);
    return sa != sb ? sa < sb : a < b;
  });
  std::vector<std::int32_t> seen;
  // -1 starts a walk, and next_unit sets it back to -1 when it has gone through the table.
  std::int64_t cursor = -1;
  // The bound keeps a cursor that fails to advance from looping without end.
  for (int guard = 0; guard < 100; ++guard) {
    LUB* lub = nullptr;
    ASSERT_EQ(next_unit(&cursor, op::kClose, &lub), kSuccess);
    if (lub == nullptr) break;
    seen.push_back(lub->unit);
    // next_unit hands over each unit with a statement begun on it, so it must be ended before the
    // walk goes on.
    end_statement(*lub);
  }
  EXPECT_EQ(cursor, -1);
  // Other tests' units may exist too; ours come in slot order.
  std::vector<std::int32_t> ours;
  for (std::int32_t unit : seen)
    if (std::find(std::begin(units), std::end(units), unit) != std::end(units)) ours.push_back(unit);
  EXPECT_EQ(ours, expected);
}

TEST_F(UnitTableTest, NextUnitReportsAHeldUnitAndCanGoOnPastIt) {
  touch(5);
  begin(8, op::kWrite);  // held by this thread: the walk meets recursion
  touch(20);
  std::vector<std::int32_t> seen;
  std::vector<ConditionCode> failures;
  std::int64_t cursor = -1;
  for (int guard = 0; guard < 100; ++guard) {
    LUB* lub = nullptr;
    ConditionCode result = next_unit(&cursor, op::kClose, &lub);
    // A failure does not end the walk. The cursor has already moved past the unit, so calling
    // again goes on with the next one.
    if (result != kSuccess) {
      failures.push_back(result);
      continue;
    }
    if (lub == nullptr) break;
    seen.push_back(lub->unit);
    end_statement(*lub);
  }
  // Exactly one failure is expected. A cursor stuck on unit 8 would report it again on each turn
  // until the bound.
  EXPECT_EQ(failures, std::vector<ConditionCode>{cond::kRecursiveIo});
  EXPECT_NE(std::find(seen.begin(), seen.end(), 5), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 20), seen.end());
  EXPECT_EQ(std::find(seen.begin(), seen.end(), 8), seen.end());
  end_unit(8);
}

// The walk at the end of the process waits a bounded time for a unit that
// another thread holds, then goes on past it.
TEST_F(UnitTableTest, TimedWalkGoesOnPastAUnitAnotherThreadHolds) {
  touch(5);
  touch(150);
  touch(20);
  // Hands control back and forth: 1 means that the holder has the unit, 2 that it may let go.
  std::atomic<int> stage{0};
  std::thread holder([&] {
    LUB* lub = nullptr;
    ASSERT_EQ(begin_statement(150, op::kRead, nullptr, &lub), kSuccess);
    stage = 1;
    while (stage.load() != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    end_statement(*lub);
  });
  while (stage.load() != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<std::int32_t> seen;
  std::vector<ConditionCode> failures;
  std::int64_t cursor = -1;
  for (int guard = 0; guard < 100; ++guard) {
    LUB* lub = nullptr;
    // The last argument limits the wait. Without a limit the walk would hang, because the holder
    // releases unit 150 after the walk is over.
    ConditionCode result = next_unit_within(&cursor, op::kClose, &lub, 20);
    if (result != kSuccess) {
      failures.push_back(result);
      continue;
    }
    if (lub == nullptr) break;
    seen.push_back(lub->unit);
    end_statement(*lub);
  }
  stage = 2;
  holder.join();
  // A unit held by another thread gives contention, while one held by the walking thread gives
  // recursion, as in the test before.
  EXPECT_EQ(failures, std::vector<ConditionCode>{cond::kContention});
  EXPECT_NE(std::find(seen.begin(), seen.end(), 5), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 20), seen.end());
  EXPECT_EQ(std::find(seen.begin(), seen.end(), 150), seen.end());
}

// Internal-file statements on several threads leave the program's own
// signal handlers as they were.
TEST(InternalFileChain, ConcurrentStatementsKeepTheProgramsSignalHandlers) {
  // Handlers belong to the whole process, so the test runs in a child, and each check that fails
  // there has its own exit status.
  testing::ChildResult child = testing::run_in_child([] {
    // Static, so that the handler needs no capture and can be converted to a plain function
    // pointer.
    static std::atomic<int> interrupts{0};
    void (*mine)(int) = [](int) { interrupts.fetch_add(1); };
    std::signal(SIGINT, mine);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([t] {
        char text[12];
        for (std::int32_t i = 0; i < 2000; ++i) {
          // Differs for each thread and step, for example 4 * 5 + 2 = 22 for thread 2 at step 5,
          // so text written by another thread would be noticed.
          std::int32_t value = i * 4 + t;
          qelvmdd::Statement::write_internal_fmt(text, 12, "(I12)").item(value).end();
          // The buffer has no terminator, hence the explicit length. stoi skips the blanks that
          // I12 puts before the number.
          if (std::stoi(std::string(text, 12)) != value) std::_Exit(3);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    // signal returns the handler that was installed until now, which must still be the program's
    // own.
    if (std::signal(SIGINT, mine) != mine) std::_Exit(4);
    raise(SIGINT);
    // raise returns after the handler has run, so the count can be read at once.
    if (interrupts.load() != 1) std::_Exit(5);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 0) << "3: wrong text, 4: the handler is gone, 5: it did not run";
}

TEST_F(UnitTableTest, BelowThreadedModeABusyUnitGives152) {
  for (std::int32_t unit : {14, 514}) {
    // Puts the LUB in the table first, so that the other thread meets an existing unit that is
    // busy.
    touch(unit);
    set_mode(kReentrancyNone);
    begin(unit, op::kWrite);
    ConditionCode seen = kSuccess;
    std::thread other([&] {
      LUB* lub = nullptr;
      // Must return at once. This thread holds the unit until after the join, so waiting here
      // would never end.
      seen = begin_statement(unit, op::kWrite, nullptr, &lub);
    });
    other.join();
    // The low part, 0x98, is 152.
    EXPECT_EQ(seen, 0xC0000098u) << unit;
    end_unit(unit);
    set_mode(kReentrancyThreaded);
  }
}

TEST_F(UnitTableTest, RewindBitFollowsTheOperations) {
  LUB* lub = begin(30, op::kRewind);
  end_unit(30);
  EXPECT_NE(lub->attr3 & attr3::kLastWasRewind, 0u);
  begin(30, op::kInquire);
  end_unit(30);
  // INQUIRE does not move the file, so it keeps the bit that REWIND set; the WRITE below clears
  // it.
  EXPECT_NE(lub->attr3 & attr3::kLastWasRewind, 0u);
  begin(30, op::kWrite);
  end_unit(30);
  EXPECT_EQ(lub->attr3 & attr3::kLastWasRewind, 0u);
}

TEST_F(UnitTableTest, ConsoleUnitTakesTheHandleEachOperationNeeds) {
  LUB* lub = touch(40);
  lub->attr3 |= attr3::kConsolePerOperation;
  // A value that neither console handle is expected to have, so the first case has to replace it.
  lub->handle = 99;
  struct Case {
    std::uint8_t operation;
    host::Handle handle;
    std::int32_t device;
  };
  const host::Handle input = host::standard_handle(host::StandardHandle::kInput);
  const host::Handle output = host::standard_handle(host::StandardHandle::kOutput);
  // The cases alternate between output and input, so each one must switch the handle and cannot
  // pass on the binding left by the one before.
  const Case cases[] = {{op::kWrite, output, device::kConsoleOutput},
                        {op::kRead, input, device::kConsoleInput},
                        {op::kSequentialFormattedWrite, output, device::kConsoleOutput},
                        {op::kInquire, input, device::kConsoleInput},
                        {op::kStop, output, device::kConsoleOutput}};
  for (const Case& c : cases) {
    begin(40, c.operation);
    end_unit(40);
    EXPECT_EQ(lub->handle, c.handle) << int(c.operation);
    EXPECT_EQ(lub->device_code, c.device) << int(c.operation);
  }
  begin(40, op::kClose);
  end_unit(40);
  // The last case was STOP, which bound the output handle, and CLOSE keeps that.
  EXPECT_EQ(lub->handle, output) << "CLOSE leaves the binding";
  begin(40, op::kOpen);
  end_unit(40);
  // OPEN ends the binding by operation; the unit no longer switches handles by itself.
  EXPECT_EQ(lub->attr3 & attr3::kConsolePerOperation, 0u);
}

TEST(OperationCodes, InvalidCodesAreExactlyTheUnassignedOnes) {
  // Goes two codes past 38, the last one assigned, to check that codes beyond the end are answered
  // as invalid too.
  for (unsigned code = 0; code <= 40; ++code) {
    bool invalid = code == 0 || code == 5 || (code >= 11 && code <= 18) || code > 38;
    EXPECT_EQ(operation_rule(static_cast<std::uint8_t>(code)).held == HeldRecordAction::kInvalid,
              invalid)
        << code;
  }
  EXPECT_EQ(operation_rule(op::kSequentialFormattedWrite).held, HeldRecordAction::kWriteIfOther);
  EXPECT_EQ(operation_rule(op::kInquire).held, HeldRecordAction::kLeave);
  EXPECT_EQ(operation_rule(op::kRead).held, HeldRecordAction::kWrite);
}

// Several threads run statements on their own units and on shared ones; a
// shared unit must never have two statements inside at once.
TEST(UnitTableConcurrency, StatementsOnOneUnitAreSerialisedOthersRunInParallel) {
  constexpr int kThreads = 6;
  const std::int32_t shared_units[] = {7, 150, 671};  // 150 and 671 share a hashed slot
  std::atomic<int> inside[3] = {};
  std::atomic<bool> overlap{false}, failed{false};
  std::atomic<long> statements{0};
  std::atomic<int> own_inside_together{0};
  std::atomic<int> own_inside{0};
  const auto stop_at = std::chrono::steady_clock::now() + std::chrono::seconds(2);

  auto worker = [&](int id) {
    // One unit with a direct slot and one with a hashed slot for each thread. The ranges 60 to 65
    // and 1000 to 1005 do not meet the shared units.
    const std::int32_t own_units[] = {60 + id, 1000 + id};
    long round = 0;
    while (std::chrono::steady_clock::now() < stop_at) {
      ++round;
      int which = static_cast<int>(round % 3);
      std::int32_t unit = shared_units[which];
      LUB* lub = nullptr;
      if (begin_statement(unit, op::kWrite, nullptr, &lub) != kSuccess) {
        failed = true;
        return;
      }
      // fetch_add returns the count before the addition, so anything but 0 means that another
      // thread is inside the same unit. The yield that follows makes such an overlap more likely
      // to show.
      if (inside[which].fetch_add(1) != 0) overlap = true;
      std::this_thread::yield();
      inside[which].fetch_sub(1);
      end_statement(*lub);

      std::int32_t own = own_units[round % 2];
      if (begin_statement(own, op::kWrite, nullptr, &lub) != kSuccess) {
        failed = true;
        return;
      }
      // Here a count above 0 is wanted: it shows two threads inside statements on different units
      // at the same moment.
      if (own_inside.fetch_add(1) > 0) own_inside_together = 1;
      std::this_thread::yield();
      own_inside.fetch_sub(1);
      end_statement(*lub);
      statements += 2;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker, i);
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(failed);
  EXPECT_FALSE(overlap);
  EXPECT_GT(statements.load(), 1000);
  // Statements on different units did run at the same time at least once.
  EXPECT_EQ(own_inside_together.load(), 1);
  // There is no fixture to clean up here, so the test discards the units it made.
  for (std::int32_t unit : shared_units) EXPECT_EQ(discard_unit(unit), kSuccess);
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(discard_unit(60 + i), kSuccess);
    EXPECT_EQ(discard_unit(1000 + i), kSuccess);
  }
}

TEST(FileShareTable, UnitsOnOneNameShareOneRecord) {
  char name_a[] = "/tmp/shared-name";
  char name_b[] = "/tmp/other-name";
  LUB first, second, third;
  first.file_name = name_a;
  second.file_name = name_a;
  third.file_name = name_b;
  ASSERT_EQ(attach_file_share(first), kSuccess);
  ASSERT_EQ(attach_file_share(second), kSuccess);
  ASSERT_EQ(attach_file_share(third), kSuccess);
  EXPECT_EQ(first.file_share, second.file_share);
  EXPECT_NE(first.file_share, third.file_share);
  // Two units on one name count as two references to a single record. The record stays until the
  // last of them is detached, as the next checks show.
  EXPECT_EQ(first.file_share->reference_count, 2u);
  EXPECT_STREQ(first.file_share->name, name_a);
  detach_file_share(first);
  EXPECT_EQ(second.file_share->reference_count, 1u);
  detach_file_share(second);
  detach_file_share(third);
  // Detaching also clears the unit's own pointer, so it cannot lead to a record that is gone.
  EXPECT_EQ(second.file_share, nullptr);
}

TEST(FileShareTable, ConsoleInputAndOutputShareTheConsoleRecord) {
  char con[] = "con";
  char conout[] = "CONOUT$";
  LUB input, output;
  input.file_name = con;
  input.structure = StructureKind::kTerminal;
  output.file_name = conout;
  ASSERT_EQ(attach_file_share(input), kSuccess);
  ASSERT_EQ(attach_file_share(output), kSuccess);
  EXPECT_EQ(input.file_share, output.file_share);
  // Input named "con" on a terminal is recorded under the output name, which is how both units
  // come to the same record.
  EXPECT_STREQ(input.file_share->name, "CONOUT$");
  detach_file_share(input);
  detach_file_share(output);
}

TEST(FileShareTable, ChainsStayInNameOrder) {
  // Names that land in one bucket: same first and last eight bytes after the
  // skip, so the whole key hashes alike.
  char names[3][32];
  // Entered in the order 2, 1, 3, so the chain must be sorted by the insertion and not by arrival.
  std::strcpy(names[0], "ABCDEFGH-middle-2-ABCDEFGH");
  std::strcpy(names[1], "ABCDEFGH-middle-1-ABCDEFGH");
  std::strcpy(names[2], "ABCDEFGH-middle-3-ABCDEFGH");
  std::uint32_t bucket = file_share_hash(names[0], std::strlen(names[0]));
  for (auto& name : names) ASSERT_EQ(file_share_hash(name, std::strlen(name)), bucket);
  LUB lubs[3];
  for (int i = 0; i < 3; ++i) {
    lubs[i].file_name = names[i];
    ASSERT_EQ(attach_file_share(lubs[i]), kSuccess);
  }
  FileShare* at = file_name_buckets()[bucket].chain;
  std::vector<std::string> order;
  for (; at != nullptr; at = at->next) order.push_back(at->name);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(order.size(), 3u);
  for (LUB& lub : lubs) detach_file_share(lub);
  // The last detach takes the record out of its bucket. Empty buckets also matter to the count of
  // 3 above, which assumes no leftovers from other tests.
  EXPECT_EQ(file_name_buckets()[bucket].chain, nullptr);
}

TEST(FileShareTable, HashFoldsShortAndLongKeys) {
  // Short keys use only their own bytes: "A" is 0x41.
  EXPECT_EQ(file_share_hash("A", 1), 0x41u % 521u);
  std::uint32_t h = file_share_hash("fort.10", 7);
  EXPECT_LT(h, 521u);
  // Keys that differ only in the skipped leading bytes hash alike.
  EXPECT_EQ(file_share_hash("XXXXXXXX0123456789abcdefgh", 26),
            file_share_hash("YYYYYYYY0123456789abcdefgh", 26));
}

#if !defined(_WIN32)
// The hashed slots hold SIGINT and SIGABRT off only the calling thread, for
// the section: the program's handler keeps its flags, and the thread's mask
// is as it was afterwards.
void note_interrupt(int, siginfo_t*, void*) {}

TEST_F(UnitTableTest, HashedSlotSectionLeavesHandlersAndMaskAsTheyWere) {
  auto result = testing::run_in_child([&] {
    struct sigaction action {};
    action.sa_sigaction = note_interrupt;
    // SA_SIGINFO would be lost if the section saved and restored the handler through signal, so it
    // tells whether the handler was touched.
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGINT, &action, nullptr) != 0) std::_Exit(10);
    sigset_t before;
    // With a null set the call changes nothing and just reads the mask of this thread.
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    // Unit 700 is hashed, so beginning and ending a statement on it goes through the section under
    // test.
    touch(700);
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    if (!(after.sa_flags & SA_SIGINFO) || after.sa_sigaction != note_interrupt) std::_Exit(11);
    sigset_t now;
    pthread_sigmask(SIG_SETMASK, nullptr, &now);
    // Compares the two signals the section blocks. A difference means that it left one blocked, or
    // unblocked one that was not its own.
    if (sigismember(&now, SIGINT) != sigismember(&before, SIGINT) ||
        sigismember(&now, SIGABRT) != sigismember(&before, SIGABRT))
      std::_Exit(12);
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_status, 0);
}
#endif

}  // namespace
}  // namespace zandor
