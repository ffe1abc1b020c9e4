/*
 * Runs the same nested enter and leave sequence on two threads with different function codes and
 * checks that neither reads the other's code.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "diagnostics/math_context.h"

namespace zandor {
namespace {

// Entries running on two threads at once each see their own function.
TEST(MathContextThreads, EachThreadHasItsOwnContext) {
  std::atomic<int> entered{0};
  std::atomic<bool> mixed{false};
  auto run = [&](std::int32_t code) {
    math::enter_math_function(math::kComplexArguments, code, 1);
    // Both threads make their outer entry before either goes on, so the two contexts exist
    // together when the loop starts checking.
    entered.fetch_add(1);
    while (entered.load() < 2) std::this_thread::yield();
    for (int i = 0; i < 1000; ++i) {
      if (math::current_math_function() != code) mixed.store(true);
      math::enter_math_function(math::kRealArguments, math::kSquareRoot, 1);
      math::leave_math_function();
    }
    math::leave_math_function();
    if (math::current_math_function() != 0) mixed.store(true);
  };
  std::thread first(run, math::kComplexLogarithm);
  std::thread second(run, math::kComplexSine);
  first.join();
  second.join();
  EXPECT_FALSE(mixed.load());
  // The main thread made no entry of its own, so it reads 0.
  EXPECT_EQ(math::current_math_function(), 0);
}

}  // namespace
}  // namespace zandor
