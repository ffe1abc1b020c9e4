/*
 * Checks how OPEN, explicit or implied by the first READ or WRITE, turns its keywords, environment
 * variables and flags into a connected unit. Most tests build a statement with Open or Statement,
 * run it with call() or end(), and then read the unit's record through lub(); refused statements
 * are judged by the error number they return. Rules with many variants are tables of cases run in
 * a loop with a fresh unit number and mostly a fresh file, so that one case does not disturb the
 * next. Units stay connected until a test closes them, which is why tests that open one file twice
 * must give a share mode. The last test works on host path names alone and has a Windows and a
 * POSIX form.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/file_identity.h"
#include "host/host.h"
#include "io/transfer/formatted_context.h"
#include "io/units/connection.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/standard_units.h"
#include "qelvmdd/diagnostics.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "runtime/command_line.h"
#include "tests/support/unit_files.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

// The system error of the last I/O error, as ERRSNS gives it.
std::int32_t last_system_error() {
  // The three null arguments are results not asked for. The call has to follow the failing
  // statement directly, because a later I/O error would replace the values.
  std::int32_t number = 0, system_error = 0;
  for_errsns(&number, &system_error, nullptr, nullptr, nullptr);
  return system_error;
}


using qelvmdd::Open;
using qelvmdd::Statement;

constexpr std::uint32_t kCompatibility = QELVMDD_FLAG_COMPATIBILITY;

class ConnectionTest : public UnitFileTest {
 protected:
  // Seeking by 0 from the current place reports the file position without moving it. This is the
  // position of the host handle, so it is compared right after an OPEN, before the unit has
  // transferred data. If the seek fails, -1 matches no expected position.
  std::int64_t position_of(std::int32_t unit) {
    std::int64_t position = -1;
    EXPECT_TRUE(host::file_seek(lub(unit)->handle, 0, host::SeekFrom::kCurrent, &position));
    return position;
  }
};

// ---- defaults ----

TEST_F(ConnectionTest, DefaultsOfEachKindOfConnection) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> words;
    // RECL= counts bytes for formatted records and 4-byte units for unformatted ones, so the two
    // direct cases with 10 give a record_size of 10 and of 40.
    std::int32_t recl;  // 0: not given
    StructureKind structure;
    std::uint8_t record_type, carriage_control;
    std::uint32_t record_size;
    std::int32_t record_length;
    std::uint16_t line_length;
  };
  using S = StructureKind;
  namespace rt = record_type;
  namespace cc = carriage_control;
  // Unformatted variable records carry a 4-byte length before and after the data: RECL 25 gives 25
  // * 4 + 8 = 108 bytes, and the default 510 gives 510 * 4 + 8 = 2048. Fixed ones have no such
  // lengths, so keyed RECL 8 is just 32.
  const Case cases[] = {
      {"formatted sequential", {}, 0, S::kFormattedSequential, rt::kStreamLf, cc::kList, 134, 132, 80},
      {"unformatted sequential", {{QELVMDD_OPEN_FORM, "UNFORMATTED"}}, 0, S::kUnformattedSequential,
       rt::kVariable, cc::kNone, 2048, 510, 80},
      {"binary", {{QELVMDD_OPEN_FORM, "BINARY"}}, 0, S::kBinarySequential, rt::kStream, cc::kNone, 1024, 65536, 80},
      {"unformatted direct", {{QELVMDD_OPEN_ACCESS, "DIRECT"}}, 10, S::kUnformattedDirect, rt::kFixed, cc::kNone,
       40, 10, 40},
      {"formatted direct", {{QELVMDD_OPEN_ACCESS, "DIRECT"}, {QELVMDD_OPEN_FORM, "FORMATTED"}}, 10,
       S::kFormattedDirect, rt::kFixed, cc::kNone, 10, 10, 10},
      {"FORTRAN carriage control", {{QELVMDD_OPEN_CARRIAGECONTROL, "FORTRAN"}}, 80, S::kFormattedSequential,
       rt::kStreamLf, cc::kFortran, 86, 80, 80},
      {"carriage control NONE", {{QELVMDD_OPEN_CARRIAGECONTROL, "NONE"}}, 0, S::kFormattedSequential, rt::kStream,
       cc::kNone, 133, 132, 80},
      {"unformatted variable", {{QELVMDD_OPEN_FORM, "UNFORMATTED"}}, 25, S::kUnformattedSequential, rt::kVariable,
       cc::kNone, 108, 25, 108},
      {"keyed", {{QELVMDD_OPEN_ACCESS, "KEYED"}}, 8, S::kUnformattedKeyed, rt::kFixed, cc::kNone, 32, 8, 32},
      {"STREAM_CR without carriage control", {{QELVMDD_OPEN_RECORDTYPE, "STREAM_CR"},
       {QELVMDD_OPEN_CARRIAGECONTROL, "NONE"}}, 20, S::kFormattedSequential, rt::kStreamCr, cc::kNone, 21, 20, 20},
  };
  std::int32_t unit = 10;
  for (const Case& c : cases) {
    // The statement is a named object because the number of keywords differs from case to case; it
    // is run once they have been added.
    Open statement(use(unit));
    statement.text(QELVMDD_OPEN_FILE, "defaults" + std::to_string(unit) + ".dat");
    for (const auto& [keyword, value] : c.words) statement.text(keyword, value);
    if (c.recl != 0) statement.number(QELVMDD_OPEN_RECL, c.recl);
    ASSERT_EQ(statement.iostat().call(), 0) << c.what;
    // The increment belongs to this line: lub() gets the unit just opened, and the next case gets
    // the following number and so another file name.
    LUB* l = lub(unit++);
    EXPECT_EQ(l->structure, c.structure) << c.what;
    EXPECT_EQ(l->record_type, c.record_type) << c.what;
    EXPECT_EQ(l->carriage_control, c.carriage_control) << c.what;
    EXPECT_EQ(l->record_size, c.record_size) << c.what;
    EXPECT_EQ(l->record_length, c.record_length) << c.what;
    EXPECT_EQ(l->line_length, c.line_length) << c.what;
    EXPECT_EQ(l->block_size, 8192) << c.what;
    EXPECT_EQ(l->buffer_allocation, 8192u) << c.what;
    // The limit is set by the record, not by the 8192-byte buffer: in the first case it lies 134
    // bytes after the start.
    EXPECT_EQ(l->record_limit - l->buffer_start, static_cast<std::ptrdiff_t>(c.record_size)) << c.what;
    EXPECT_EQ(l->current, l->buffer_start) << c.what;
    EXPECT_EQ(l->device_code, device::kFile) << c.what;
    EXPECT_EQ(l->record_number, 1) << c.what;
    EXPECT_TRUE(l->attr1 & attr1::kOnDisk) << c.what;
    EXPECT_EQ((l->attr1 & attr1::kReclDefaulted) != 0, c.recl == 0 || c.structure == S::kBinarySequential) << c.what;
    // Unformatted and binary units have neither a share record nor a formatted context, so code
    // that reaches for them must test formatted() first.
    EXPECT_EQ(l->file_share != nullptr, l->formatted()) << c.what;
    EXPECT_EQ(l->formatted_context != nullptr, l->formatted()) << c.what;
    if (l->formatted()) {
      // The context points back to its unit; the two pointers have to agree.
      EXPECT_EQ(l->formatted_context->lub, l) << c.what;
    }
  }
}

TEST_F(ConnectionTest, BufferSizesAndTheCompatibleDefaults) {
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "b1.dat").number(QELVMDD_OPEN_BLOCKSIZE, 1000).call(), 0);
  EXPECT_EQ(lub(10)->block_size, 1024) << "rounded up to a multiple of 512";
  // With no BUFFERCOUNT= the buffer is one block, so it follows the rounded size, 1024, and not
  // the 1000 that was asked for.
  EXPECT_EQ(lub(10)->buffer_allocation, 1024u);
  ASSERT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "b2.dat").number(QELVMDD_OPEN_BLOCKSIZE, 512)
                .number(QELVMDD_OPEN_BUFFERCOUNT, 3).call(),
            0);
  // Three blocks of 512 bytes.
  EXPECT_EQ(lub(11)->buffer_allocation, 1536u);
  ASSERT_EQ(Open(use(12)).text(QELVMDD_OPEN_FILE, "b3.dat").number(QELVMDD_OPEN_BLOCKSIZE, 512)
                .number(QELVMDD_OPEN_RECL, 5000).call(),
            0);
  // The block of 512 bytes cannot hold a record of 5000, so the record decides the size.
  EXPECT_EQ(lub(12)->buffer_allocation, 5001u) << "at least one record";
  // Rounded up to a multiple of 512 the block size is 2147483648, and four of them make 2 to the
  // power 33, which would be 0 in 32 bits. The OPEN has to fail with 41 and not go on with a tiny
  // buffer.
  EXPECT_EQ(Open(use(13)).text(QELVMDD_OPEN_FILE, "b4.dat").number(QELVMDD_OPEN_BLOCKSIZE, 0x7FFFFFFF)
                .number(QELVMDD_OPEN_BUFFERCOUNT, 4).iostat().call(),
            41);
  // OPEN (14, FILE='b5.dat', STATUS='UNKNOWN') with the compatibility attribute
  ASSERT_EQ(Open(use(14)).text(QELVMDD_OPEN_FILE, "b5.dat").text(QELVMDD_OPEN_STATUS, "UNKNOWN")
                .flags(kCompatibility).call(),
            0);
  // The same kind of file as the first case of the defaults test, but the attribute changes the
  // sizes: 1025 for 134, 1024 for 132, 79 for 80, and blocks of 1024 for 8192.
  LUB* compatible = lub(14);
  EXPECT_EQ(compatible->record_size, 1025u);
  EXPECT_EQ(compatible->record_length, 1024);
  EXPECT_EQ(compatible->line_length, 79);
  EXPECT_EQ(compatible->block_size, 1024);
  // No SHARE= or SHARED was given; both bits come from the attribute.
  EXPECT_TRUE(compatible->attr1 & attr1::kShared);
  EXPECT_TRUE(compatible->attr3 & attr3::kShareDenyNone);
  // FORT_BUFFERED buffers every unit that can be, whatever BUFFERED= says.
  set_env("FORT_BUFFERED", "yes");
  // The variable is set before the OPEN and wins over the keyword NO.
  ASSERT_EQ(Open(use(16)).text(QELVMDD_OPEN_FILE, "b6.dat").text(QELVMDD_OPEN_BUFFERED, "NO").call(), 0);
  EXPECT_TRUE(lub(16)->attr3 & attr3::kBuffered);
  // Here the variable and the keyword both ask for buffering, and the device still goes without.
  ASSERT_EQ(Open(use(17)).text(QELVMDD_OPEN_FILE, "NUL").text(QELVMDD_OPEN_BUFFERED, "YES").call(), 0);
  EXPECT_FALSE(lub(17)->attr3 & attr3::kBuffered) << "a device is not buffered";
  // With the attribute, an OPEN without FILE= and STATUS= is a scratch file.
  set_env("TMPDIR", directory_.string());
  // Without the attribute the same empty OPEN connects a named default file, as the test of
  // implicit opens shows with fort.16.
  ASSERT_EQ(Open(use(15)).flags(kCompatibility).call(), 0);
  EXPECT_TRUE(lub(15)->attr1 & attr1::kScratch);
}

// ---- names ----

TEST_F(ConnectionTest, ImplicitOpensMakeTheDefaultFiles) {
  // WRITE (12, '(A)') without OPEN: fort.12 in the current directory.
  Statement::write_fmt(use(12), "(A)").iostat().end();
  // The assertion stops the test here, as the lines below go through the pointer.
  ASSERT_NE(lub(12), nullptr);
  EXPECT_TRUE(lub(12)->attr1 & attr1::kConnected);
  // The unit keeps the full path, not the short default name.
  EXPECT_EQ(std::string(lub(12)->file_name), path("fort.12"));
  EXPECT_TRUE(exists("fort.12"));

  // With FORT13=out.txt set, WRITE (13) makes out.txt.
  set_env("FORT13", "out.txt");
  // The variable replaces the default name altogether, so no fort.13 may appear beside out.txt.
  Statement::write_list(use(13)).iostat().end();
  EXPECT_TRUE(exists("out.txt"));
  EXPECT_FALSE(exists("fort.13"));

  // READ (14) of a missing implicit file: 29.
  EXPECT_EQ(Statement::read_fmt(use(14), "(A)").iostat().end(), 29);
  // A READ that fails must not leave an empty file behind.
  EXPECT_FALSE(exists("fort.14"));
  // Direct access needs a record length.
  EXPECT_EQ(Statement::read_direct(use(15), 1).iostat().end(), 37);

  // PRINT goes to standard output, or to the file FOR_PRINT names.
  Statement::write_list(use(standard_unit::kPrint)).iostat().end();
  // Standard output is used through the process's own handle, and the unit is recorded as a
  // terminal under the console's Windows name on both hosts.
  EXPECT_EQ(lub(standard_unit::kPrint)->handle, host::standard_handle(host::StandardHandle::kOutput));
  EXPECT_EQ(std::string(lub(standard_unit::kPrint)->file_name), "CONOUT$");
  EXPECT_EQ(lub(standard_unit::kPrint)->structure, StructureKind::kTerminal);
  set_env("FOR_TYPE", "type.log");
  Statement::write_list(use(standard_unit::kType)).iostat().end();
  // The name from the variable is relative and lands in the test's directory, as the default names
  // do.
  EXPECT_TRUE(exists("type.log"));

  // An OPEN whose list holds only the end item connects the default file.
  ASSERT_EQ(Open(use(16)).call(), 0);
  // Unlike the READ of unit 14, an OPEN without STATUS= creates the file that is not there.
  EXPECT_TRUE(exists("fort.16"));
}

TEST_F(ConnectionTest, StandardUnitsTakeTheStandardHandles) {
  struct Case {
    std::int32_t unit;
    host::StandardHandle handle;
    std::int32_t device;
    const char* name;
  };
  // Units 5 and -4 both end up on standard input. Units 0 and 6 share the name CONOUT$ and are
  // told apart by their handle and device code.
  const Case cases[] = {
      {0, host::StandardHandle::kError, device::kStandardError, "CONOUT$"},
      {5, host::StandardHandle::kInput, device::kConsoleInput, "CONIN$"},
      {6, host::StandardHandle::kOutput, device::kConsoleOutput, "CONOUT$"},
      {-4, host::StandardHandle::kInput, device::kConsoleInput, "CONIN$"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Open(use(c.unit)).call(), 0) << c.unit;
    LUB* l = lub(c.unit);
    EXPECT_EQ(l->handle, host::standard_handle(c.handle)) << c.unit;
    EXPECT_EQ(l->device_code, c.device) << c.unit;
    EXPECT_EQ(std::string(l->file_name), c.name) << c.unit;
    EXPECT_EQ(l->structure, StructureKind::kTerminal) << c.unit;
    // A terminal unit is not marked as a disk file, in contrast to the files of the defaults test,
    // where this bit has to be set.
    EXPECT_FALSE(l->attr1 & attr1::kOnDisk) << c.unit;
  }
  // The extension word's default carriage control of unit 6: FORTRAN.
  ASSERT_EQ(close_connection(*lub(6)), kSuccess);
  // Unit 6 was closed just before, so this OPEN builds a new connection and the default from the
  // extension word can take effect.
  ASSERT_EQ(Open(6).extension(1u << 2).call(), 0);
  EXPECT_EQ(lub(6)->carriage_control, carriage_control::kFortran);
  EXPECT_EQ(lub(6)->record_size, 139u);
  EXPECT_EQ(lub(6)->line_length, 85);
  // Closing a standard unit leaves the standard handle open.
  ASSERT_EQ(close_connection(*lub(6)), kSuccess);
  // The unit borrows the handle from the process. If closing the unit closed it too, later output
  // of the whole program would be lost.
  EXPECT_TRUE(host::handle_valid(host::standard_handle(host::StandardHandle::kOutput)));
}

TEST_F(ConnectionTest, NamesAreOpenedAsTheyAre) {
#if defined(_WIN32)
  // Windows host: the quote, '*' and '?' cannot be in a file name.
  const char* names[] = {"with blank.dat", "quote'and", "semi;colon", "-leading-dash", "$(echo x)"};
#else
  // These names hold characters that a shell or a wildcard search would act on. They must reach
  // the file system as plain text.
  const char* names[] = {"with blank.dat", "quote'and\"double", "semi;colon", "-leading-dash", "$(echo x)",
                         "star*and?"};
#endif
  std::int32_t unit = 10;
  for (const char* name : names) {
    // Blanks around the name are dropped and blanks inside it stay: "  with blank.dat   " opens
    // "with blank.dat".
    ASSERT_EQ(Open(use(unit)).text(QELVMDD_OPEN_FILE, std::string("  ") + name + "   ").iostat().call(), 0) << name;
    EXPECT_EQ(std::string(lub(unit)->file_name), path(name));
    // The length covers the full path and leaves out the terminating null.
    EXPECT_EQ(lub(unit)->name_length, path(name).size());
    EXPECT_TRUE(exists(name)) << name;
    ++unit;
  }
  // Counting the directory entries catches stray files, such as pieces of a name split at its
  // blank or semicolon.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_), std::filesystem::directory_iterator()),
            std::ssize(names))
      << "nothing else was made";
  // Only the first 256 characters of FILE= count.
  std::string first(256 - directory_.string().size() - 1, 'n');
  // The directory, one separator and the run of n make exactly 256 characters; with a directory of
  // 40 characters the run is 215 long. The word tail begins at character 257 and is cut off, so
  // the file found has the shorter name.
  ASSERT_EQ(Open(use(unit)).text(QELVMDD_OPEN_FILE, path(first) + "tail").iostat().call(), 0);
  EXPECT_TRUE(exists(first));
}

TEST_F(ConnectionTest, DefaultFileIsTheDirectory) {
  std::filesystem::create_directory(directory_ / "data");
  // OPEN (10, FILE='x.dat', DEFAULTFILE='<dir>/data/') and DEFAULTFILE='<dir>/data'
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "x.dat").text(QELVMDD_OPEN_DEFAULTFILE, path("data/") + " ")
                .text(QELVMDD_OPEN_SHARE, "DENYNONE").call(),
            0);
  // The trailing blank of DEFAULTFILE= is dropped and the slash already there is used, so no
  // second separator appears.
  EXPECT_EQ(std::string(lub(10)->file_name), path("data/x.dat"));
  // Unit 10 still holds the same x.dat, so both OPENs need DENYNONE.
  ASSERT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "x.dat").text(QELVMDD_OPEN_DEFAULTFILE, path("data"))
                .text(QELVMDD_OPEN_SHARE, "DENYNONE").call(),
            0);
  // The directory came without a separator at its end, so one is put in.
  EXPECT_EQ(std::string(lub(11)->file_name), (directory_ / "data" / "x.dat").string()) << "the host's separator";
  EXPECT_TRUE(exists("data/x.dat"));
  // A joined name longer than 256 characters is a file name error.
  EXPECT_EQ(Open(use(12)).text(QELVMDD_OPEN_FILE, std::string(200, 'y')).text(QELVMDD_OPEN_DEFAULTFILE,
                                                                             std::string(60, 'd'))
                .iostat().call(),
            43);
}

TEST_F(ConnectionTest, ScratchFilesAreNewHiddenAndGoneWhenClosed) {
  set_env("TMPDIR", directory_.string());
  set_env("TMP", directory_.string());  // Windows host: GetTempPathA reads TMP
  // OPEN (10, STATUS='SCRATCH')
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_STATUS, "scratch").call(), 0);
  LUB* scratch = lub(10);
  // The name is copied because it is compared again after other units have been opened.
  std::string name = scratch->file_name;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // file lies in the chosen directory and its name begins with FOR.
  EXPECT_EQ(name.rfind(path("FOR"), 0), 0u) << name;
#if defined(_WIN32)
  // Windows host: the name goes when the last handle closes.
  EXPECT_TRUE(std::filesystem::exists(name)) << "kept while open";
#else
  EXPECT_FALSE(std::filesystem::exists(name)) << "deleted once open";
#endif
  EXPECT_TRUE(scratch->attr1 & attr1::kScratch);
  // The unit must still work although the name may be gone: on a POSIX host an unlinked file lives
  // on as long as a handle to it is open.
  ASSERT_TRUE(host::file_write(scratch->handle, "abc", 3));
  // Another scratch unit gets another file; a failed one leaves nothing.
  ASSERT_EQ(Open(use(11)).text(QELVMDD_OPEN_STATUS, "SCRATCH").call(), 0);
  EXPECT_NE(std::string(lub(11)->file_name), name);
  // Keeping a scratch file is a contradiction, and OPEN answers it with 46, the same number that
  // CLOSE gives for KEEP.
  EXPECT_EQ(Open(use(12)).text(QELVMDD_OPEN_STATUS, "SCRATCH").text(QELVMDD_OPEN_DISPOSE, "SAVE").iostat().call(), 46);
#if defined(_WIN32)
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_), std::filesystem::directory_iterator()), 2)
      << "the two open scratch files alone";
#else
  // Two scratch units are open at this point and a third was refused, yet none of them may show a
  // name here.
  EXPECT_TRUE(std::filesystem::is_empty(directory_));
#endif
}

TEST_F(ConnectionTest, StatusesCreateReplaceAndRefuse) {
  write_file("old.dat", "old contents");
  // NEW refuses an existing file with 10, and the next line makes sure that the refusal did not
  // cut it.
  EXPECT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "old.dat").text(QELVMDD_OPEN_STATUS, "NEW").iostat().call(), 10);
  EXPECT_EQ(read_file("old.dat"), "old contents");
  // The failed OPEN of unit 10 left no connection behind, so nothing stands in the way of opening
  // the same file here.
  ASSERT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "old.dat").text(QELVMDD_OPEN_STATUS, "REPLACE").call(), 0);
  EXPECT_EQ(read_file("old.dat"), "") << "REPLACE cuts the file";
  ASSERT_EQ(Open(use(12)).text(QELVMDD_OPEN_FILE, "new.dat").text(QELVMDD_OPEN_STATUS, "NEW").call(), 0);
  EXPECT_TRUE(exists("new.dat"));
  EXPECT_EQ(Open(use(13)).text(QELVMDD_OPEN_FILE, "no/such/dir/f").iostat().call(), 29);
  // The failure is the same as on the line above, a missing directory; the attribute changes just
  // the number, from 29 to 602.
  EXPECT_EQ(Open(use(14)).text(QELVMDD_OPEN_FILE, "no/such/dir/f").flags(kCompatibility).iostat().call(), 602);
  // A name the system cannot take; a failure without a message of its own
  // keeps the system error for the report.
#if defined(_WIN32)
  // Windows host: the system takes the long name for a path that is not there.
  EXPECT_EQ(Open(use(15)).text(QELVMDD_OPEN_FILE, std::string(300, 'n')).iostat().call(), 29);
#else
  EXPECT_EQ(Open(use(15)).text(QELVMDD_OPEN_FILE, std::string(300, 'n')).iostat().call(), 43);
#endif
  // A directory is not a file to connect, read-only neither.
  std::filesystem::create_directory(directory_ / "folder");
  EXPECT_EQ(Open(use(17)).text(QELVMDD_OPEN_FILE, "folder").text(QELVMDD_OPEN_STATUS, "OLD").iostat().call(), 9);
  // A scratch file in a directory that is not there.
  EXPECT_EQ(Open(use(18)).text(QELVMDD_OPEN_STATUS, "SCRATCH").text(QELVMDD_OPEN_DEFAULTFILE, path("nowhere"))
                .iostat().call(),
            29);
#if !defined(_WIN32)
  // POSIX host: a symbolic link to itself (a Windows host needs a privilege to make one).
  std::filesystem::create_symlink("loop", directory_ / "loop");
  // The number 30 is a general one, also given for a sharing violation, so the system error is
  // what tells the causes apart.
  EXPECT_EQ(Open(use(16)).text(QELVMDD_OPEN_FILE, "loop").iostat().call(), 30);
  EXPECT_NE(last_system_error(), 0);
#endif
}

// ---- devices ----

TEST_F(ConnectionTest, DeviceNames) {
  // OPEN (10, FILE='CON.txt'): the console, bound per statement.
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "con.txt").call(), 0);
  // This pointer is used again after the second OPEN of unit 10, which changes the connected unit
  // in place and does not make a new record.
  LUB* console = lub(10);
  // The extension is dropped and the letters stay as they were typed.
  EXPECT_EQ(std::string(console->file_name), "con");
  EXPECT_EQ(console->device_code, device::kConsoleOutput);
  EXPECT_TRUE(console->attr3 & attr3::kConsolePerOperation);
  EXPECT_EQ(console->structure, StructureKind::kTerminal);
  EXPECT_EQ(console->handle, host::standard_handle(host::StandardHandle::kOutput));
  EXPECT_FALSE(exists("con.txt"));
  // The unit is still connected to the same device, so this OPEN only changes a property:
  // BLANK='ZERO' clears the bit that is checked two lines below.
  ASSERT_EQ(Open(10).text(QELVMDD_OPEN_FILE, "CON").text(QELVMDD_OPEN_BLANK, "ZERO").call(), 0);
  EXPECT_TRUE(console->attr3 & attr3::kConsolePerOperation) << "a re-OPEN keeps the binding";
  EXPECT_FALSE(console->attr1 & attr1::kBlankNull);

#if !defined(_WIN32)
  // The longer device names with an extension are ordinary files (POSIX
  // host: on Windows the system itself takes them for the devices).
  ASSERT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "CONOUT$.txt").call(), 0);
  ASSERT_EQ(Open(use(12)).text(QELVMDD_OPEN_FILE, "LPT1.txt").call(), 0);
  EXPECT_TRUE(exists("CONOUT$.txt"));
  EXPECT_TRUE(exists("LPT1.txt"));
  EXPECT_EQ(lub(12)->device_code, device::kFile);
#endif

  // A device always exists, and REPLACE is accepted for it without an attempt to delete or create
  // anything.
  ASSERT_EQ(Open(use(13)).text(QELVMDD_OPEN_FILE, "NUL").text(QELVMDD_OPEN_STATUS, "REPLACE").call(), 0);
  EXPECT_EQ(lub(13)->device_code, device::kNull);
  EXPECT_TRUE(host::is_character_device(lub(13)->handle));
  EXPECT_FALSE(lub(13)->attr3 & attr3::kBuffered);

  // The first serial port under any of its names, here the null device.
  set_env("FOR_COM1", host::path_exists("/dev/null") ? "/dev/null" : "NUL");
  ASSERT_EQ(Open(use(14)).text(QELVMDD_OPEN_FILE, "aux").call(), 0);
  // The unit carries the name of the port, COM1, although AUX was asked for and the variable led
  // to the null device.
  EXPECT_EQ(std::string(lub(14)->file_name), "COM1");
  EXPECT_EQ(lub(14)->device_code, device::kSerialPort);

  // The port's variable points to a path that does not exist. The error is 42, not the 29 of an
  // ordinary missing file.
  set_env("FOR_COM3", path("no-such-port"));
  EXPECT_EQ(Open(use(19)).text(QELVMDD_OPEN_FILE, "COM3").iostat().call(), 42);

  ASSERT_EQ(Open(use(15)).text(QELVMDD_OPEN_FILE, "user").call(), 0);
  // The alias USER is turned into CON, while a name typed as con keeps its own letters.
  EXPECT_EQ(std::string(lub(15)->file_name), "CON");
  EXPECT_EQ(lub(15)->device_code, device::kConsoleOutput);

  // Devices hold no direct access, and with the attribute only sequential
  // formatted or binary connections.
  EXPECT_EQ(Open(use(16)).text(QELVMDD_OPEN_FILE, "NUL").text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .number(QELVMDD_OPEN_RECL, 4).iostat().call(),
            51);
  EXPECT_EQ(Open(use(17)).text(QELVMDD_OPEN_FILE, "NUL").text(QELVMDD_OPEN_FORM, "UNFORMATTED")
                .flags(kCompatibility).iostat().call(),
            553);
  ASSERT_EQ(Open(use(18)).text(QELVMDD_OPEN_FILE, "NUL").text(QELVMDD_OPEN_FORM, "BINARY").flags(kCompatibility)
                .call(),
            0);
  // A device counts as a file that was there before, though no STATUS= said so.
  EXPECT_TRUE(lub(18)->attr1 & attr1::kOpenedOld);
}

TEST_F(ConnectionTest, ConsoleInputAndOutputShareOneRecord) {
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "CONOUT$").call(), 0);
  ASSERT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "CON").call(), 0);
  // An output unit and a unit on CON hold the same share record, so there is one count for both.
  FileShare* share = lub(10)->file_share;
  EXPECT_EQ(share, lub(11)->file_share);
  std::uint32_t references = share->reference_count;
  // The test asks for at least two, and below for a drop of one, so it does not depend on how many
  // other units are on the console.
  EXPECT_GE(references, 2u);
  ASSERT_EQ(close_connection(*lub(11)), kSuccess);
  // Reading the record after the close is in order because unit 10 still holds a reference to it.
  EXPECT_EQ(share->reference_count, references - 1);
}

// ---- sharing ----

TEST_F(ConnectionTest, ShareModesBetweenOpens) {
  struct Case {
    const char* first_share;
    const char* first_action;
    const char* second_share;
    const char* second_action;
    bool admitted;
  };
  // Two questions decide a case: does the first unit's share mode allow the second's action, and
  // does the second's share mode allow what the first is doing? In the third case DENYWR meets
  // READWRITE and fails on the first question.
  const Case cases[] = {
      {"DENYRW", "READ", "DENYNONE", "READ", false},
      {"DENYWR", "READ", "DENYNONE", "READ", true},
      {"DENYWR", "READ", "DENYNONE", "READWRITE", false},
      {"DENYRD", "WRITE", "DENYNONE", "WRITE", true},
      {"DENYRD", "WRITE", "DENYNONE", "READ", false},
      {"DENYNONE", "READWRITE", "DENYWR", "READ", false},  // the second would deny the first's writing
      {"DENYNONE", "READ", "DENYWR", "READ", true},
      {"DENYNONE", "READWRITE", "DENYNONE", "READWRITE", true},
  };
  std::int32_t unit = 10;
  for (const Case& c : cases) {
    std::string file = "shared" + std::to_string(unit) + ".dat";
    // The file has to exist beforehand, as several of the first OPENs merely read.
    write_file(file, "");
    ASSERT_EQ(Open(use(unit)).text(QELVMDD_OPEN_FILE, file).text(QELVMDD_OPEN_SHARE, c.first_share)
                  .text(QELVMDD_OPEN_ACTION, c.first_action).call(),
              0);
    // A case takes two unit numbers, an even one and the odd one after it, and both stay
    // connected; hence the step of 2 at the end of the loop.
    std::int32_t second = use(unit + 1);
    std::int32_t result = Open(second).text(QELVMDD_OPEN_FILE, file).text(QELVMDD_OPEN_SHARE, c.second_share)
                              .text(QELVMDD_OPEN_ACTION, c.second_action).iostat().call();
    if (c.admitted) {
      EXPECT_EQ(result, 0) << c.first_share << " " << c.second_share;
    } else {
      EXPECT_EQ(result, 30) << c.first_share << " " << c.second_share;
      // The Windows number for a sharing violation is expected on both hosts, so callers of ERRSNS
      // see the same value.
      EXPECT_EQ(last_system_error(), 32) << "sharing violation";
    }
    unit += 2;
  }
  // Two OPENs without SHARE= may both read, not both write; SHARED lets
  // both write.
  write_file("plain.dat", "");
  ASSERT_EQ(Open(use(unit)).text(QELVMDD_OPEN_FILE, "plain.dat").call(), 0);
  // Without ACTION= a unit asks for reading and writing, while the default share mode lets others
  // read only. The second OPEN therefore fails.
  EXPECT_EQ(Open(use(unit + 1)).text(QELVMDD_OPEN_FILE, "plain.dat").iostat().call(), 30);
  ASSERT_EQ(Open(use(unit + 2)).text(QELVMDD_OPEN_FILE, "both.dat").number(QELVMDD_OPEN_SHARED, 1).call(), 0);
  EXPECT_EQ(Open(use(unit + 3)).text(QELVMDD_OPEN_FILE, "both.dat").number(QELVMDD_OPEN_SHARED, 1).call(), 0);
}

TEST_F(ConnectionTest, RefusedOpenForSharingLeavesTheDataAlone) {
  write_file("keep.dat", "precious");
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "keep.dat").text(QELVMDD_OPEN_SHARE, "DENYRW").call(), 0);
  // REPLACE would empty the file. The share check has to come before the cut, or a refused OPEN
  // would destroy data that another unit is using.
  EXPECT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "keep.dat").text(QELVMDD_OPEN_STATUS, "REPLACE").iostat().call(), 30);
  // Windows host: the share mode holds against the test's own reading too.
  ASSERT_EQ(close_connection(*lub(10)), kSuccess);
  EXPECT_EQ(read_file("keep.dat"), "precious");
}

// ---- the read-only retry ----

TEST_F(ConnectionTest, ReadOnlyFileIsOpenedReadOnlyByTheRetry) {
  // The contents are written before the permissions are taken away; the other order would fail.
  write_file("ro.dat", "data\r\n");
  namespace fs = std::filesystem;
  fs::permissions(path("ro.dat"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // A privileged user writes any file; a read-only file of the system then
  // stands in.
  std::string file = path("ro.dat");
  // Opening for append is a probe that changes no data. It succeeds when permissions do not bind
  // the user, as with root.
  if (std::ofstream(file, std::ios::app).is_open()) file = "/sys/devices/system/cpu/online";
  if (!fs::exists(file)) GTEST_SKIP() << "no file that this user cannot write";

  // OPEN (10, FILE=file) without ACTION=: read-only by the retry.
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, file).iostat().call(), 0);
  // Two bits are set: one says that the unit cannot write, the other that it became so through the
  // retry and not through ACTION=.
  EXPECT_TRUE(lub(10)->attr1 & attr1::kReadOnly);
  EXPECT_TRUE(lub(10)->attr2 & attr2::kReadOnlyRetry);
  // WRITE (10, '(A)') 'x' fails with 47.
  std::string x = "x";
  // The OPEN succeeded silently, so the program first hears of the restriction here, at its first
  // WRITE.
  EXPECT_EQ(Statement::write_fmt(10, "(A)").item(x).iostat().end(), 47);
  // ACTION='READWRITE' still allows the retry; ACTION='WRITE' does not.
  EXPECT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, file).text(QELVMDD_OPEN_ACTION, "READWRITE")
                .text(QELVMDD_OPEN_SHARE, "DENYNONE").iostat().call(),
            0);
  // Unit 10 still has the file open, which is why this OPEN gives DENYNONE. The retry then lowers
  // READWRITE to reading.
  EXPECT_TRUE(lub(11)->attr1 & attr1::kReadOnly);
  // Reading is no substitute for a unit that asked just to write, so the OPEN fails with 9, or
  // with 600 under the attribute.
  EXPECT_EQ(Open(use(12)).text(QELVMDD_OPEN_FILE, file).text(QELVMDD_OPEN_ACTION, "WRITE").iostat().call(), 9);
  EXPECT_EQ(Open(use(13)).text(QELVMDD_OPEN_FILE, file).text(QELVMDD_OPEN_ACTION, "WRITE").flags(kCompatibility)
                .iostat().call(),
            600);
}

// ---- positioning ----

TEST_F(ConnectionTest, AppendCoversATrailingEndOfFileMark) {
  struct Case {
    const char* what;
    std::string contents;
    std::vector<std::pair<int, const char*>> words;
    std::int32_t recl;
    // The offset expected after the OPEN: the end of the data, in front of a mark if the file has
    // one.
    std::int64_t position;
  };
  // The explicit length is needed because the text holds null bytes, at the first of which the
  // string would otherwise end. A 4-byte length, 3 bytes of data and the length again make 11.
  const std::string record = std::string("\x03\0\0\0abc\x03\0\0\0", 11);
  // A mark counts only as a record of its own in the unit's format. With fixed records of 4 bytes,
  // 0x1A and three blanks is a mark, so the position is 4; 0x1A followed by two blanks and an x is
  // data, so it is 8. Binary units have no marks, and their 0x1A stays.
  const Case cases[] = {
      {"stream_lf, bare mark", "abc\r\n\x1a", {}, 0, 5},
      {"stream_lf, mark record", "abc\r\n\x1a\r\n", {}, 0, 5},
      {"stream_lf, no mark", "abc\r\n", {}, 0, 5},
      {"empty file", "", {}, 0, 0},
      {"one byte", "\x1a", {}, 0, 0},
      {"stream", "abc\x1a", {{QELVMDD_OPEN_CARRIAGECONTROL, "NONE"}}, 0, 3},
      {"variable", record + std::string("\x01\0\0\0\x1a\x01\0\0\0", 9), {{QELVMDD_OPEN_FORM, "UNFORMATTED"}}, 0, 11},
      {"variable, no mark", record, {{QELVMDD_OPEN_FORM, "UNFORMATTED"}}, 0, 11},
      {"fixed", "abcd\x1a   ", {{QELVMDD_OPEN_RECORDTYPE, "FIXED"}}, 4, 4},
      {"fixed, not a mark", "abcd\x1a  x", {{QELVMDD_OPEN_RECORDTYPE, "FIXED"}}, 4, 8},
      {"write-only", "abc\r\n\x1a", {{QELVMDD_OPEN_ACTION, "WRITE"}}, 0, 5},
      {"binary keeps the byte", "abc\x1a", {{QELVMDD_OPEN_FORM, "BINARY"}}, 0, 4},
  };
  std::int32_t unit = 10;
  for (const Case& c : cases) {
    std::string file = "append" + std::to_string(unit) + ".dat";
    write_file(file, c.contents);
    Open statement(use(unit));
    statement.text(QELVMDD_OPEN_FILE, file).text(QELVMDD_OPEN_POSITION, "APPEND");
    for (const auto& [keyword, value] : c.words) statement.text(keyword, value);
    if (c.recl != 0) statement.number(QELVMDD_OPEN_RECL, c.recl);
    ASSERT_EQ(statement.iostat().call(), 0) << c.what;
    EXPECT_EQ(position_of(unit), c.position) << c.what;
    // The OPEN went to the end without counting records, so the number of the next one is not
    // known.
    EXPECT_EQ(lub(unit)->record_number, kRecordNumberUnknown) << c.what;
    EXPECT_FALSE(lub(unit)->attr2 & attr2::kPositionAsis) << c.what;
    // The bit is set whether or not a mark was found, also for the empty file.
    EXPECT_TRUE(lub(unit)->attr1 & attr1::kCutAtNextWrite) << c.what;
    ++unit;
  }
}

TEST_F(ConnectionTest, AccessAppendAndRewind) {
  write_file("log.dat", "line\r\n");
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "log.dat").text(QELVMDD_OPEN_ACCESS, "APPEND")
                .text(QELVMDD_OPEN_SHARE, "DENYNONE").call(),
            0);
  // The file has 6 bytes, "line" and its two line end characters.
  EXPECT_EQ(position_of(10), 6);
  EXPECT_TRUE(lub(10)->attr1 & attr1::kAppend);
  EXPECT_FALSE(lub(10)->attr1 & attr1::kCutAtNextWrite) << "appending never cuts";
  // POSITION='REWIND' wins over ACCESS='APPEND': the unit starts at 0, the append bit is off and
  // the record number is known again. The file is open on unit 10 as well, so DENYNONE is needed.
  ASSERT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "log.dat").text(QELVMDD_OPEN_ACCESS, "APPEND")
                .text(QELVMDD_OPEN_POSITION, "REWIND").text(QELVMDD_OPEN_SHARE, "DENYNONE").call(),
            0);
  EXPECT_EQ(position_of(11), 0);
  EXPECT_FALSE(lub(11)->attr1 & attr1::kAppend);
  EXPECT_EQ(lub(11)->record_number, 1);
  ASSERT_EQ(Open(use(12)).text(QELVMDD_OPEN_FILE, "log.dat").text(QELVMDD_OPEN_SHARE, "DENYNONE").call(), 0);
  EXPECT_EQ(position_of(12), 0);
  // No POSITION= was given, and this bit records that; the APPEND cases above expect it to be
  // clear.
  EXPECT_TRUE(lub(12)->attr2 & attr2::kPositionAsis);
  // Three OPENs have moved about in the file and none may have changed it.
  EXPECT_EQ(read_file("log.dat"), "line\r\n");
}

// ---- USEROPEN ----

struct UserOpenCall {
  // Holds the arguments of the latest call of user_open for the test to look at. The name is a
  // copy, as the caller's text need not outlive the call.
  std::string name;
  std::uint32_t access, share, creation, flags;
  std::int32_t unit, length;
} user_open_call;

// The words and the unit come by reference and the length of the name by value at the end, as
// Fortran passes them. The result is the open handle, or -1 for failure.
int32_t user_open(const char* name, uint32_t* access, uint32_t* share, uint32_t* security, uint32_t* creation,
                  uint32_t* flags, uint32_t* template_word, int32_t* unit, int32_t name_length) {
  user_open_call = {name, *access, *share, *creation, *flags, *unit, name_length};
  // The security and template words are expected to be zero; with another value the function
  // fails, and so does the OPEN that called it.
  if (*security != 0 || *template_word != 0) return -1;
  host::FileOpenRequest request;
  request.path = name;
  // The function opens in its own way and does not follow the creation word it was given. The test
  // compares the recorded word, so it still sees what the library asked for.
  request.creation = host::FileCreation::kOpenAlways;
  host::Handle handle = host::kInvalidHandle;
  return host::file_open(request, &handle) ? handle : -1;
}

TEST_F(ConnectionTest, UseropenFunctionOpensTheFile) {
  // OPEN (10, FILE='user.dat', STATUS='NEW', ACCESS='DIRECT', RECL=4, USEROPEN=USER_OPEN)
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "user.dat").text(QELVMDD_OPEN_STATUS, "NEW")
                .text(QELVMDD_OPEN_ACCESS, "DIRECT").number(QELVMDD_OPEN_RECL, 4)
                .address(QELVMDD_OPEN_USEROPEN, reinterpret_cast<const void*>(&user_open)).call(),
            0);
  EXPECT_EQ(user_open_call.name, path("user.dat"));
  EXPECT_EQ(user_open_call.length, static_cast<std::int32_t>(path("user.dat").size()));
  EXPECT_EQ(user_open_call.unit, 10);
  // Without ACTION= the function is asked for both reading and writing, and the share word then
  // allows others to read.
  EXPECT_EQ(user_open_call.access, QELVMDD_USEROPEN_GENERIC_READ | QELVMDD_USEROPEN_GENERIC_WRITE);
  EXPECT_EQ(user_open_call.share, QELVMDD_USEROPEN_FILE_SHARE_READ);
  EXPECT_EQ(user_open_call.creation, QELVMDD_USEROPEN_CREATE_NEW);
  // ACCESS='DIRECT' adds the random access flag, and STATUS='NEW' became the CREATE_NEW checked
  // above.
  EXPECT_EQ(user_open_call.flags, QELVMDD_USEROPEN_FILE_ATTRIBUTE_NORMAL | QELVMDD_USEROPEN_FILE_FLAG_RANDOM_ACCESS);
  EXPECT_TRUE(lub(10)->attr1 & attr1::kUserOpen);
  EXPECT_TRUE(exists("user.dat"));
}

// ---- asking for a file name ----

// In a child process: standard input from `answers`, standard output into
// prompts.txt; returns 0 when every check holds.
int ask_for_names(const std::string& answers) {
  // The first word is the program's name and is not taken as an answer, so two file names remain.
  // The blanks around the first one have to be trimmed.
  const char* words[] = {"prog", "  first.dat  ", "second.dat"};
  ArgumentVector vector;
  vector.count = 3;
  vector.words = const_cast<char**>(words);
  set_arguments(vector);
  // The code 90 marks a failed setup, apart from the small numbers that name a failed check.
  if (std::freopen(answers.c_str(), "r", stdin) == nullptr || std::freopen("prompts.txt", "w", stdout) == nullptr)
    return 90;
  auto opened = [](std::int32_t unit, const char* expected) {
    // OPEN (unit, FILE=' ') with missing names asked for
    Open statement(unit);
    // A blank FILE= counts as missing. It is combined with the flag that asks for a name; the next
    // unused argument is then taken.
    statement.text(QELVMDD_OPEN_FILE, " ").flags(QELVMDD_FLAG_ASK_FOR_FILE_NAME).iostat();
    if (statement.call() != 0) return false;
    return std::filesystem::path(UnitFileTest::lub(unit)->file_name).filename() == expected;
  };
  if (!opened(20, "first.dat")) return 1;
  if (!opened(21, "second.dat")) return 2;
  // No arguments remain: the console is asked, again while the answer is blank.
  Open third(22);
  // This statement has no FILE= at all, which is treated like a blank one.
  if (third.flags(QELVMDD_FLAG_ASK_FOR_FILE_NAME).call() != 0) return 3;
  if (std::filesystem::path(UnitFileTest::lub(22)->file_name).filename() != "third.dat") return 4;
  // The text must be in the file before it is read back through a second stream.
  std::fflush(stdout);
  // The prompt ends without a line end, so the repeats follow one another directly. Two blank
  // answers and then a name make three prompts.
  std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 22? ";
  // Binary mode keeps the carriage returns, which are part of the comparison.
  std::FILE* shown = std::fopen("prompts.txt", "rb");
  char text[1024] = {};
  std::size_t got = std::fread(text, 1, sizeof text - 1, shown);
  std::fclose(shown);
  if (std::string(text, got) != prompt + prompt + prompt) return 6;
  // The answers are used up: end of file, which IOSTAT= does not take (only
  // END= would), so it is reported and the program ends with its code.
  Open(23).flags(QELVMDD_FLAG_ASK_FOR_FILE_NAME).iostat().call();
  // Reached only if the last OPEN comes back to its caller, which the test counts as a failure.
  return 5;
}

TEST_F(ConnectionTest, MissingNamesComeFromTheCommandLineThenTheConsole) {
  // The first answer is empty and the second has just blanks, so both are refused; the third is
  // trimmed to third.dat.
  write_file("answers.txt", "\n   \r\n  third.dat \r\n");
  // The child process takes the redirected streams and the replaced arguments with it, so later
  // tests keep their own. Exit code 24 has to come from the library: a code returned by
  // ask_for_names, such as 5 or 90, does not match.
  EXPECT_EXIT(std::_Exit(ask_for_names(path("answers.txt"))), testing::ExitedWith(24),
              "severe \\(24\\): end-of-file during read, unit 23");
}

// ---- host names ----

#if defined(_WIN32)
// Windows host: GetFullPathNameA, with drives and backslashes.
TEST(HostFileNames, FullPathNamesAreLexical) {
  char path[64];
  std::string cwd = std::filesystem::current_path().string();
  // The parts are worked out from the text alone: the single dot goes, the double backslash counts
  // as one, and c is cancelled by the two dots after it, though none of these folders need exist.
  ASSERT_TRUE(host::full_path_name("C:\\a\\.\\b\\\\c\\..\\d", path, sizeof path));
  EXPECT_STREQ(path, "C:\\a\\b\\d");
  ASSERT_TRUE(host::full_path_name("C:\\..\\..", path, sizeof path));
  EXPECT_STREQ(path, "C:\\");
  // Four characters and the terminating null fill the 5 bytes exactly; one character more fails on
  // the next call.
  ASSERT_TRUE(host::full_path_name("C:\\x", path, 5));
  EXPECT_STREQ(path, "C:\\x");
  EXPECT_FALSE(host::full_path_name("C:\\xy", path, 5));
  EXPECT_EQ(host::last_error(), 206u);
  EXPECT_FALSE(host::full_path_name("", path, sizeof path));
  char relative[4096];
  // The larger buffer is for the current directory, which is put in front and may be long.
  ASSERT_TRUE(host::full_path_name("q\\..\\r", relative, sizeof relative));
  EXPECT_EQ(std::string(relative), cwd + "\\r");
}
#else
TEST(HostFileNames, FullPathNamesAreLexical) {
  char path[64];
  std::string cwd = std::filesystem::current_path().string();
  // The dot, the empty part and the slash at the end disappear, and the two dots take c away
  // again. No directory of that name has to exist.
  ASSERT_TRUE(host::full_path_name("/a/./b//c/../d/", path, sizeof path));
  EXPECT_STREQ(path, "/a/b/d");
  // Going up from the root stays at the root.
  ASSERT_TRUE(host::full_path_name("/../..", path, sizeof path));
  EXPECT_STREQ(path, "/");
  // The size includes the terminating null: "/x/y" needs exactly 5 bytes, while "/x/yz" needs 6
  // and is refused, not cut short.
  ASSERT_TRUE(host::full_path_name("/x/y", path, 5));
  EXPECT_STREQ(path, "/x/y");
  EXPECT_FALSE(host::full_path_name("/x/yz", path, 5));
  // The Windows number for a name that is too long is used on this host too.
  EXPECT_EQ(host::last_error(), 206u);
  EXPECT_FALSE(host::full_path_name("", path, sizeof path));
  char relative[4096];
  ASSERT_TRUE(host::full_path_name("q/../r", relative, sizeof relative));
  // In the root directory the separator is already there, so adding one would give "//r".
  EXPECT_EQ(std::string(relative), cwd == "/" ? "/r" : cwd + "/r");
}
#endif

}  // namespace
}  // namespace zandor
