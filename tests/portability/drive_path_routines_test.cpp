// The drive, directory and path routines, called as compiled code calls
// them (each CHARACTER argument an address and a length), in a scratch
// directory.
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "qelvmdd/file_routines.h"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

// The routines take lengths as 32-bit integers, passed after the address they belong to.
int32_t len(const std::string& text) { return static_cast<int32_t>(text.size()); }

// A failed getcwd gives an empty string.
std::string cwd() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// A CHARACTER variable of a given length, blank-filled.
std::string blanks(std::size_t length) { return std::string(length, ' '); }

// The length must be at least the size of the text. The subtraction is unsigned, so a shorter
// length would wrap to a huge count and the string constructor would throw.
std::string padded(const std::string& text, std::size_t length) { return text + blanks(length - text.size()); }

using DrivePathRoutines = UnitFileTest;

// The position in the result stands for the drive letter, so C is the third character: 2 blanks, C
// and 23 blanks make 26. A two-character result ends before that position and comes back blank,
// which also shows that its old contents are overwritten.
TEST_F(DrivePathRoutines, GetdrivesqqMarksDriveCOnly) {
  std::string drives = blanks(26);
  GETDRIVESQQ(drives.data(), len(drives));
  EXPECT_EQ(drives, "  C" + blanks(23));
  std::string short_result = "xx";
  GETDRIVESQQ(short_result.data(), len(short_result));
  EXPECT_EQ(short_result, "  ");
  std::string long_result = blanks(30);
  GETDRIVESQQ(long_result.data(), len(long_result));
  EXPECT_EQ(long_result, "  C" + blanks(27));
}

TEST_F(DrivePathRoutines, DriveSizesAreThoseOfTheRootFileSystem) {
  struct statvfs root;
  ASSERT_EQ(statvfs("/", &root), 0);
  // f_blocks counts units of f_frsize bytes. Widening before the multiplication keeps the product
  // in 64 bits.
  const uint64_t total = static_cast<uint64_t>(root.f_blocks) * root.f_frsize;
  // The 32-bit form saturates instead of wrapping.
  const int32_t total32 = total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
  // Upper and lower case, a blank, an empty name and a name with text after the letter must all
  // select the same drive.
  for (std::string drive : {"C", "c", " ", "", "C:\\"}) {
    int32_t size = 0, avail = -5;
    EXPECT_EQ(GETDRIVESIZEQQ(drive.data(), len(drive), &size, &avail), 1) << drive;
    // A file system of 3,000,000,000 bytes, for example, is reported here as 2147483647.
    EXPECT_EQ(size, total32) << drive;
    // Free space can change between two calls, so it is checked against a range instead of an
    // exact figure. The start value of -5 fails this check if the routine stores nothing.
    EXPECT_GE(avail, 0);
    EXPECT_LE(avail, size);
  }
  for (std::string drive : {"C", "c", " ", "@", ""}) {
    int64_t size = 0, avail = -5;
    EXPECT_EQ(GETDRIVESIZEEXQQ(drive.data(), len(drive), &size, &avail), 1) << drive;
    EXPECT_EQ(static_cast<uint64_t>(size), total) << drive;
    EXPECT_GE(avail, 0);
    EXPECT_LE(avail, size);
  }
  int64_t size = 0, avail = 0;
  // A null address with length 0 is accepted like an empty name and means the current drive.
  EXPECT_EQ(GETDRIVESIZEEXQQ(nullptr, 0, &size, &avail), 1);
  EXPECT_EQ(static_cast<uint64_t>(size), total);
}

TEST_F(DrivePathRoutines, DriveSizesOfMissingAndInvalidDrives) {
  struct Case {
    const char* drive;
    int expected_errno;
  };
  // A drive number outside 0 to 26 is invalid; D to Z do not exist here.
  for (Case c : {Case{"D", 2}, Case{"z", 2}, Case{"1", 22}, Case{"[", 22}}) {
    // The sevens act as markers: a failed call must leave the size as it was.
    int32_t size = 7, avail = 7;
    errno = 0;
    EXPECT_EQ(GETDRIVESIZEQQ(c.drive, 1, &size, &avail), 0) << c.drive;
    // 2 is ENOENT and 22 is EINVAL. Counting from the at sign as 0, D is 4 and Z is 26, while the
    // bracket just after Z is 27 and so the first invalid number above the range.
    EXPECT_EQ(errno, c.expected_errno) << c.drive;
    EXPECT_EQ(size, 7);
    int64_t size64 = 7, avail64 = 7;
    errno = 0;
    EXPECT_EQ(GETDRIVESIZEEXQQ(c.drive, 1, &size64, &avail64), 0) << c.drive;
    EXPECT_EQ(errno, c.expected_errno) << c.drive;
    EXPECT_EQ(size64, 7);
  }
  // The at sign is drive 0, the current drive, for both.
  int32_t size = 0, avail = 0;
  EXPECT_EQ(GETDRIVESIZEQQ("@", 1, &size, &avail), 1);
}

