// Unformatted READ and WRITE through the exported entries, checked in the
// bytes of the files: each record layout, the overflow rules, direct access
// and the data representations of CONVERT=.
#include <gtest/gtest.h>

#include <complex>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"
#include "host/host.h"
#include "tests/support/child_process.h"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

using qelvmdd::Statement;

constexpr std::int32_t kUnit = 31;
constexpr std::uint32_t kBlockFormatDefault = 1u << 29;

// Takes int values so a byte above 127, such as 0xF0, can be listed without a cast, and appends
// them one at a time so zero bytes count towards the length.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Fixture for tests that drive one unit. Each test opens a file, runs statements, closes the unit
// and then mostly compares the file's raw bytes. open() and close() hold gtest ASSERTs and so must
// return void. The positioning helpers return the IOSTAT value and leave the check to the caller.
class Unformatted : public UnitFileTest {
 protected:
  // OPEN (kUnit, FILE=name, FORM='UNFORMATTED', and the keywords given).
  void open(const std::string& name, std::initializer_list<std::pair<int, const char*>> keywords = {},
            std::uint32_t flags = 0, std::int32_t recl = 0) {
    use(kUnit);
    qelvmdd::Open o(kUnit);
    o.text(QELVMDD_OPEN_FILE, name).text(QELVMDD_OPEN_FORM, "UNFORMATTED");
    for (const auto& [keyword, value] : keywords) o.text(keyword, value);
    // A recl or flags of 0 means not given, so the keyword is left out of the OPEN and the
    // library's own default applies.
    if (recl > 0) o.number(QELVMDD_OPEN_RECL, recl);
    if (flags) o.flags(flags);
    // A failed ASSERT leaves only this helper. The calling test carries on with the unit not
    // connected, so later failures in the same test may stem from this one.
    ASSERT_EQ(o.iostat().call(), 0) << name;
  }
  void close() {
    qelvmdd_io_block ios{};
    const std::int8_t desc[] = {qelvmdd::type::kEndOfList, 0};
    // The descriptor holds no items, so this word is a placeholder that gives the call a valid
    // pointer.
    const qelvmdd_word args[1] = {0};
    ASSERT_EQ(for_close(&ios, kUnit, QELVMDD_FLAG_IOSTAT, desc, args), 0);
  }
  std::int32_t rewind() {
    qelvmdd_io_block ios{};
    return for_rewind(&ios, kUnit, QELVMDD_FLAG_IOSTAT);
  }
  std::int32_t backspace() {
    qelvmdd_io_block ios{};
    return for_backspace(&ios, kUnit, QELVMDD_FLAG_IOSTAT);
  }
  std::int32_t endfile() {
    qelvmdd_io_block ios{};
    return for_endfile(&ios, kUnit, QELVMDD_FLAG_IOSTAT);
  }
};

// A record is a 4-byte length, the data and the same length again, 12 bytes for one INTEGER(4).
// With BIG_ENDIAN the two length words are swapped as well as the data, so a reader must know the
// conversion before it can find the record's end.
TEST_F(Unformatted, OneIntegerInEachByteOrder) {
  std::int32_t one = 1;
  open("little.dat");
  EXPECT_EQ(Statement::write_unformatted(kUnit).item(one).end(), 0);
  close();
  EXPECT_EQ(read_file("little.dat"), bytes({4, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0}));
  open("big.dat", {{QELVMDD_OPEN_CONVERT, "BIG_ENDIAN"}});
  EXPECT_EQ(Statement::write_unformatted(kUnit).item(one).end(), 0);
  close();
  EXPECT_EQ(read_file("big.dat"), bytes({0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 4}));
}

TEST_F(Unformatted, EmptyRecordsAndSegments) {
  open("empty.dat");
  EXPECT_EQ(Statement::write_unformatted(kUnit).end(), 0);
  close();
  // A record without data still has both of its length words, each zero.
  EXPECT_EQ(read_file("empty.dat"), std::string(8, '\0'));

  std::string abc = "abc";
  open("segmented.dat", {{QELVMDD_OPEN_RECORDTYPE, "SEGMENTED"}});
  EXPECT_EQ(Statement::write_unformatted(kUnit).item(abc).end(), 0);
  EXPECT_EQ(Statement::write_unformatted(kUnit).end(), 0);
  close();
  // A segment starts with a 2-byte length that counts itself and the data but not the padding,
  // then a 2-byte control value, 3 for a record held in one segment. For "abc" the length is 2 + 3
  // = 5 here, and a zero byte pads the odd data to an even size. The empty record has length 2 and
  // no padding.
  EXPECT_EQ(read_file("segmented.dat"), bytes({5, 0, 3, 0, 'a', 'b', 'c', 0, 2, 0, 3, 0}));
}

