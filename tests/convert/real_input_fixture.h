// Real input tests run with every floating-point exception masked: they
// build and print values (subnormals among them) with floating-point
// arithmetic, which the traps that the library's start-up unmasks would
// stop.  The conversion itself uses integers only, which one test checks
// with every trap unmasked.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>

namespace zandor {

class MaskedFpTest : public ::testing::Test {
 protected:
  void SetUp() override { std::feholdexcept(&saved_); }
  void TearDown() override { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

}  // namespace zandor
