// The window-unit entries of the console library stop the program with the
// windowing-mode report; GETHWNDQQ answers that there is no window.
#include <gtest/gtest.h>

#include "qelvmdd/window_units.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::run_in_child;

TEST(WindowUnits, EveryEntryButGethwndqqEndsTheProgram) {
  // Null arguments show that no entry reads its arguments before it stops.
  void (*const entries[])() = {
      [] { FOCUSQQ(nullptr); },
      [] { INQFOCUSQQ(nullptr); },
      [] { GETHANDLEQQ(nullptr); },
      [] { GETUNITQQ(nullptr); },
      [] { SETWSIZEQQ(nullptr, nullptr); },
      [] { GETWSIZEQQ(nullptr, nullptr, nullptr); },
      [] { _FQclearscreen(nullptr); },
      [] { _FQdisplaycursor(nullptr); },
      [] { _fq_outtext(nullptr, 5); },
      [] { _FQscrolltextwindow(nullptr); },
      [] { _fq_gettextposition(); },
      [] { _fq_settextposition(nullptr, nullptr); },
  };
  for (auto entry : entries) {
    auto child = run_in_child(entry);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, 655 & 0xFF);
    EXPECT_EQ(child.standard_error,
              "zandor: severe (655): Using Vistrel is illegal in console application\r\n");
  }
}

TEST(WindowUnits, GethwndqqAnswersNoWindow) {
  const int32_t unit = 6;
  EXPECT_EQ(GETHWNDQQ(&unit), 0);
  EXPECT_EQ(GETHWNDQQ(nullptr), 0);
}

}  // namespace
}  // namespace zandor