// Every item type, written and read back in one statement each way; a READ
// of fewer items skips the rest of the record, one of more fails with 67.
TEST_F(Unformatted, ItemTypesRoundTripAndRecordEnds) {
  for (const char* layout : {"VARIABLE", "SEGMENTED"}) {
    std::string name = std::string(layout) + ".dat";
    open(name, {{QELVMDD_OPEN_RECORDTYPE, layout}});
    std::int8_t i1 = -5;
    std::int16_t i2 = 1234;
    std::int64_t i8 = -1234567890123LL;
    float r4 = 1.5f;
    double r8 = -2.25;
    std::complex<double> z(3.0, -4.0);
    std::string text = "hello";
    std::int32_t array[5] = {1, 2, 3, 4, 5};
    Statement write = Statement::write_unformatted(kUnit);
    // next_call splits the statement over two library calls, while the READ below asks for the
    // same items without a split. The record must therefore show no trace of where the calls were
    // divided.
    write.item(i1).item(i2).item(i8).item(r4).item(r8).item(z).item(text).next_call();
    write.items().contiguous(array, 5);
    EXPECT_EQ(write.end(), 0);
    // A second, short record. Reading 77 back later proves that the first READ stopped exactly at
    // the end of its own record.
    std::int32_t second = 77;
    EXPECT_EQ(Statement::write_unformatted(kUnit).item(second).end(), 0);
    ASSERT_EQ(rewind(), 0);

    std::int8_t g1 = 0;
    std::int16_t g2 = 0;
    std::int64_t g8 = 0;
    float g4 = 0;
    double gd = 0;
    std::complex<double> gz;
    std::string gt(5, ' ');
    std::int32_t ga[5] = {};
    Statement read = Statement::read_unformatted(kUnit);
    read.item(g1).item(g2).item(g8).item(g4).item(gd).item(gz).item(gt).items().contiguous(ga, 5);
    EXPECT_EQ(read.end(), 0) << layout;
    EXPECT_EQ(g1, i1);
    EXPECT_EQ(g2, i2);
    EXPECT_EQ(g8, i8);
    EXPECT_EQ(g4, r4);
    EXPECT_EQ(gd, r8);
    EXPECT_EQ(gz, z);
    EXPECT_EQ(gt, text);
    EXPECT_EQ(std::vector<int>(ga, ga + 5), std::vector<int>(array, array + 5));
    std::int32_t got = 0, extra = 0;
    EXPECT_EQ(Statement::read_unformatted(kUnit).item(got).end(), 0);
    EXPECT_EQ(got, 77);

    ASSERT_EQ(rewind(), 0);
    // The first record holds 64 bytes and this takes one of them. The next statement wants 8 bytes
    // and must fail on the 4-byte second record; if the other 63 bytes were still pending, it
    // would succeed.
    EXPECT_EQ(Statement::read_unformatted(kUnit).item(g1).end(), 0) << layout;  // the rest is skipped
    EXPECT_EQ(Statement::read_unformatted(kUnit).iostat().item(got).item(extra).end(), 67) << layout;
    close();
  }
}



// ---- direct access ----------------------------------------------------------------

