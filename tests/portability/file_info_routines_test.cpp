// GETFILEINFOQQ and its search handles, DELFILESQQ, SETFILETIMEQQ,
// SETFILEACCESSQQ and RENAMEFILEQQ in a scratch directory tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <set>
#include <string>

#include "qelvmdd/file_routines.h"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

// A text argument goes to these routines as a pointer and an explicit length, so the size of the
// string is what bounds it, trailing blanks included.
int32_t len(const std::string& text) { return static_cast<int32_t>(text.size()); }

// The name field has a fixed width and is padded with blanks. For "gamma" the last non-blank is at
// index 4, so 5 characters are kept. An all-blank field gives npos, which wraps to 0 when 1 is
// added, so the result is an empty string.
std::string record_name(const qelvmdd_file_info& record) {
  std::string name(record.name, sizeof record.name);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

// Checks what a call leaves in the record when it finds nothing: -1 in the numbers and 255 blanks
// in the name. Tests reuse one record across calls, so data left from an earlier match would fail
// here.
void expect_empty(const qelvmdd_file_info& record) {
  EXPECT_EQ(record.creation_time, -1);
  EXPECT_EQ(record.write_time, -1);
  EXPECT_EQ(record.access_time, -1);
  EXPECT_EQ(record.size, -1);
  EXPECT_EQ(record.attributes, -1);
  EXPECT_EQ(std::string(record.name, sizeof record.name), std::string(255, ' '));
}

class FileInfoRoutines : public UnitFileTest {
 protected:
  // Every name a pattern finds, walking the search to its end.
  std::set<std::string> walk(const std::string& pattern) {
    // A set, because the order in which a directory yields its entries is not fixed.
    std::set<std::string> names;
    qelvmdd_file_info record;
    int32_t handle = QELVMDD_SEARCH_START;
    // The bound turns a search that never ends into a failure instead of a hang. The largest
    // listing here has 11 names and so takes 12 calls, the last one finding nothing.
    for (int calls = 0; calls < 100; ++calls) {
      // The handle is both input and output: the start value opens a search, and the positive
      // value written back continues it on the next pass.
      int32_t length = GETFILEINFOQQ(pattern.data(), len(pattern), &record, &handle);
      if (length == 0) {
        EXPECT_EQ(handle, QELVMDD_SEARCH_OVER) << pattern;
        expect_empty(record);
        return names;
      }
      EXPECT_GT(handle, 0);
      // The returned length counts the name without its padding.
      EXPECT_EQ(length, len(record_name(record)));
      names.insert(record_name(record));
    }
    ADD_FAILURE() << "the search of " << pattern << " does not end";
    return names;
  }

  // The first match of a pattern, with the search ended.
  qelvmdd_file_info first(const std::string& pattern) {
    // This record is passed to the first call only, so the later matches cannot overwrite it.
    qelvmdd_file_info record;
    int32_t handle = QELVMDD_SEARCH_START;
    EXPECT_GT(GETFILEINFOQQ(pattern.data(), len(pattern), &record, &handle), 0) << pattern;
    // A search ends by running out of matches, so the rest are read into a throwaway record until
    // the handle is no longer positive. If the first call fails, the loop is skipped.
    while (handle > 0) {
      qelvmdd_file_info rest;
      GETFILEINFOQQ(pattern.data(), len(pattern), &rest, &handle);
    }
    return record;
  }

  // Must be called before the patterns are walked. The names differ in what a matcher could get
  // wrong: no dot, two dots, a blank, a two-byte UTF-8 letter, a leading dot and an upper-case
  // extension. A failed ASSERT here leaves only this helper, not the calling test.
  void make_tree() {
    for (const char* name : {"alpha.txt", "beta.dat", "gamma", "with blank.txt", "caf\xc3\xa9.txt", ".hidden",
                             "two.dots.txt", "Upper.TXT"})
      write_file(name, name);
    ASSERT_EQ(MAKEDIRQQ("sub", 3), 1);
    write_file("sub/inner.txt", "inner");
  }
};

TEST_F(FileInfoRoutines, WildCardsMatchTheDirectoryListing) {
  make_tree();
  using Names = std::set<std::string>;
  // The bare star also returns the directory's own "." and ".." entries and the subdirectory, but
  // not what lies inside it.
  const Names all = {".",     "..",        "alpha.txt",    "beta.dat",  "gamma", "with blank.txt",
                     "caf\xc3\xa9.txt", ".hidden", "two.dots.txt", "Upper.TXT", "sub"};
  // One pattern and the exact set of names it must find; an empty set means that nothing matches.
  struct Case {
    std::string pattern;
    Names names;
  };
  // The pattern "gamma.*" finds a name that has no dot at all. "caf?*.txt" passes whether the
  // question mark takes one byte or one whole character, as the star absorbs the rest. The "sub"
  // patterns show that a match is returned without its directory, and that a drive and a backslash
  // are accepted in front.
  const Case cases[] = {
      {"*", all},
      {"*.*  ", all},  // names without a dot too
      {"*.txt", {"alpha.txt", "with blank.txt", "caf\xc3\xa9.txt", "two.dots.txt"}},
      {"*.TXT", {"Upper.TXT"}},  // case matters here
      {"?eta.dat", {"beta.dat"}},
      {"gamma.*", {"gamma"}},
      {"g*a", {"gamma"}},
      {"*.dots.*", {"two.dots.txt"}},
      {"caf?*.txt", {"caf\xc3\xa9.txt"}},
      {"a*", {"alpha.txt"}},
      {".*", {".", "..", ".hidden"}},
      {"alpha.txt", {"alpha.txt"}},
      {"with blank.txt   ", {"with blank.txt"}},
      {"sub", {"sub"}},
      {"sub/*.txt", {"inner.txt"}},
      {"C:sub\\*", {".", "..", "inner.txt"}},
      {"*.none", {}},
      {"ALPHA.TXT", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(walk(c.pattern), c.names) << c.pattern;
}

TEST_F(FileInfoRoutines, RecordDescribesTheFile) {
  write_file("report.dat", "twelve bytes");
  // Far in the past, so that it cannot be confused with the time at which the test creates the
  // file.
  const int32_t stamp = 1000000000;  // 2001-09-09 01:46:40 UTC
  ASSERT_EQ(SETFILETIMEQQ("report.dat", 10, &stamp), 1);
  qelvmdd_file_info record = first("report.dat");
  EXPECT_EQ(record.size, 12);
  EXPECT_EQ(record.attributes, QELVMDD_ATTR_ARCHIVE);
  EXPECT_EQ(record.write_time, stamp);
  EXPECT_EQ(record.access_time, stamp);
  EXPECT_GT(record.creation_time, stamp);  // made now
  // 10 characters of name and 245 blanks fill the 255 of the field.
  EXPECT_EQ(std::string(record.name, sizeof record.name), "report.dat" + std::string(245, ' '));

  const int32_t read_only = QELVMDD_ATTR_READ_ONLY;
  ASSERT_EQ(SETFILEACCESSQQ("report.dat", 10, &read_only), 1);
  // The read-only bit joins the archive bit instead of replacing it.
  EXPECT_EQ(first("report.dat").attributes, QELVMDD_ATTR_READ_ONLY | QELVMDD_ATTR_ARCHIVE);
  // A leading dot is enough to make a file hidden; no attribute is set on it.
  write_file(".profile", "x");
  EXPECT_EQ(first(".profile").attributes, QELVMDD_ATTR_HIDDEN | QELVMDD_ATTR_ARCHIVE);
  ASSERT_EQ(MAKEDIRQQ("folder", 6), 1);
  qelvmdd_file_info folder = first("folder");
  // A directory carries no archive bit, and its size is given as 0 whatever the host reports for
  // it.
  EXPECT_EQ(folder.attributes, QELVMDD_ATTR_DIRECTORY);
  EXPECT_EQ(folder.size, 0);
  EXPECT_EQ(first(".").attributes, QELVMDD_ATTR_DIRECTORY);
}

TEST_F(FileInfoRoutines, SizesBeyondTheRecordSaturate) {
  write_file("sparse.bin", "");
  // 5 GiB without data: a sparse file.
  ASSERT_EQ(truncate(path("sparse.bin").c_str(), 5LL << 30), 0);
  // 5 GiB is 5368709120 bytes, above the 2147483647 that the field can hold. Merely keeping the
  // low 32 bits would give 1073741824, a plausible but false size.
  EXPECT_EQ(first("sparse.bin").size, INT32_MAX);
  // Exactly the largest value, which reads the same as a saturated one.
  ASSERT_EQ(truncate(path("sparse.bin").c_str(), 0x7FFFFFFFLL), 0);
  EXPECT_EQ(first("sparse.bin").size, INT32_MAX);
  // One byte less is the largest size that can be told apart from saturation, and it must come
  // back exact.
  ASSERT_EQ(truncate(path("sparse.bin").c_str(), 0x7FFFFFFELL), 0);
  EXPECT_EQ(first("sparse.bin").size, 0x7FFFFFFE);
}

TEST_F(FileInfoRoutines, SearchHandleProtocol) {
  qelvmdd_file_info record;
  // Nothing matches: 0, an empty record and -2; -2 again ends at once.
  int32_t handle = QELVMDD_SEARCH_START;
  // Cleared first, so that the ENOENT below can only come from this call.
  errno = 0;
  EXPECT_EQ(GETFILEINFOQQ("*.none", 6, &record, &handle), 0);
  EXPECT_EQ(handle, QELVMDD_SEARCH_OVER);
  EXPECT_EQ(errno, ENOENT);
  expect_empty(record);
  // The handle still says that the search is over, so even a pattern that would match "." finds
  // nothing and no new search starts.
  EXPECT_EQ(GETFILEINFOQQ("*", 1, &record, &handle), 0);
  EXPECT_EQ(handle, QELVMDD_SEARCH_OVER);
  expect_empty(record);
  // Passing the error value back in is no new error: it settles to the over value.
  handle = QELVMDD_SEARCH_ERROR;
  EXPECT_EQ(GETFILEINFOQQ("*", 1, &record, &handle), 0);
  EXPECT_EQ(handle, QELVMDD_SEARCH_OVER);
  // A directory that is not there is nothing matched too.
  handle = QELVMDD_SEARCH_START;
  EXPECT_EQ(GETFILEINFOQQ("nowhere/*", 9, &record, &handle), 0);
  EXPECT_EQ(handle, QELVMDD_SEARCH_OVER);
  // So is a drive that is not there.
  handle = QELVMDD_SEARCH_START;
  errno = 0;
  EXPECT_EQ(GETFILEINFOQQ("D:\\*", 4, &record, &handle), 0);
  EXPECT_EQ(handle, QELVMDD_SEARCH_OVER);
  EXPECT_EQ(errno, ENOENT);
  expect_empty(record);
  // A name too long for the host is an error.
  const std::string endless(5000, 'n');
  // 5000 characters exceed the limits on Linux for both one name and a whole path. The error
  // value, unlike the over value, tells the caller that the search failed and did not just come up
  // empty.
  handle = QELVMDD_SEARCH_START;
  EXPECT_EQ(GETFILEINFOQQ(endless.data(), len(endless), &record, &handle), 0);
  EXPECT_EQ(handle, QELVMDD_SEARCH_ERROR);
  expect_empty(record);
}

TEST_F(FileInfoRoutines, StaleAndForgedHandlesAreRefused) {
  write_file("one.txt", "1");
  qelvmdd_file_info record;
  int32_t handle = QELVMDD_SEARCH_START;
  ASSERT_EQ(GETFILEINFOQQ("one.txt", 7, &record, &handle), 7);
  // Saved now, because the next call overwrites the handle when the search ends.
  const int32_t finished = handle;
  EXPECT_EQ(GETFILEINFOQQ("one.txt", 7, &record, &handle), 0);
  EXPECT_EQ(handle, QELVMDD_SEARCH_OVER);
  // The slot is free again, and the next search may take it: the old value
  // still names nothing.
  int32_t again = QELVMDD_SEARCH_START;
  ASSERT_EQ(GETFILEINFOQQ("one.txt", 7, &record, &again), 7);
  // If the slot is reused, the handle has to carry more than the slot's number, or the old value
  // would reach the new search.
  EXPECT_NE(again, finished);
  // The stale handle is tried along with zero, small and extreme numbers. Unlike the over and
  // error values, these set EINVAL and come back as an error.
  for (int32_t forged : {finished, 0, 1, 5, 12345, INT32_MAX, INT32_MIN, -4}) {
    // A copy, since the call writes the handle back while the original is still needed for the
    // failure message.
    int32_t value = forged;
    errno = 0;
    EXPECT_EQ(GETFILEINFOQQ("one.txt", 7, &record, &value), 0) << forged;
    EXPECT_EQ(value, QELVMDD_SEARCH_ERROR) << forged;
    EXPECT_EQ(errno, EINVAL) << forged;
    expect_empty(record);
  }
  // The live search is untouched by all that.
  EXPECT_EQ(GETFILEINFOQQ("one.txt", 7, &record, &again), 0);
  EXPECT_EQ(again, QELVMDD_SEARCH_OVER);
}

TEST_F(FileInfoRoutines, TwoSearchesAtOnceKeepTheirOwnPlaces) {
  for (int i = 0; i < 5; ++i) {
    write_file("a" + std::to_string(i) + ".one", "");
    write_file("b" + std::to_string(i) + ".two", "");
  }
  qelvmdd_file_info record;
  int32_t first_handle = QELVMDD_SEARCH_START, second_handle = QELVMDD_SEARCH_START;
  std::set<std::string> ones, twos;
  const std::string one = "*.one", two = "*.two";
  // The two searches take turns, so each call falls between two calls of the other. Five passes
  // find a name on both sides; in the sixth both return 0 and the loop ends.
  while (true) {
    bool more = false;
    if (first_handle != QELVMDD_SEARCH_OVER && GETFILEINFOQQ(one.data(), len(one), &record, &first_handle) > 0) {
      // The record is shared by both searches, so the name is copied out before the other call
      // refills it.
      ones.insert(record_name(record));
      more = true;
    }
    if (second_handle != QELVMDD_SEARCH_OVER && GETFILEINFOQQ(two.data(), len(two), &record, &second_handle) > 0) {
      twos.insert(record_name(record));
      more = true;
    }
    if (!more) break;
  }
  EXPECT_EQ(ones, (std::set<std::string>{"a0.one", "a1.one", "a2.one", "a3.one", "a4.one"}));
  EXPECT_EQ(twos, (std::set<std::string>{"b0.two", "b1.two", "b2.two", "b3.two", "b4.two"}));
  EXPECT_EQ(first_handle, QELVMDD_SEARCH_OVER);
  EXPECT_EQ(second_handle, QELVMDD_SEARCH_OVER);
}

TEST_F(FileInfoRoutines, DelfilesqqDeletesOrdinaryFilesOnly) {
  // Five entries will match the pattern once the directory is made, but only x1.del and x2.del are
  // ordinary: the others are read-only, hidden or a directory.
  for (const char* name : {"x1.del", "x2.del", "locked.del", ".secret.del", "keep.txt"}) write_file(name, name);
  const int32_t read_only = QELVMDD_ATTR_READ_ONLY;
  ASSERT_EQ(SETFILEACCESSQQ("locked.del", 10, &read_only), 1);
  ASSERT_EQ(MAKEDIRQQ("dir.del", 7), 1);
  // The length of 8 includes three trailing blanks, which do not count as part of the pattern. The
  // result is the number of files deleted, not the number matched.
  EXPECT_EQ(DELFILESQQ("*.del   ", 8), 2);
  EXPECT_FALSE(exists("x1.del"));
  EXPECT_FALSE(exists("x2.del"));
  EXPECT_TRUE(exists("locked.del"));
  EXPECT_TRUE(exists(".secret.del"));
  EXPECT_TRUE(exists("dir.del"));
  EXPECT_TRUE(exists("keep.txt"));
  // Three names still match, yet none of them may be deleted, so the count is 0.
  EXPECT_EQ(DELFILESQQ("*.del", 5), 0);

  // The pattern's directory prefixes every name; a drive and backslashes too.
  write_file("dir.del/in1.tmp", "");
  write_file("dir.del/in2.tmp", "");
  write_file("dir.del/in3.dat", "");
  EXPECT_EQ(DELFILESQQ("dir.del/in1.*", 13), 1);
  // in1.tmp is already gone, which leaves in2.tmp as the single match.
  EXPECT_EQ(DELFILESQQ("C:dir.del\\*.tmp", 15), 1);
  EXPECT_TRUE(exists("dir.del/in3.dat"));
  // Only in3.dat is left in there. The star also matches "." and "..", but directories are
  // skipped, so the count is 1.
  const std::string absolute = directory_.string() + "/dir.del/*";
  EXPECT_EQ(DELFILESQQ(absolute.data(), len(absolute)), 1);
  EXPECT_FALSE(exists("dir.del/in3.dat"));
  EXPECT_EQ(DELFILESQQ("keep.txt", 8), 1);
  EXPECT_EQ(DELFILESQQ("nowhere/*", 9), 0);
}

TEST_F(FileInfoRoutines, SetfiletimeqqSetsBothTimes) {
  write_file("stamped", "");
  struct stat status;
  // One year of 365 days in seconds, 31536000, which is the start of 1971 in UTC.
  const int32_t stamp = 86400 * 365;
  EXPECT_EQ(SETFILETIMEQQ("stamped   ", 10, &stamp), 1);
  ASSERT_EQ(stat(path("stamped").c_str(), &status), 0);
  EXPECT_EQ(status.st_mtime, stamp);
  EXPECT_EQ(status.st_atime, stamp);
  // The value -1 asks for the current time. The test brackets the result between a clock reading
  // before the call and one after it.
  const int32_t now = -1;
  const time_t before = time(nullptr);
  EXPECT_EQ(SETFILETIMEQQ("stamped", 7, &now), 1);
  ASSERT_EQ(stat(path("stamped").c_str(), &status), 0);
  EXPECT_GE(status.st_mtime, before);
  EXPECT_LE(status.st_mtime, time(nullptr));
  errno = 0;
  EXPECT_EQ(SETFILETIMEQQ("absent", 6, &stamp), 0);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileInfoRoutines, SetfileaccessqqSetsReadOnlyAndRefusesOtherBits) {
  write_file("guarded", "data");
  struct stat status;
  // Reads the mode afresh on each call. One write bit of owner, group or others is enough to count
  // as writable, so read-only has to clear all three.
  auto writable = [&] {
    EXPECT_EQ(stat(path("guarded").c_str(), &status), 0);
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  };
  // The hidden and archive bits are accepted along with read-only; they do not make the call fail.
  const int32_t read_only = QELVMDD_ATTR_READ_ONLY | QELVMDD_ATTR_HIDDEN | QELVMDD_ATTR_ARCHIVE;
  EXPECT_EQ(SETFILEACCESSQQ("guarded", 7, &read_only), 1);
  EXPECT_FALSE(writable());
  for (int32_t refused : {QELVMDD_ATTR_DIRECTORY, QELVMDD_ATTR_VOLUME_LABEL, QELVMDD_ATTR_DIRECTORY | 1}) {
    // Zero attributes make the file writable again after the read-only setting above, so each
    // refusal starts from the same known state.
    const int32_t normal = 0;
    ASSERT_EQ(SETFILEACCESSQQ("guarded", 7, &normal), 1);
    ASSERT_TRUE(writable());
    errno = 0;
    EXPECT_EQ(SETFILEACCESSQQ("guarded", 7, &refused), 0) << refused;
    EXPECT_EQ(errno, EINVAL);
    EXPECT_TRUE(writable()) << refused;  // nothing changed
  }
  errno = 0;
  EXPECT_EQ(SETFILEACCESSQQ("absent", 6, &read_only), 0);
  // A file that is absent gives EACCES here, while SETFILETIMEQQ gives ENOENT for the same case.
  EXPECT_EQ(errno, EACCES);
}

TEST_F(FileInfoRoutines, RenamefileqqNeverReplacesATarget) {
  write_file("old.txt", "old contents");
  write_file("taken.txt", "taken contents");
  errno = 0;
  // The POSIX rename call would silently replace the target, so the refusal has to come from the
  // routine. Reading both files afterwards shows that neither was touched.
  EXPECT_EQ(RENAMEFILEQQ("old.txt", 7, "taken.txt  ", 11), 0);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(read_file("old.txt"), "old contents");
  EXPECT_EQ(read_file("taken.txt"), "taken contents");

  // Trailing blanks are dropped from the old name, but the blank inside the new one is kept.
  EXPECT_EQ(RENAMEFILEQQ("old.txt  ", 9, "new name.txt", 12), 1);
  EXPECT_FALSE(exists("old.txt"));
  EXPECT_EQ(read_file("new name.txt"), "old contents");
  ASSERT_EQ(MAKEDIRQQ("box", 3), 1);
  // The target may lie in another directory, so this is also a move.
  EXPECT_EQ(RENAMEFILEQQ("new name.txt", 12, "C:box\\moved.txt", 15), 1);
  EXPECT_EQ(read_file("box/moved.txt"), "old contents");
  // Directories can be renamed too, and their contents go along.
  EXPECT_EQ(RENAMEFILEQQ("box", 3, "crate", 5), 1);
  EXPECT_TRUE(exists("crate/moved.txt"));
  errno = 0;
  EXPECT_EQ(RENAMEFILEQQ("absent", 6, "other", 5), 0);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace zandor
