/*
 * Checks who shares generator state when several threads draw. In threaded mode a new thread
 * starts RANDOM_NUMBER on the initial seeds, below that mode the threads continue one common pair,
 * and the minimal-standard generator has one sequence for the whole process. Threads are joined
 * before their results are read, and the reentrancy mode is process state that a test must
 * restore.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "qelvmdd/random.h"
#include "qelvmdd/runtime.h"
#include "tests/intrinsics/random_reference.h"

namespace zandor {
namespace {

using testing::CombinedReference;
using testing::kScale1;
using testing::MinimalStandardReference;
using testing::restart_generator_1;

void set_mode(std::int32_t mode) { for_set_reentrancy(&mode); }

// Draws `count` values of generator 1 on a new thread.
std::vector<double> draws_on_new_thread(int count) {
  std::vector<double> values;
  std::thread([&] {
    for (int i = 0; i < count; ++i) values.push_back(for_random_number());
  }).join();
  return values;
}

TEST(RandomThreadTest, ThreadedModeGivesEachThreadItsOwnSeeds) {
  restart_generator_1();
  // This draw moves the main thread's pair on, so a new thread that inherited it would miss the
  // first expected value.
  double mine = for_random_number();
  // The vectors get their full size before the threads start, and each thread writes to its own.
  std::vector<double> first(500), second(500);
  std::thread a([&] {
    for (double& value : first) value = for_random_number();
  });
  std::thread b([&] {
    for (double& value : second) value = for_random_number();
  });
  a.join();
  b.join();
  CombinedReference reference;
  EXPECT_EQ(mine, static_cast<double>(reference.next()) * kScale1);
  CombinedReference fresh;
  for (std::size_t i = 0; i < first.size(); ++i) {
    double expected = static_cast<double>(fresh.next()) * kScale1;
    ASSERT_EQ(first[i], expected);
    ASSERT_EQ(second[i], expected);
  }
  // This thread's pair went on where it was.
  EXPECT_EQ(for_random_number(), static_cast<double>(reference.next()) * kScale1);
}

TEST(RandomThreadTest, BelowThreadedModeThreadsShareOnePair) {
  set_mode(QELVMDD_REENTRANCY_NONE);
  restart_generator_1();
  std::vector<double> first = draws_on_new_thread(3);
  std::vector<double> second = draws_on_new_thread(3);
  CombinedReference reference;
  // Six draws from two threads must be values one to six of a single sequence.
  for (double value : first) EXPECT_EQ(value, static_cast<double>(reference.next()) * kScale1);
  for (double value : second) EXPECT_EQ(value, static_cast<double>(reference.next()) * kScale1);
  // The pair is reseeded while the shared mode is still in force; only then does threaded mode
  // come back for later tests.
  restart_generator_1();
  set_mode(QELVMDD_REENTRANCY_THREADED);
}

TEST(CompatRandomThreadTest, ConcurrentDrawsEachTakeOneValueOfTheSequence) {
  __FFsetseed(1);
  constexpr int kThreads = 4, kDraws = 20000;
  std::vector<std::vector<std::int32_t>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(__FFirand());
    });
  for (std::thread& thread : threads) thread.join();
  std::vector<std::int64_t> all, expected;
  for (const auto& values : drawn) all.insert(all.end(), values.begin(), values.end());
  MinimalStandardReference reference(1);
  for (int i = 0; i < kThreads * kDraws; ++i) expected.push_back(reference.next());
  // Which thread gets which value is up to the scheduler, so the 80000 draws are compared as
  // sorted lists. A value handed out twice or lost still makes them differ.
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace zandor