TEST_F(Unformatted, DirectRecordsOverflowAndRunOn) {
  // RECL=2 words: 8-byte records.
  std::int32_t next = 0;
  use(kUnit);
  // The unit keeps the address of next, and later direct statements store through it, so the
  // variable has to live until the unit is closed.
  ASSERT_EQ(qelvmdd::Open(kUnit)
                .text(QELVMDD_OPEN_FILE, "direct.dat")
                .text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .text(QELVMDD_OPEN_FORM, "UNFORMATTED")
                .number(QELVMDD_OPEN_RECL, 2)
                .address(QELVMDD_OPEN_ASSOCIATEVARIABLE, &next)
                .number(QELVMDD_OPEN_ASSOCIATEVARIABLE_TYPE, 9)
                .iostat()
                .call(),
            0);
  std::int32_t a = 1, b = 2, c = 3;
  // Out of order: record 3, then record 1; record 2 is never written.
  EXPECT_EQ(Statement::write_direct(kUnit, 3).item(a).end(), 0);
  // The associated variable receives the number of the record after the one just transferred, here
  // 3 + 1, whatever order the records are written in.
  EXPECT_EQ(next, 4);
  EXPECT_EQ(Statement::write_direct(kUnit, 1).item(b).item(c).end(), 0);
  EXPECT_EQ(next, 2);
  // Three INTEGER(4) items need 12 bytes and the record has 8, which gives 66. The file comparison
  // at the end finds record 2 all zero, so the failed statement left none of its items behind.
  EXPECT_EQ(Statement::write_direct(kUnit, 2).iostat().item(a).item(b).item(c).end(), 66);
  std::int32_t x = 0, y = 0, z = 0;
  EXPECT_EQ(Statement::read_direct(kUnit, 3).item(x).end(), 0);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(Statement::read_direct(kUnit, 1).item(x).item(y).end(), 0);
  // Packs both values into one check: 2 * 10 + 3 is 23, and swapped items would give 32.
  EXPECT_EQ(x * 10 + y, 23);
  // Asking for more than a record holds is 67 on input, where output gives 66. Record 4 below lies
  // past the last record of the file and gives 36.
  EXPECT_EQ(Statement::read_direct(kUnit, 1).iostat().item(x).item(y).item(z).end(), 67);
  EXPECT_EQ(Statement::read_direct(kUnit, 4).iostat().item(x).end(), 36);
  close();
  // Three records of 8 bytes: b and c, then the gap left by the unwritten record 2, then a with
  // its unused half filled with zeros.
  EXPECT_EQ(read_file("direct.dat"), bytes({2, 0, 0, 0, 3, 0, 0, 0}) + std::string(8, '\0') +
                                         bytes({1, 0, 0, 0, 0, 0, 0, 0}));
}

// READ (u, REC=r) on a unit connected for formatted sequential transfer.
TEST_F(Unformatted, DirectStatementOnAFormattedUnitFails) {
  use(kUnit);
  // No FORM or ACCESS is given, so the unit is formatted and sequential. The 31 expected below is
  // the IOSTAT value for the mismatch and only happens to equal the unit number.
  ASSERT_EQ(qelvmdd::Open(kUnit).text(QELVMDD_OPEN_FILE, "text.txt").iostat().call(), 0);
  std::int32_t x = 7;
  EXPECT_EQ(Statement::write_direct(kUnit, 1).iostat().item(x).end(), 31);
  EXPECT_EQ(Statement::read_direct(kUnit, 44).iostat().item(x).end(), 31);
  // Neither failed statement has a side effect: the READ leaves its item alone, and the WRITE puts
  // nothing into the file.
  EXPECT_EQ(x, 7);
  close();
  EXPECT_EQ(read_file("text.txt"), "");
}

// With FORM=BINARY the record length counts bytes, so record 2 begins at offset 8. Twelve bytes do
// not fit into it, yet this is no error as it is for UNFORMATTED: the last 4 go into record 3, in
// both directions.
TEST_F(Unformatted, BinaryDirectRecordsRunOnIntoTheNext) {
  use(kUnit);
  ASSERT_EQ(qelvmdd::Open(kUnit)
                .text(QELVMDD_OPEN_FILE, "binary.dat")
                .text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .text(QELVMDD_OPEN_FORM, "BINARY")
                .number(QELVMDD_OPEN_RECL, 8)
                .iostat()
                .call(),
            0);
  std::int32_t v[3] = {1, 2, 3};
  Statement write = Statement::write_direct(kUnit, 2);
  write.items().contiguous(v, 3);
  EXPECT_EQ(write.end(), 0);
  std::int32_t got[3] = {};
  Statement read = Statement::read_direct(kUnit, 2);
  read.items().contiguous(got, 3);
  EXPECT_EQ(read.end(), 0);
  EXPECT_EQ(got[0] + got[1] * 10 + got[2] * 100, 321);
  close();
  // Record 1 is a gap of zeros, and record 3 is filled up to its full 8 bytes after the third
  // integer: 8 + 12 + 4 = 24 bytes in all.
  EXPECT_EQ(read_file("binary.dat"),
            std::string(8, '\0') + bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}));
}

// ---- CONVERT= ------------------------------------------------------------------------

struct ConvertCase {
  // The CONVERT= keyword value, which also names the case's file.
  const char* convert;
  std::string real8_one;  // REAL(8) 1.0 in the file
  std::string real4_one;  // REAL(4) 1.0
  // INTEGER(2) 1, which shows the byte order used for integers apart from the format of the reals.
  std::string integer2_one;
};

