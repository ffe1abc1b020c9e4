/*
 * Drives the record of which math function is running and checks the report made when one fails.
 * The latest entry not yet left is the current one, and each entry is meant to be matched by a
 * leave. A leave with an error writes the report and ends the process with status 3, so those
 * cases run in a child and are judged by its standard error. The nesting test runs in the test
 * process itself and so leaves every entry it makes.
 */
#include "diagnostics/math_context.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::ChildResult;
using testing::run_in_child;

std::string domain_report(const char* name) {
  return std::string("\r\nrun-time error M6201: MATH\r\n- ") + name + ": DOMAIN error\r\n";
}

TEST(MathContext, DomainErrorIsReportedUnderTheFunctionName) {
  struct Case {
    std::int32_t code;
    const char* name;
  };
  for (Case c : {Case{math::kCotangent, "COTAN"}, Case{math::kComplexSquareRoot, "csqrt"},
                 Case{math::kComplexDivide, "cdiv"}, Case{math::kSign, "sign"}}) {
    // Entries made in the child end with it, so no case sees an entry of the one before.
    ChildResult child = run_in_child([c] {
      math::enter_math_function(math::kRealArguments, c.code, 1);
      math::leave_math_function_with_error(c.code);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, 3) << c.name;
    EXPECT_EQ(child.standard_error, domain_report(c.name));
  }
}

TEST(MathContext, NestedEntryIsCurrentUntilItLeaves) {
  math::enter_math_function(math::kComplexArguments, math::kComplexPower, 2);
  EXPECT_EQ(math::current_math_function(), math::kComplexPower);
  EXPECT_EQ(math::current_argument_kind(), math::kComplexArguments);
  math::enter_math_function(math::kRealArguments, math::kCosine, 1);
  EXPECT_EQ(math::current_math_function(), math::kCosine);
  EXPECT_EQ(math::current_argument_kind(), math::kRealArguments);
  math::leave_math_function();
  EXPECT_EQ(math::current_math_function(), math::kComplexPower);
  EXPECT_EQ(math::current_argument_kind(), math::kComplexArguments);
  math::leave_math_function();
  EXPECT_EQ(math::current_math_function(), 0);
  EXPECT_FALSE(math::math_error_active());
  // Deeper than the recorded entries: leaving them all still ends empty.
  for (int i = 0; i < 12; ++i) math::enter_math_function(math::kRealArguments, math::kSine, 1);
  for (int i = 0; i < 12; ++i) math::leave_math_function();
  EXPECT_EQ(math::current_math_function(), 0);
  // A leave with no entry to match must not take the depth below empty: the current function still
  // reads 0.
  math::leave_math_function();
  EXPECT_EQ(math::current_math_function(), 0);
}

// The inner entry's failure is reported under its own name, not swallowed.
TEST(MathContext, NestedDomainErrorIsReportedUnderTheInnerName) {
  ChildResult child = run_in_child([] {
    math::enter_math_function(math::kComplexArguments, math::kComplexPower, 2);
    math::enter_math_function(math::kRealArguments, math::kCotangent, 1);
    math::leave_math_function_with_error(math::kCotangent);
  });
  EXPECT_EQ(child.exit_status, 3);
  EXPECT_EQ(child.standard_error, domain_report("COTAN"));
}

TEST(MathContext, SuccessiveEntriesReportTheirOwnErrors) {
  ChildResult child = run_in_child([] {
    // The logarithm leaves without an error, so its name must be gone when the cotangent, entered
    // at the same depth, fails.
    math::enter_math_function(math::kComplexArguments, math::kComplexLogarithm, 1);
    math::leave_math_function();
    math::enter_math_function(math::kRealArguments, math::kCotangent, 1);
    math::leave_math_function_with_error(math::kCotangent);
  });
  EXPECT_EQ(child.standard_error, domain_report("COTAN"));
}

}  // namespace
}  // namespace zandor
