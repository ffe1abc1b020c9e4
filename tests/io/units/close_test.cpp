// CLOSE: dispositions, held records, unconnected units.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>

#include "io/units/lub.h"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using qelvmdd::ItemStream;
using qelvmdd::Statement;
using testing::TestUnit;
using testing::UnitConfig;

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// CLOSE (unit, STATUS=status, IOSTAT=...): the keyword list as compiled code
// passes it.
std::int32_t close_unit_with(std::int32_t unit, const char* status) {
  ItemStream keywords;
  // A null status stands for a CLOSE without STATUS=. The empty string replaces it because
  // std::string must not be built from a null pointer; the block below then adds no keyword, so
  // the list holds just its terminator.
  std::string text = status != nullptr ? status : "";
  if (status != nullptr) {
    keywords.chars(text.data(), static_cast<std::int32_t>(text.size()));
    keywords.raw(12, 0, {});  // keyword entry: DISPOSE / STATUS, then a byte not used
  }
  keywords.terminator(1);
  qelvmdd_io_block block{};
  // With the IOSTAT flag the error number comes back as the result, so the tests can compare it
  // with 0, 46 or 48.
  return for_close(&block, unit, QELVMDD_FLAG_IOSTAT, keywords.desc(), keywords.args());
}

UnitConfig file_unit(const char* name) {
  UnitConfig c;
  c.unit = 22;
  c.path = testing::temp_path(name);
  return c;
}

TEST(Close, DeleteRemovesTheFileAndKeepLeavesIt) {
  {
    // The inner block ends this unit before kept is built, since both take unit 22.
    TestUnit unit(file_unit("delete-me.txt"));
    unit.release();
    // Lower case and trailing blanks are accepted in the status word.
    EXPECT_EQ(close_unit_with(22, "delete  "), 0);
    unit.closed_by_library();
    EXPECT_FALSE(exists(unit.path()));
  }
  TestUnit kept(file_unit("keep-me.txt"));
  kept.release();
  EXPECT_EQ(close_unit_with(22, "KEEP"), 0);
  kept.closed_by_library();
  EXPECT_TRUE(exists(kept.path()));
}

TEST(Close, KeepOfAScratchFileGives46AndTheFileGoesAllTheSame) {
  UnitConfig c = file_unit("scratch.tmp");
  c.attr1 = attr1::kScratch;
  TestUnit unit(c);
  unlink(unit.path().c_str());  // a scratch file has no name once open
  unit.release();
  EXPECT_EQ(close_unit_with(22, "KEEP"), 46);
  // CLOSE reports 46 and yet ends the connection, so the fixture is told as after a good CLOSE.
  // The test with the unknown word, which gives 48, makes no such call.
  unit.closed_by_library();
  EXPECT_FALSE(exists(unit.path()));
}

TEST(Close, UnknownDispositionWordGives48) {
  TestUnit unit(file_unit("bad-status.txt"));
  unit.release();
  EXPECT_EQ(close_unit_with(22, "MAYBE"), 48);
}

TEST(Close, AnUnconnectedUnitClosesWithoutError) { EXPECT_EQ(close_unit_with(57, nullptr), 0); }

TEST(Close, BufferedRecordsAreWrittenAtClose) {
  UnitConfig c = file_unit("buffered.txt");
  c.attr3 = attr3::kBuffered;
  TestUnit unit(c);
  unit.release();
  std::int32_t n = 5;
  // I2 writes 5 as a blank and the digit; with the line end that makes 4 bytes a record, 12 for
  // the three.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Statement::write_fmt(22, "(I2)").item(n).end(), 0);
  EXPECT_EQ(unit.contents(), "") << "the records are held in the buffer";
  EXPECT_EQ(close_unit_with(22, nullptr), 0);
  unit.closed_by_library();
  EXPECT_EQ(testing::file_contents(unit.path()), " 5\r\n 5\r\n 5\r\n");
}

TEST(Close, PrintCopiesTheFileToThePrintDeviceAndWaits) {
  std::string device = testing::temp_path("printer.out");
  // A plain file plays the print device, so the copy can be read back.
  setenv("FOR_DEFAULT_PRINT_DEVICE", device.c_str(), 1);
  TestUnit unit(file_unit("to print.txt"));  // a blank in the name is no problem
  unit.release();
  std::string text = "page one";
  EXPECT_EQ(Statement::write_fmt(22, "(A)").item(text).end(), 0);
  // The copy has to be complete before the file is deleted, and the checks below read it without a
  // waiting loop.
  EXPECT_EQ(close_unit_with(22, "PRINT/DELETE"), 0);
  unit.closed_by_library();
  unsetenv("FOR_DEFAULT_PRINT_DEVICE");
  EXPECT_EQ(testing::file_contents(device), "page one\r\n");
  EXPECT_FALSE(exists(unit.path()));
}

#if defined(_WIN32)
// Windows host: the program is a command script.
TEST(Close, SubmitRunsTheFileAsAProgram) {
  std::string marker = testing::temp_path("submitted.out");
  TestUnit unit(file_unit("job; with-semicolon.bat"));
  unit.release();
  // No blank stands before the redirection sign because echo would write it into the marker file.
  std::string command = "@echo ran> \"" + marker + "\"";
  EXPECT_EQ(Statement::write_fmt(22, "(A)").item(command).end(), 0);
  EXPECT_EQ(close_unit_with(22, "SUBMIT"), 0);
  unit.closed_by_library();
  // This polls for about 5 seconds at most, and for contents rather than existence, since the
  // marker is created before echo writes to it.
  for (int i = 0; i < 500 && testing::file_contents(marker).empty(); ++i) Sleep(10);  // SUBMIT does not wait
  EXPECT_EQ(testing::file_contents(marker), "ran\r\n");
  EXPECT_TRUE(exists(unit.path()));
}
#else
TEST(Close, SubmitRunsTheFileAsAProgram) {
  std::string marker = testing::temp_path("submitted.out");
  UnitConfig c = file_unit("job; with-semicolon.sh");
  c.record_type = record_type::kStream;  // lines end with a bare line feed, as a shell wants
  TestUnit unit(c);
  unit.release();
  std::string shebang = "#!/bin/sh", command = "echo ran > '" + marker + "'";
  // The slash in the format ends the first record, so one WRITE makes two lines and the shebang
  // stands alone on the first.
  EXPECT_EQ(Statement::write_fmt(22, "(A/A)").item(shebang).item(command).end(), 0);
  // Execute permission has to be there before CLOSE starts the file.
  chmod(unit.path().c_str(), 0700);
  EXPECT_EQ(close_unit_with(22, "SUBMIT"), 0);
  unit.closed_by_library();
  for (int i = 0; i < 200 && !exists(marker); ++i) usleep(10000);  // SUBMIT does not wait
  EXPECT_EQ(testing::file_contents(marker), "ran\n");
  EXPECT_TRUE(exists(unit.path()));
}
#endif

}  // namespace
}  // namespace zandor