TEST_F(Unformatted, ConvertBytesAndRoundTrips) {
  const std::string native8 = bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}), native4 = bytes({0, 0, 0x80, 0x3F});
  // The conversion is chosen by item type, not by file: the CRAY row swaps integers but leaves
  // REAL(4) in native bytes. KLXD and KLXG differ only in REAL(8), and FDX and FGX expect the same
  // bytes here as those two.
  const ConvertCase cases[] = {
      {"NATIVE", native8, native4, bytes({1, 0})},
      {"LITTLE_ENDIAN", native8, native4, bytes({1, 0})},
      {"BIG_ENDIAN", bytes({0x3F, 0xF0, 0, 0, 0, 0, 0, 0}), bytes({0x3F, 0x80, 0, 0}), bytes({0, 1})},
      {"IBM", bytes({0x41, 0x10, 0, 0, 0, 0, 0, 0}), bytes({0x41, 0x10, 0, 0}), bytes({0, 1})},
      {"CRAY", bytes({0x40, 0x01, 0x80, 0, 0, 0, 0, 0}), native4, bytes({0, 1})},
      {"KLXD", bytes({0x80, 0x40, 0, 0, 0, 0, 0, 0}), bytes({0x80, 0x40, 0, 0}), bytes({1, 0})},
      {"KLXG", bytes({0x10, 0x40, 0, 0, 0, 0, 0, 0}), bytes({0x80, 0x40, 0, 0}), bytes({1, 0})},
      {"FDX", bytes({0x80, 0x40, 0, 0, 0, 0, 0, 0}), bytes({0x80, 0x40, 0, 0}), bytes({1, 0})},
      {"FGX", bytes({0x10, 0x40, 0, 0, 0, 0, 0, 0}), bytes({0x80, 0x40, 0, 0}), bytes({1, 0})},
  };
  for (const ConvertCase& c : cases) {
    std::string name = std::string(c.convert) + ".dat";
    open(name, {{QELVMDD_OPEN_CONVERT, c.convert}});
    double one8 = 1.0;
    float one4 = 1.0f;
    std::int16_t one2 = 1;
    std::string text = "ab";
    // The item order fixes the offsets checked below. After the 4-byte length come REAL(8) at 4,
    // REAL(4) at 12, INTEGER(2) at 16 and the text at 18. Text is expected unchanged under every
    // conversion.
    EXPECT_EQ(Statement::write_unformatted(kUnit).item(one8).item(one4).item(one2).item(text).end(), 0);
    // Every other type, arrays and complex values through a round trip.
    std::int8_t i1 = -3;
    std::int32_t i4[3] = {-1, 70000, 5};
    std::int64_t i8 = 0x0102030405060708LL;
    // All four bytes are equal, so the expected value is the same in either byte order.
    std::uint8_t logical4[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    float r4[2] = {-0.5f, 1024.25f};
    double r8[3] = {3.0, -7.5e10, 1e-10};
    std::complex<float> z4(0.25f, -8.0f);
    std::complex<double> z8(1.5, -2.5);
    Statement write = Statement::write_unformatted(kUnit);
    write.item(i1).item(i8).item(z4).item(z8);
    write.items().contiguous(i4, 3).contiguous(r4, 2).contiguous(r8, 3).bytes(16, logical4, 4);
    EXPECT_EQ(write.end(), 0) << c.convert;
    close();
    std::string file = read_file(name);
    // substr throws when its start lies past the end of the string, so a file that is too short
    // has to stop the test here. The sum, 20, is the end of the last field compared.
    ASSERT_GE(file.size(), 4u + 8 + 4 + 2 + 2) << c.convert;
    EXPECT_EQ(file.substr(4, 8), c.real8_one) << c.convert;
    EXPECT_EQ(file.substr(12, 4), c.real4_one) << c.convert;
    EXPECT_EQ(file.substr(16, 2), c.integer2_one) << c.convert;
    EXPECT_EQ(file.substr(18, 2), "ab") << c.convert;

    // The same CONVERT value must be given again, because nothing in the record's bytes tells
    // which representation they use.
    open(name, {{QELVMDD_OPEN_CONVERT, c.convert}});
    double g8 = 0;
    float g4 = 0;
    std::int16_t g2 = 0;
    std::string gt(2, ' ');
    EXPECT_EQ(Statement::read_unformatted(kUnit).item(g8).item(g4).item(g2).item(gt).end(), 0);
    EXPECT_EQ(g8, 1.0) << c.convert;
    EXPECT_EQ(g4, 1.0f) << c.convert;
    EXPECT_EQ(g2, 1) << c.convert;
    EXPECT_EQ(gt, "ab");
    std::int8_t gi1 = 0;
    std::int32_t gi4[3] = {};
    std::int64_t gi8 = 0;
    std::uint8_t glogical4[4] = {};
    float gr4[2] = {};
    double gr8[3] = {};
    std::complex<float> gz4;
    std::complex<double> gz8;
    Statement read = Statement::read_unformatted(kUnit);
    read.item(gi1).item(gi8).item(gz4).item(gz8);
    read.items().contiguous(gi4, 3).contiguous(gr4, 2).contiguous(gr8, 3).bytes(16, glogical4, 4);
    EXPECT_EQ(read.end(), 0) << c.convert;
    EXPECT_EQ(gi1, i1);
    EXPECT_EQ(gi8, i8) << c.convert;
    EXPECT_EQ(std::memcmp(gi4, i4, sizeof i4), 0) << c.convert;
    EXPECT_EQ(std::memcmp(glogical4, logical4, 4), 0) << c.convert;
    EXPECT_EQ(gz4, z4) << c.convert;
    EXPECT_EQ(gz8, z8) << c.convert;
    EXPECT_EQ(gr4[0], r4[0]) << c.convert;
    EXPECT_EQ(gr4[1], r4[1]) << c.convert;
    // The other reals are short binary fractions that each format holds exactly, but 1e-10 is not.
    // A CRAY REAL(8) keeps 48 fraction bits, about 3.6e-15 relative, so it loses the lowest bits
    // of a native double and needs this tolerance.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(gr8[i], r8[i], std::abs(r8[i]) * 1e-14) << c.convert;
    close();
  }
}