TEST_F(DrivePathRoutines, GetdrivedirqqGivesTheCurrentDirectory) {
  const std::string here = cwd();
  // A blank and a digit stand for the current drive here, although the size routines refuse a
  // digit.
  for (char drive : {'C', 'c', ' ', '9'}) {
    // The one buffer serves both ways: its first character names the drive on entry, and the
    // directory replaces it on return. The five extra characters must come back blank.
    std::string buffer = padded(std::string(1, drive), here.size() + 5);
    EXPECT_EQ(GETDRIVEDIRQQ(buffer.data(), len(buffer)), len(here)) << drive;
    EXPECT_EQ(buffer, padded(here, here.size() + 5));
  }
  // A buffer exactly as long as the directory is enough, since no room is needed for a terminator.
  std::string exact = padded("C", here.size());
  EXPECT_EQ(GETDRIVEDIRQQ(exact.data(), len(exact)), len(here));
  EXPECT_EQ(exact, here);
  // Too short: 0, with the start of the directory in the buffer.
  std::string small = "C   ";
  errno = 0;
  EXPECT_EQ(GETDRIVEDIRQQ(small.data(), len(small)), 0);
  EXPECT_EQ(small, here.substr(0, 4));
  EXPECT_EQ(errno, EINVAL);
  std::string other = padded("D", 64);
  errno = 0;
  // With 64 characters the call fails over the missing drive, and ENOENT tells this apart from the
  // EINVAL of a short buffer.
  EXPECT_EQ(GETDRIVEDIRQQ(other.data(), len(other)), 0);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(DrivePathRoutines, ChangedriveqqAcceptsDriveCOnly) {
  const std::string here = cwd();
  EXPECT_EQ(CHANGEDRIVEQQ("C", 1), 1);
  // Lower case and trailing blanks are accepted.
  EXPECT_EQ(CHANGEDRIVEQQ("c  ", 3), 1);
  // Changing to C leaves the current directory alone.
  EXPECT_EQ(cwd(), here);
  errno = 0;
  EXPECT_EQ(CHANGEDRIVEQQ("D", 1), 0);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  // Unlike the size routines, this one doesn't take a blank for the current drive. It is invalid
  // (EINVAL), while D is a valid letter without a drive (ENOENT).
  EXPECT_EQ(CHANGEDRIVEQQ(" ", 1), 0);
  EXPECT_EQ(errno, EINVAL);
  errno = 0;
  EXPECT_EQ(CHANGEDRIVEQQ("#", 1), 0);
  EXPECT_EQ(errno, EINVAL);
}

TEST_F(DrivePathRoutines, DirectoriesAreMadeEnteredAndRemoved) {
  const std::string here = cwd();
  const std::string name = "new dir.d   ";  // a blank inside, trailing blanks
  EXPECT_EQ(MAKEDIRQQ(name.data(), len(name)), 1);
  EXPECT_TRUE(exists("new dir.d"));
  errno = 0;
  // The second attempt must see the same trimmed name, hence EEXIST rather than a new directory
  // whose name ends in blanks.
  EXPECT_EQ(MAKEDIRQQ(name.data(), len(name)), 0);
  EXPECT_EQ(errno, EEXIST);

  EXPECT_EQ(CHANGEDIRQQ(name.data(), len(name)), 1);
  EXPECT_EQ(cwd(), here + "/new dir.d");
  EXPECT_EQ(CHANGEDIRQQ("..", 2), 1);
  EXPECT_EQ(cwd(), here);
  errno = 0;
  EXPECT_EQ(CHANGEDIRQQ("missing", 7), 0);
  EXPECT_EQ(errno, ENOENT);

  // Drive prefixes and backslashes are host names.
  const std::string nested = "C:new dir.d\\inner";
  // The prefix C: is dropped and the backslash becomes a slash, so the name stays relative and
  // inner lands in the directory made above.
  EXPECT_EQ(MAKEDIRQQ(nested.data(), len(nested)), 1);
  EXPECT_TRUE(exists("new dir.d/inner"));
  const std::string absolute = "C:" + here + "\\new dir.d\\inner";
  EXPECT_EQ(CHANGEDIRQQ(absolute.data(), len(absolute)), 1);
  EXPECT_EQ(cwd(), here + "/new dir.d/inner");
  // The relative names below are resolved from the scratch directory, so the test has to return
  // there before it removes anything.
  EXPECT_EQ(CHANGEDIRQQ(here.data(), len(here)), 1);
  errno = 0;
  EXPECT_EQ(MAKEDIRQQ("D:\\x", 4), 0);
  EXPECT_EQ(errno, ENOENT);

  errno = 0;
  // Removal doesn't descend into a directory, so inner has to go first.
  EXPECT_EQ(DELDIRQQ(name.data(), len(name)), 0);  // not empty
  EXPECT_EQ(errno, ENOTEMPTY);
  EXPECT_EQ(DELDIRQQ("new dir.d/inner", 15), 1);
  EXPECT_EQ(DELDIRQQ(name.data(), len(name)), 1);
  EXPECT_FALSE(exists("new dir.d"));
  errno = 0;
  EXPECT_EQ(DELDIRQQ(name.data(), len(name)), 0);
  EXPECT_EQ(errno, ENOENT);
}

// Names are resolved as text: dot and dot-dot parts, doubled slashes and a trailing slash
// disappear without the named files having to exist. A drive prefix without a slash after it, as
// in c:rel, still counts from the current directory, and a blank name gives that directory itself.
TEST_F(DrivePathRoutines, FullpathqqMakesNamesAbsolute) {
  const std::string here = cwd();
  struct Case {
    std::string name;
    std::string full;
  };
  const Case cases[] = {
      {"data.txt   ", here + "/data.txt"},
      {"a/../b/./c.txt", here + "/b/c.txt"},
      {"C:\\usr\\lib", "/usr/lib"},
      {"c:rel\\x", here + "/rel/x"},
      {"/tmp//y/", "/tmp/y"},
      {" ", here},
      {"caf\xc3\xa9 au lait.d", here + "/caf\xc3\xa9 au lait.d"},
  };
  for (const Case& c : cases) {
    std::string buffer = blanks(here.size() + 40);
    // The result counts the characters of the full name without the blanks that fill the rest of
    // the buffer.
    EXPECT_EQ(FULLPATHQQ(c.name.data(), len(c.name), buffer.data(), len(buffer)), len(c.full)) << c.name;
    EXPECT_EQ(buffer, padded(c.full, buffer.size())) << c.name;
  }
  // A short buffer holds the start; the result is still the whole length.
  std::string small = blanks(10);
  // The 5 is the slash plus the four letters of file.
  EXPECT_EQ(FULLPATHQQ("file", 4, small.data(), len(small)), len(here) + 5);
  EXPECT_EQ(small, (here + "/file").substr(0, 10));
  errno = 0;
  std::string buffer = blanks(20);
  EXPECT_EQ(FULLPATHQQ("Q:x", 3, buffer.data(), len(buffer)), 0);
  EXPECT_EQ(errno, ENOENT);
}

// The extension starts at the last dot, so archive.tar.gz splits into archive.tar and .gz,
// .profile is all extension, and a final dot is an extension by itself. The drive part is filled
// just when the path names a drive, in upper case, while a bare name still receives the current
// directory. The result is the length of the directory part, 5 for /dir/.
TEST_F(DrivePathRoutines, SplitpathqqGivesTheFourParts) {
  const std::string here = cwd();
  struct Case {
    std::string path;
    std::string drive, dir, name, ext;
  };
  const Case cases[] = {
      {"C:\\dir\\name.ext", "C:", "/dir/", "name", ".ext"},
      {"c:/dir/sub/archive.tar.gz  ", "C:", "/dir/sub/", "archive.tar", ".gz"},
      {"notes", "", here + "/", "notes", ""},
      {"/", "", "/", "", ""},
      {"/x/.profile", "", "/x/", "", ".profile"},
      {"/x/trailing.", "", "/x/", "trailing", "."},
      {"/a b/c d.e f", "", "/a b/", "c d", ".e f"},
  };
  for (const Case& c : cases) {
    // The directory argument is sized from the current directory because the row for notes returns
    // it in full.
    std::string drive = blanks(4), dir = blanks(here.size() + 20), name = blanks(20), ext = blanks(8);
    EXPECT_EQ(SPLITPATHQQ(c.path.data(), len(c.path), drive.data(), len(drive), dir.data(), len(dir), name.data(),
                          len(name), ext.data(), len(ext)),
              len(c.dir))
        << c.path;
    EXPECT_EQ(drive, padded(c.drive, drive.size())) << c.path;
    EXPECT_EQ(dir, padded(c.dir, dir.size())) << c.path;
    EXPECT_EQ(name, padded(c.name, name.size())) << c.path;
    EXPECT_EQ(ext, padded(c.ext, ext.size())) << c.path;
  }
  // Parts longer than their arguments are cut.
  std::string drive = blanks(1), dir = blanks(3), name = blanks(2), ext = blanks(2);
  const std::string path = "C:\\long\\filename.text";
  EXPECT_EQ(SPLITPATHQQ(path.data(), len(path), drive.data(), len(drive), dir.data(), len(dir), name.data(),
                        len(name), ext.data(), len(ext)),
            6);
  // Each part is cut on its own: C, /lo, fi and .t. The result above is still 6, the whole length
  // of /long/, so a caller can tell that the directory didn't fit.
  EXPECT_EQ(drive + dir + name + ext, "C/lofi.t");
  errno = 0;
  EXPECT_EQ(SPLITPATHQQ("E:\\x", 4, drive.data(), len(drive), dir.data(), len(dir), name.data(), len(name),
                        ext.data(), len(ext)),
            0);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(DrivePathRoutines, FindfileqqSearchesHereThenTheList) {
  const std::string here = cwd();
  ASSERT_EQ(MAKEDIRQQ("one", 3), 1);
  ASSERT_EQ(MAKEDIRQQ("two", 3), 1);
  write_file("one/only-one.txt", "1");
  write_file("two/only-two.txt", "2");
  // local.txt exists both here and in two, which shows that the current directory is searched
  // before the list.
  write_file("two/local.txt", "2");
  write_file("local.txt", "here");
  // Colons separate the entries, yet the one after the drive letter C belongs to its entry. The
  // list also holds a missing directory and an empty entry, which must not stop the search, and a
  // final backslash, which must not double the slash in the result.
  set_env("ZANDOR_FIND_LIST", "/nonexistent::" + here + "/one:C:" + here + "\\two\\");
  const std::string variable = "ZANDOR_FIND_LIST  ";
  struct Case {
    std::string file;
    std::string found;
  };
  const Case cases[] = {
      {"local.txt", here + "/local.txt"},
      {"only-one.txt  ", here + "/one/only-one.txt"},
      {"only-two.txt", here + "/two/only-two.txt"},
      {"two", here + "/two"},
  };
  // The row for two shows that a directory counts as found, not just a regular file.
  for (const Case& c : cases) {
    std::string buffer = blanks(here.size() + 30);
    EXPECT_EQ(FINDFILEQQ(c.file.data(), len(c.file), variable.data(), len(variable), buffer.data(), len(buffer)),
              len(c.found))
        << c.file;
    EXPECT_EQ(buffer, padded(c.found, buffer.size())) << c.file;
  }
  std::string small = blanks(4);
  // The 17 is the length of /two/only-two.txt. As with FULLPATHQQ, a short buffer receives the
  // start and the result is the whole length.
  EXPECT_EQ(FINDFILEQQ("only-two.txt", 12, variable.data(), len(variable), small.data(), len(small)),
            len(here) + 17);
  EXPECT_EQ(small, here.substr(0, 4));
  // A blank file name is reported as not found; it doesn't match the searched directory itself.
  for (const std::string missing : {"absent.txt", " "}) {
    std::string buffer = blanks(10);
    errno = 0;
    EXPECT_EQ(FINDFILEQQ(missing.data(), len(missing), variable.data(), len(variable), buffer.data(), len(buffer)),
              0);
    EXPECT_EQ(errno, ENOENT);
  }
  // An unset variable leaves only the current directory.
  std::string buffer = blanks(10);
  // only-one.txt lies in one and not here, so without the list it can't be found.
  EXPECT_EQ(FINDFILEQQ("only-one.txt", 12, "ZANDOR_NO_SUCH_LIST", 19, buffer.data(), len(buffer)), 0);
}

TEST_F(DrivePathRoutines, OverlongNamesFailCleanly) {
  // Longer than any host name: refused, and nothing is written past the
  // arguments.
  const std::string endless = std::string(3000, 'd') + "/" + std::string(3000, 'n') + "/*";
  // The blanks double as a check that a refused name leaves the output untouched.
  std::string buffer = blanks(16);
  errno = 0;
  EXPECT_EQ(FULLPATHQQ(endless.data(), len(endless), buffer.data(), len(buffer)), 0);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(buffer, blanks(16));
  std::string drive = blanks(2), dir = blanks(8), name = blanks(8), ext = blanks(8);
  EXPECT_EQ(SPLITPATHQQ(endless.data(), len(endless), drive.data(), len(drive), dir.data(), len(dir), name.data(),
                        len(name), ext.data(), len(ext)),
            0);
  errno = 0;
  EXPECT_EQ(FINDFILEQQ(endless.data(), len(endless), "PATH", 4, buffer.data(), len(buffer)), 0);
  // The search reports an overlong name as not found, whereas FULLPATHQQ above calls it invalid.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(DELFILESQQ(endless.data(), len(endless)), 0);
  EXPECT_EQ(MAKEDIRQQ(endless.data(), len(endless)), 0);
  EXPECT_EQ(CHANGEDIRQQ(endless.data(), len(endless)), 0);
  qelvmdd_file_info record;
  int32_t handle = QELVMDD_SEARCH_START;
  EXPECT_EQ(GETFILEINFOQQ(endless.data(), len(endless), &record, &handle), 0);
  // The failure shows in the handle as well as in the result: the start value passed in is
  // replaced by the error value.
  EXPECT_EQ(handle, QELVMDD_SEARCH_ERROR);
}

TEST_F(DrivePathRoutines, PackedTimesRoundTripThroughTheLocalCalendar) {
  int32_t packed = 0;
  const int16_t fields[6] = {2001, 12, 31, 23, 59, 58};
  // Fields go by address in the order year, month, day, hour, minute, second, with the full year
  // and months counted from 1.
  PACKTIMEQQ(&packed, &fields[0], &fields[1], &fields[2], &fields[3], &fields[4], &fields[5]);
  struct tm expected = {};
  // The C calendar counts years from 1900 and months from 0, so 2001 becomes 101 and December
  // becomes 11.
  expected.tm_year = 101;
  expected.tm_mon = 11;
  expected.tm_mday = 31;
  expected.tm_hour = 23;
  expected.tm_min = 59;
  expected.tm_sec = 58;
  // A negative value lets mktime work out whether daylight saving applies, so the expected instant
  // follows the local time zone of the machine.
  expected.tm_isdst = -1;
  EXPECT_EQ(packed, static_cast<int32_t>(mktime(&expected)));
  int16_t back[6] = {};
  UNPACKTIMEQQ(&packed, &back[0], &back[1], &back[2], &back[3], &back[4], &back[5]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], fields[i]) << i;

  // Out-of-range fields carry over, as in the C calendar.
  const int16_t carried[6] = {2001, 13, 1, 0, 0, 0};
  PACKTIMEQQ(&packed, &carried[0], &carried[1], &carried[2], &carried[3], &carried[4], &carried[5]);
  UNPACKTIMEQQ(&packed, &back[0], &back[1], &back[2], &back[3], &back[4], &back[5]);
  // Month 13 of 2001 becomes January 2002.
  EXPECT_EQ(back[0], 2002);
  EXPECT_EQ(back[1], 1);

  // Instants beyond the 32-bit count fail instead of wrapping.
  for (int16_t year : {int16_t{2100}, int16_t{1800}}) {
    // Signed 32-bit seconds from 1970 run from December 1901 to January 2038, so 2100 lies above
    // the range and 1800 below it.
    const int16_t far[6] = {year, 6, 1, 12, 0, 0};
    // The marker shows that a failed call does store -1 instead of leaving the old value.
    packed = 12345;
    errno = 0;
    PACKTIMEQQ(&packed, &far[0], &far[1], &far[2], &far[3], &far[4], &far[5]);
    EXPECT_EQ(packed, -1) << year;
    // The value -1 is also a real instant, one second before the start of 1970, and is unpacked as
    // such below. It takes errno to tell the two apart.
    EXPECT_EQ(errno, EINVAL) << year;
  }

  // The extremes of the packed range unpack.
  for (int32_t instant : {INT32_MIN, INT32_MAX, 0, -1}) {
    time_t seconds = instant;
    struct tm local;
    // localtime_r supplies the expected fields, so the check holds in whatever time zone the test
    // runs.
    ASSERT_NE(localtime_r(&seconds, &local), nullptr);
    UNPACKTIMEQQ(&instant, &back[0], &back[1], &back[2], &back[3], &back[4], &back[5]);
    // The additions turn the C calendar's year and month into the full year and the month counted
    // from 1 that UNPACKTIMEQQ returns.
    EXPECT_EQ(back[0], local.tm_year + 1900) << instant;
    EXPECT_EQ(back[1], local.tm_mon + 1) << instant;
    EXPECT_EQ(back[2], local.tm_mday) << instant;
    EXPECT_EQ(back[3], local.tm_hour) << instant;
    EXPECT_EQ(back[4], local.tm_min) << instant;
    EXPECT_EQ(back[5], local.tm_sec) << instant;
  }
}

}  // namespace
}  // namespace zandor
