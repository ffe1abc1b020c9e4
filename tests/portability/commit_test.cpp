// COMMITQQ writes out what a BUFFERED unit holds and flushes the file.
#include <gtest/gtest.h>

#include "qelvmdd.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

using qelvmdd::Open;
using qelvmdd::Statement;

class CommitTest : public UnitFileTest {};

TEST_F(CommitTest, HeldRecordsReachTheFile) {
  std::int32_t unit = use(21);
  ASSERT_EQ(Open(unit).text(QELVMDD_OPEN_FILE, "held.txt").text(QELVMDD_OPEN_BUFFERED, "YES").call(), 0);
  for (std::int32_t i = 1; i <= 3; ++i) ASSERT_EQ(Statement::write_fmt(unit, "(I2)").value(i).end(), 0);
  EXPECT_EQ(read_file("held.txt"), "");  // still in the unit's buffer
  EXPECT_EQ(COMMITQQ(&unit), 1);
  EXPECT_EQ(read_file("held.txt"), " 1\r\n 2\r\n 3\r\n");
  // Nothing is held now; the next records are held again.
  ASSERT_EQ(Statement::write_fmt(unit, "(I2)").value(4).end(), 0);
  EXPECT_EQ(COMMITQQ(&unit), 1);
  EXPECT_EQ(read_file("held.txt"), " 1\r\n 2\r\n 3\r\n 4\r\n");
}

TEST_F(CommitTest, UnconnectedUnitIsFalse) {
  std::int32_t unit = use(22);
  EXPECT_EQ(COMMITQQ(&unit), 0);
  std::int32_t internal = -5;
  EXPECT_EQ(COMMITQQ(&internal), 0);
}

}  // namespace
}  // namespace zandor