// A value the routine cannot convert is reported (95) and the statement goes
// on; the file holds the routine's result.
TEST_F(Unformatted, FailedConversionIsReportedAndTheStatementGoesOn) {
  open("nan.dat", {{QELVMDD_OPEN_CONVERT, "KLXD"}});
  // The value that cannot be converted comes first, so a correct 2.0 after it shows that the rest
  // of the array was still processed.
  double values[2] = {std::numeric_limits<double>::quiet_NaN(), 2.0};
  ::testing::internal::CaptureStderr();
  Statement write = Statement::write_unformatted(kUnit);
  write.items().contiguous(values, 2);
  // The failure appears only as a message on standard error; the statement's own result stays 0.
  EXPECT_EQ(write.end(), 0);
  std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("(95): floating point conversion failed"), std::string::npos) << shown;
  close();
  std::string file = read_file("nan.dat");
  ASSERT_EQ(file.size(), 24u);
  // Offset 12 is the second element: a 4-byte length and one 8-byte value come before it. The
  // bytes written for the NaN are not checked.
  EXPECT_EQ(file.substr(12, 8), bytes({0, 0x41, 0, 0, 0, 0, 0, 0}));  // 2.0 in KLX D
}

// ---- the block format and long records -----------------------------------------------

TEST_F(Unformatted, BlockFormatFramesRecordsInBlocks) {
  // No RECORDTYPE is given; the flag bit alone selects this format.
  open("blocks.dat", {}, kBlockFormatDefault);
  // The lengths straddle the block limit of 128 data bytes: 3 is well below, 200 needs a second
  // block, and 128 fills one block exactly.
  std::string short_text = "xyz", long_text(200, 'q'), exact(128, 'e');
  EXPECT_EQ(Statement::write_unformatted(kUnit).item(short_text).end(), 0);
  EXPECT_EQ(Statement::write_unformatted(kUnit).item(long_text).end(), 0);
  EXPECT_EQ(Statement::write_unformatted(kUnit).end(), 0);
  EXPECT_EQ(Statement::write_unformatted(kUnit).item(exact).end(), 0);
  ASSERT_EQ(rewind(), 0);
  std::string got3(3, ' '), got200(200, ' '), got128(128, ' '), more(1, ' ');
  EXPECT_EQ(Statement::read_unformatted(kUnit).item(got3).end(), 0);
  EXPECT_EQ(got3, short_text);
  EXPECT_EQ(Statement::read_unformatted(kUnit).item(got200).end(), 0);
  EXPECT_EQ(got200, long_text);
  // The third record is empty, so one item is already too many, and this format reports 620 where
  // the others give 67. The failed READ still uses up the record, since the next one finds the
  // 128-byte text.
  EXPECT_EQ(Statement::read_unformatted(kUnit).iostat().item(more).end(), 620);
  EXPECT_EQ(Statement::read_unformatted(kUnit).item(got128).end(), 0);
  EXPECT_EQ(got128, exact);
  EXPECT_EQ(Statement::read_unformatted(kUnit).iostat().end_label().item(more).end(), -1);
  close();
  // The file begins with K, and each block has the same marker byte before and after its data.
  // Markers up to 128 give the data length. 129 means 128 bytes with more of the record to follow,
  // so 200 bytes become 129 and 72, while exactly 128 bytes need no second block. The single 130
  // ends the file.
  std::string expected = "K" + bytes({3}) + "xyz" + bytes({3});
  expected += bytes({129}) + std::string(128, 'q') + bytes({129}) + bytes({72}) + std::string(72, 'q') + bytes({72});
  expected += bytes({0, 0});
  expected += bytes({128}) + exact + bytes({128});
  expected += bytes({130});
  EXPECT_EQ(read_file("blocks.dat"), expected);
}

