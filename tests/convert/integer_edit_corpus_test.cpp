// I, B, O and Z editing of INTEGER(4) and INTEGER(8) values as two other
// run-times write them: Iw.m through the signed routines, Bw.m, Ow.m and Zw.m
// through the byte routine on the value's own bytes, as the formatted
// transfer calls them (no m means m = 1).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "qelvmdd/cvt_integer.h"
#include "tests/convert/guarded_field.h"

namespace zandor {
namespace {

struct EditDescriptor {
  bool plus = false;
  char letter = 0;
  std::int32_t width = 0;
  std::int32_t minimum = 1;
};

// "(I12.10)", "(SP,I6)", "(Z8)".
bool parse_format(const std::string& format, EditDescriptor* edit) {
  std::string body = format.substr(1, format.size() - 2);
  if (body.rfind("SP,", 0) == 0) {
    edit->plus = true;
    body = body.substr(3);
  }
  edit->letter = body[0];
  char* end = nullptr;
  edit->width = static_cast<std::int32_t>(std::strtol(body.c_str() + 1, &end, 10));
  if (*end == '.') edit->minimum = static_cast<std::int32_t>(std::strtol(end + 1, &end, 10));
  return *end == '\0' && std::strchr("IBOZ", edit->letter) != nullptr;
}

std::int32_t radix_of(char letter) { return letter == 'B' ? 2 : letter == 'O' ? 8 : 16; }

FieldResult edit(bool wide, std::int64_t value, const EditDescriptor& e) {
  return guarded_output(e.width, [&](char* field) {
    std::int32_t flags = e.plus ? QELVMDD_CVT_PLUS_SIGN : 0;
    auto bits = static_cast<std::uint64_t>(value);
    auto low = static_cast<std::uint32_t>(bits);
    if (e.letter != 'I') {
      // The item's own bytes, little-endian on both targets.
      unsigned char bytes[8];
      std::memcpy(bytes, &bits, sizeof bytes);
      return cvt_data_to_text(bytes, e.width, wide ? 8 : 4, radix_of(e.letter), e.minimum, field);
    }
    if (wide) {
      return cvt_integer64_to_text(low, static_cast<std::int32_t>(bits >> 32), e.width,
                                   e.minimum, flags, field);
    }
    return cvt_integer_to_text(static_cast<std::int32_t>(low), e.width, e.minimum, flags, field);
  });
}

TEST(IntegerEditCorpus, MatchesOtherRunTimes) {
  std::ifstream table(ZANDOR_TEST_DATA "/integer-edit/integer-edit-output.tsv");
  ASSERT_TRUE(table.is_open());
  std::string line;
  int rows = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, value, format, expected;
    std::getline(fields, kind, '\t');
    std::getline(fields, value, '\t');
    std::getline(fields, format, '\t');
    std::getline(fields, expected);
    EditDescriptor e;
    ASSERT_TRUE(parse_format(format, &e)) << line;
    FieldResult got = edit(kind == "int64", std::stoll(value), e);
    // The table drops trailing blanks, which only an all-blank field has.
    std::string record = got.field.substr(0, got.field.find_last_not_of(' ') + 1);
    EXPECT_EQ(got.status, expected.find('*') == std::string::npos ? 0 : 2) << line;
    EXPECT_EQ(record, expected) << line;
    ++rows;
  }
  EXPECT_GT(rows, 300);
}

}  // namespace
}  // namespace zandor
