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
    ChildResult child = run_in_child([c] {
      math::enter_math_function(math::kRealArguments, c.code, 1);
      math::leave_math_function_with_error(c.code);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, 3) << c.name;
    EXPECT_EQ(child.standard_error, domain_report(c.name));
  }
}

TEST(MathContext, NestedEntryMarksTheOuterAndHandsItBack) {
  math::enter_math_function(math::kComplexArguments, math::kComplexPower, 2);
  EXPECT_EQ(math::current_math_function(), math::kComplexPower);
  EXPECT_EQ(math::current_argument_kind(), math::kComplexArguments);
  math::enter_math_function(math::kRealArguments, math::kCosine, 1);
  EXPECT_EQ(math::current_math_function(), -math::kComplexPower);
  math::leave_math_function();
  EXPECT_EQ(math::current_math_function(), math::kComplexPower);
  math::leave_math_function();
  EXPECT_EQ(math::current_math_function(), 0);
  EXPECT_FALSE(math::math_error_active());
}

TEST(MathContext, NestedDomainErrorOfAnotherFunctionIsNotReported) {
  ChildResult child = run_in_child([] {
    math::enter_math_function(math::kComplexArguments, math::kComplexPower, 2);
    math::enter_math_function(math::kRealArguments, math::kCotangent, 1);
    math::leave_math_function_with_error(math::kCotangent);
    // The outer entry's own failure still is.
    math::leave_math_function_with_error(math::kComplexPower);
  });
  EXPECT_EQ(child.standard_error, domain_report("cpow"));
}

TEST(MathContext, SuccessiveEntriesReportTheirOwnErrors) {
  ChildResult child = run_in_child([] {
    math::enter_math_function(math::kComplexArguments, math::kComplexLogarithm, 1);
    math::leave_math_function();
    math::enter_math_function(math::kRealArguments, math::kCotangent, 1);
    math::leave_math_function_with_error(math::kCotangent);
  });
  EXPECT_EQ(child.standard_error, domain_report("COTAN"));
}

}  // namespace
}  // namespace zandor