// A record past the buffer's largest size goes to the file as it grows,
// its leading length word filled in at its end.
TEST_F(Unformatted, LongRecordsPassStraightToTheFile) {
  open("long.dat");
  // 25000 doubles are 200000 bytes; with the integer at each end the record is 200008 bytes long.
  std::vector<double> values(25000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i) * 0.5;
  std::int32_t head = 42;
  Statement write = Statement::write_unformatted(kUnit);
  write.item(head).items().contiguous(values.data(), 25000);
  write.item(head);
  EXPECT_EQ(write.end(), 0);
  EXPECT_EQ(Statement::write_unformatted(kUnit).item(head).end(), 0);
  ASSERT_EQ(rewind(), 0);
  std::vector<double> got(25000);
  std::int32_t h1 = 0, h2 = 0, h3 = 0;
  Statement read = Statement::read_unformatted(kUnit);
  // The array is read in two halves over two library calls although it was written as one item, so
  // the transfer has to resume in the middle of a streamed record.
  read.item(h1).items().contiguous(got.data(), 12500);
  read.next_call().items().contiguous(got.data() + 12500, 12500);
  read.item(h2);
  EXPECT_EQ(read.end(), 0);
  EXPECT_EQ(got, values);
  EXPECT_EQ(h1 + h2, 84);
  EXPECT_EQ(Statement::read_unformatted(kUnit).item(h3).end(), 0);
  EXPECT_EQ(h3, 42);
  // The first record again, only its head: the rest is passed over.
  ASSERT_EQ(rewind(), 0);
  EXPECT_EQ(Statement::read_unformatted(kUnit).item(h1).end(), 0);
  // Cleared because it already holds 42 from the earlier READ and would otherwise pass even if
  // nothing were read.
  h3 = 0;
  EXPECT_EQ(Statement::read_unformatted(kUnit).item(h3).end(), 0);
  EXPECT_EQ(h3, 42);
  close();
  std::string file = read_file("long.dat");
  const std::uint32_t length = 200008;
  // The long record with its two length words, then 12 bytes for the record of one integer.
  ASSERT_EQ(file.size(), 4 + length + 4 + 12u);
  std::uint32_t leading = 0, trailing = 0;
  std::memcpy(&leading, file.data(), 4);
  std::memcpy(&trailing, file.data() + 4 + length, 4);
  EXPECT_EQ(leading, length);
  EXPECT_EQ(trailing, length);
}

// ---- positioning ------------------------------------------------------------------

