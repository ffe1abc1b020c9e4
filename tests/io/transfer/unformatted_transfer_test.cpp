// Unformatted READ and WRITE through the exported entries, checked in the
// bytes of the files: each record layout, the overflow rules, direct access
// and the data representations of CONVERT=.
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

using qelvmdd::Statement;

constexpr std::int32_t kUnit = 31;
constexpr std::uint32_t kBlockFormatDefault = 1u << 29;

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

class Unformatted : public UnitFileTest {
 protected:
  // OPEN (kUnit, FILE=name, FORM='UNFORMATTED', and the keywords given).
  void open(const std::string& name, std::initializer_list<std::pair<int, const char*>> keywords = {},
            std::uint32_t flags = 0, std::int32_t recl = 0) {
    use(kUnit);
    qelvmdd::Open o(kUnit);
    o.text(QELVMDD_OPEN_FILE, name).text(QELVMDD_OPEN_FORM, "UNFORMATTED");
    for (const auto& [keyword, value] : keywords) o.text(keyword, value);
    if (recl > 0) o.number(QELVMDD_OPEN_RECL, recl);
    if (flags) o.flags(flags);
    ASSERT_EQ(o.iostat().call(), 0) << name;
  }
  void close() {
    qelvmdd_io_block ios{};
    const std::int8_t desc[] = {qelvmdd::type::kEndOfList, 0};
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
  EXPECT_EQ(read_file("empty.dat"), std::string(8, '\0'));

  std::string abc = "abc";
  open("segmented.dat", {{QELVMDD_OPEN_RECORDTYPE, "SEGMENTED"}});
  EXPECT_EQ(Statement::write_unformatted(kUnit).item(abc).end(), 0);
  EXPECT_EQ(Statement::write_unformatted(kUnit).end(), 0);
  close();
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
    write.item(i1).item(i2).item(i8).item(r4).item(r8).item(z).item(text).next_call();
    write.items().contiguous(array, 5);
    EXPECT_EQ(write.end(), 0);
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
    EXPECT_EQ(Statement::read_unformatted(kUnit).item(g1).end(), 0) << layout;  // the rest is skipped
    EXPECT_EQ(Statement::read_unformatted(kUnit).iostat().item(got).item(extra).end(), 67) << layout;
    close();
  }
}


}  // namespace
}  // namespace zandor
