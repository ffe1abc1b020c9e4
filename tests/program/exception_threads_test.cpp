// Faults on two threads at once: each is mended on its own thread and every
// one is counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "qelvmdd/fp_exceptions.h"
#include "tests/support/child_process.h"
#include "tests/support/raw_signals.h"

namespace zandor {
namespace {

using testing::ChildResult;
using testing::run_in_child;


volatile double sink;

int underflows(int n) {
  int zeros = 0;
  for (int i = 0; i < n; ++i) {
    volatile double a = 1e-200, b = 1e-200;
    sink = a * b;
    zeros += sink == 0.0;
  }
  return zeros;
}

TEST(ExceptionThreads, ConcurrentUnderflowsAreAllMendedAndCounted) {
  SKIP_WHEN_SANITIZER_TAKES_FAULTS();
  ChildResult child = run_in_child([] {
    int32_t settings = 0x10201;
    for_set_fpe_(&settings);
    int zeros[2] = {};
    // Each thread loads the control word for itself, as a thread the
    // program starts inherits it.
    auto run = [&](int slot) {
      for_set_fpe_(&settings);
      zeros[slot] = underflows(300);
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    int32_t counts[1] = {};
    for_get_fpe_counts_(1, counts);
    std::printf("%d %d %d", zeros[0], zeros[1], counts[0]);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.standard_output, "300 300 600");
  EXPECT_EQ(child.standard_error, "zandor: error (74): floating underflow\r\nzandor: error (74): floating underflow\r\n");
}

}  // namespace
}  // namespace zandor