TEST_F(Unformatted, BackspaceAndEndfileOverEachLayout) {
  struct Layout {
    const char* name;
    const char* record_type;
    std::uint32_t flags;
    std::size_t length;  // of each record
  };
  const Layout layouts[] = {
      {"variable", "VARIABLE", 0, 10},
      {"segmented", "SEGMENTED", 0, 5000},  // several segments a record
      {"blocks", nullptr, kBlockFormatDefault, 300},
      {"streamed", "VARIABLE", 0, 150000},  // past the buffer: streamed
  };
  for (const Layout& layout : layouts) {
    std::string name = std::string(layout.name) + ".dat";
    // A null record type leaves the keyword out, so that the layout comes from the flags alone.
    if (layout.record_type != nullptr) open(name, {{QELVMDD_OPEN_RECORDTYPE, layout.record_type}}, layout.flags);
    else open(name, {}, layout.flags);
    std::string records[3];
    for (int r = 0; r < 3; ++r) {
      // Each record repeats a letter of its own, a, b or c, so a READ that starts at the wrong
      // record or crosses into a neighbour shows up in the comparison.
      records[r] = std::string(layout.length, static_cast<char>('a' + r));
      EXPECT_EQ(Statement::write_unformatted(kUnit).item(records[r]).end(), 0) << layout.name;
    }
    // The unit stands after the third record. Two steps back put it before the second, which has
    // to be the next one read.
    EXPECT_EQ(backspace(), 0) << layout.name;
    EXPECT_EQ(backspace(), 0) << layout.name;
    std::string got(layout.length, ' ');
    EXPECT_EQ(Statement::read_unformatted(kUnit).iostat().item(got).end(), 0) << layout.name;
    EXPECT_EQ(got, records[1]) << layout.name;
    // Half a record read, then BACKSPACE: the same record again.
    std::string half(layout.length / 2, ' ');
    EXPECT_EQ(Statement::read_unformatted(kUnit).iostat().item(half).end(), 0) << layout.name;
    EXPECT_EQ(backspace(), 0) << layout.name;
    EXPECT_EQ(Statement::read_unformatted(kUnit).iostat().item(got).end(), 0) << layout.name;
    EXPECT_EQ(got, records[2]) << layout.name;
    // ENDFILE after the second record: reading on meets the end.
    EXPECT_EQ(backspace(), 0) << layout.name;
    // The unit stands before the third record again, so ENDFILE cuts that record off and leaves
    // two.
    EXPECT_EQ(endfile(), 0) << layout.name;
    EXPECT_EQ(rewind(), 0) << layout.name;
    for (int r = 0; r < 2; ++r) {
      EXPECT_EQ(Statement::read_unformatted(kUnit).iostat().item(got).end(), 0) << layout.name;
      EXPECT_EQ(got, records[r]) << layout.name;
    }
    EXPECT_EQ(Statement::read_unformatted(kUnit).iostat().end_label().item(got).end(), -1) << layout.name;
    // A WRITE after the end appends.
    EXPECT_EQ(backspace(), 0) << layout.name;
    // The failed READ had moved past the end of file, so the BACKSPACE steps back over that end
    // and not over the second record. The WRITE therefore lands after record two and becomes the
    // third, as the loop below confirms.
    EXPECT_EQ(Statement::write_unformatted(kUnit).item(records[2]).end(), 0) << layout.name;
    EXPECT_EQ(rewind(), 0) << layout.name;
    for (int r : {0, 1, 2}) {
      EXPECT_EQ(Statement::read_unformatted(kUnit).iostat().item(got).end(), 0) << layout.name << r;
      EXPECT_EQ(got, records[r]) << layout.name << r;
    }
    close();
  }
}

// ---- records longer than the buffer on a pipe, and past 2 GiB ------------------------

// A pipe cannot move back to a length word: a record longer than the
// buffer goes out as complete parts, which read back as one record.
TEST_F(Unformatted, LongRecordOnAPipeReadsBackEqual) {
  std::vector<double> values(25000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i) + 0.125;
  std::int32_t tail = 99;
  // The child's standard output is captured, and the record is written there. A failed statement
  // is passed to the parent through the exit status, because gtest checks made in the child would
  // not be counted here.
  testing::ChildResult child = testing::run_in_child([&] {
    open("/dev/stdout");
    Statement write = Statement::write_unformatted(kUnit);
    write.items().contiguous(values.data(), 25000);
    write.item(tail);
    if (write.end() != 0) std::_Exit(3);
    close();
  });
  ASSERT_TRUE(child.exited);
  ASSERT_EQ(child.exit_status, 0) << child.standard_error;
  const std::string& piped = child.standard_output;
  // The data is 200004 bytes. One part would add 8 bytes of length words and reach only 200012;
  // two parts reach 200020. Passing this limit thus shows that the record was split.
  ASSERT_GT(piped.size(), 200000u + 16);
  std::int32_t first = 0;
  std::memcpy(&first, piped.data(), 4);
  // The sign of the leading length carries the continuation mark, so the word has to be read as a
  // signed integer.
  EXPECT_LT(first, 0);  // another part follows
  write_file("piped.dat", piped);
  open("piped.dat");
  std::vector<double> got(25000);
  std::int32_t got_tail = 0;
  Statement read = Statement::read_unformatted(kUnit);
  read.items().contiguous(got.data(), 25000);
  read.item(got_tail);
  EXPECT_EQ(read.end(), 0);
  EXPECT_EQ(got, values);
  EXPECT_EQ(got_tail, tail);
  close();
}

// Long: 2.25 GiB in one record, written as parts of 0x7FFFFFF7 bytes and
// read back item by item.  Run by hand (TMPDIR should have the room):
//   build/x64/tests/zandor_tests --gtest_also_run_disabled_tests --gtest_filter='*LongerThan2GiB*'
TEST_F(Unformatted, DISABLED_RecordLongerThan2GiB) {
  // 256 MiB still fits in an INTEGER(4) count, while nine such chunks, 2415919104 bytes, exceed
  // the largest positive 4-byte length.
  constexpr std::int32_t kChunk = 256 << 20;
  constexpr int kChunks = 9;
  std::vector<char> chunk(kChunk);
  // The product alone repeats every 256 bytes. The second term changes with each MiB, so data
  // displaced by whole MiB within a chunk is noticed too.
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + (i >> 20));
  open("huge.dat");
  Statement write = Statement::write_unformatted(kUnit);
  for (int c = 0; c < kChunks; ++c) write.items().bytes(56, chunk.data(), kChunk);
  ASSERT_EQ(write.end(), 0);
  std::int32_t after = 1234;
  EXPECT_EQ(Statement::write_unformatted(kUnit).item(after).end(), 0);
  ASSERT_EQ(rewind(), 0);
  std::vector<char> got(kChunk);
  Statement read = Statement::read_unformatted(kUnit);
  for (int c = 0; c < kChunks; ++c) {
    // Every chunk has the same content, so without clearing the buffer a transfer that did nothing
    // would still compare equal.
    std::fill(got.begin(), got.end(), 0);
    read.items().bytes(56, got.data(), kChunk);
    // send carries out the items queued so far and keeps the statement open, which lets one buffer
    // be checked and reused for each chunk. The last chunk goes with end, which also finishes the
    // record.
    if (c + 1 < kChunks) ASSERT_EQ(read.send(), 0) << c;
    else ASSERT_EQ(read.end(), 0);
    ASSERT_TRUE(got == chunk) << c;
  }
  std::int32_t got_after = 0;
  EXPECT_EQ(Statement::read_unformatted(kUnit).item(got_after).end(), 0);
  EXPECT_EQ(got_after, after);
  close();
  // Two parts: 0x7FFFFFF7 bytes with a negative leading word, then the rest
  // with a negative trailing word.
  const std::uint64_t total = std::uint64_t{kChunk} * kChunks, part = 0x7FFFFFF7;
  host::Handle file = host::kInvalidHandle;
  host::FileOpenRequest request;
  std::string name = path("huge.dat");
  request.path = name.c_str();
  request.creation = host::FileCreation::kOpenExisting;
  ASSERT_TRUE(host::file_open(request, &file));
  // Fetches one length word by its offset, so the file need not be loaded whole. It is signed
  // because the sign tells whether a part is joined to another.
  auto word_at = [&](std::uint64_t offset) {
    std::int32_t word = 0;
    std::size_t got_bytes = 0;
    EXPECT_TRUE(host::file_seek(file, static_cast<std::int64_t>(offset), host::SeekFrom::kStart, nullptr));
    EXPECT_TRUE(host::file_read(file, &word, 4, &got_bytes));
    return word;
  };
  // The values are made signed before the minus is applied, as negating an unsigned number would
  // wrap to a large positive one.
  EXPECT_EQ(word_at(0), -static_cast<std::int64_t>(part));
  EXPECT_EQ(word_at(4 + part), static_cast<std::int64_t>(part));
  EXPECT_EQ(word_at(8 + part), static_cast<std::int64_t>(total - part));
  // The second part starts at 8 + part, and its data ends at 12 + total. Its leading word is
  // positive because no part follows, and its trailing word is negative because one came before;
  // BACKSPACE can use that to find the start of the whole record.
  EXPECT_EQ(word_at(12 + total), -static_cast<std::int64_t>(total - part));
  host::file_close(file);
}

}  // namespace
}  // namespace zandor
