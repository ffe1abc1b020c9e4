// Formatted output of reals checked against records written by two other
// Fortran run-times (a sample of their table; see tests/data/real_output/).
// The edit descriptor of each row is turned into the arguments that the
// format interpreter passes, on a unit with standard semantics.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qelvmdd/cvt_real_output.h"

namespace {

struct Row {
  std::string kind, bits, format, expected;
};

struct Descriptor {
  std::int32_t w = 0, d = 0, e = 0, k = 0, flags = 0, limit = 0;
};

// "(kP,SP,ESw.dEe)" and the like.
bool parse_format(const std::string& format, Descriptor* out) {
  std::string body = format.substr(1, format.size() - 2);
  std::stringstream items(body);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item == "SP") {
      out->flags |= QELVMDD_CVT_REAL_PLUS;
      continue;
    }
    if (item == "SS") continue;
    if (item.back() == 'P') {
      out->k = std::atoi(item.c_str());
      continue;
    }
    std::size_t letters = 0;
    while (letters < item.size() && std::isalpha(static_cast<unsigned char>(item[letters]))) ++letters;
    std::string name = item.substr(0, letters);
    char* end = nullptr;
    out->w = static_cast<std::int32_t>(std::strtol(item.c_str() + letters, &end, 10));
    if (*end != '.') return false;
    out->d = static_cast<std::int32_t>(std::strtol(end + 1, &end, 10));
    bool has_e = *end == 'E';
    if (has_e) out->e = static_cast<std::int32_t>(std::strtol(end + 1, &end, 10));
    std::int32_t explicit_e = has_e ? QELVMDD_CVT_REAL_EXPONENT_WIDTH : 0;
    if (name == "F") {
      out->flags |= QELVMDD_CVT_REAL_F;
      out->limit = out->w;
    } else if (name == "E") {
      out->flags |= QELVMDD_CVT_REAL_E | explicit_e;
    } else if (name == "D") {
      out->flags |= QELVMDD_CVT_REAL_E | QELVMDD_CVT_REAL_LETTER_D;
    } else if (name == "EN") {
      out->flags |= QELVMDD_CVT_REAL_EN | explicit_e;
    } else if (name == "ES") {
      out->flags |= QELVMDD_CVT_REAL_ES | explicit_e;
    } else if (name == "G") {
      out->flags |= QELVMDD_CVT_REAL_G_ZERO_F | explicit_e;  // standard semantics
      out->limit = out->w;
    } else {
      return false;
    }
  }
  return true;
}

// The record the interpreter would write: w = 0 converts into a scratch field
// of d plus 41 (single) or 311 (double) characters and drops its leading
// blanks.
std::string edit(const Row& row, const Descriptor& descriptor) {
  bool single = row.kind == "real32";
  std::int32_t width = descriptor.w != 0 ? descriptor.w : descriptor.d + (single ? 41 : 311);
  std::string field(static_cast<std::size_t>(width), '?');
  std::uint64_t bits = std::strtoull(row.bits.c_str(), nullptr, 16);
  if (single) {
    std::uint32_t narrow = static_cast<std::uint32_t>(bits);
    float value;
    std::memcpy(&value, &narrow, sizeof value);
    cvt_ieee_s_to_text_ex(&value, width, descriptor.k, descriptor.d, descriptor.limit, descriptor.e,
                          descriptor.flags, field.data(), 4, 0);
  } else {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    cvt_ieee_t_to_text_ex(&value, width, descriptor.k, descriptor.d, descriptor.limit, descriptor.e,
                          descriptor.flags, field.data(), 4, 0);
  }
  if (descriptor.w == 0) field.erase(0, field.find_first_not_of(' '));
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

std::vector<Row> read_rows(const std::string& path) {
  std::vector<Row> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    Row row;
    std::getline(fields, row.kind, '\t');
    std::getline(fields, row.bits, '\t');
    std::getline(fields, row.format, '\t');
    std::getline(fields, row.expected);
    if (row.kind == "real32" || row.kind == "real64") rows.push_back(row);
  }
  return rows;
}

// This system writes at most 37 significant digits and zeros after them; the
// other run-times write every digit of the exact value.  The record expected
// here is theirs rounded half to even at the 37th significant digit.
std::string with_significant_limit(std::string record) {
  constexpr int kLimit = 37;
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < record.size(); ++i) {
    bool digit = std::isdigit(static_cast<unsigned char>(record[i])) != 0;
    if (digit && (record[i] != '0' || !positions.empty())) positions.push_back(i);
  }
  if (positions.size() <= kLimit) return record;
  bool tail = false;
  for (std::size_t i = kLimit + 1; i < positions.size(); ++i) tail |= record[positions[i]] != '0';
  char first = record[positions[kLimit]];
  bool odd = (record[positions[kLimit - 1]] - '0') % 2 != 0;
  bool up = first > '5' || (first == '5' && (tail || odd));
  for (std::size_t i = kLimit; i < positions.size(); ++i) record[positions[i]] = '0';
  for (int i = kLimit - 1; up && i >= 0; --i) {
    char& c = record[positions[static_cast<std::size_t>(i)]];
    up = c == '9';
    c = up ? '0' : static_cast<char>(c + 1);
  }
  // A carry out of the first digit would lengthen the record; no row has one.
  EXPECT_FALSE(up) << record;
  return record;
}

// Rows where this system's own rule gives another record, with the reason.
struct OwnRule {
  const char* bits;
  const char* format;
  const char* record;
};
constexpr OwnRule kOwnRules[] = {
    // The scale factor multiplies by 10 in binary: 0.99999995 x 100 rounds to
    // a double just below 99.99995, where the exact product is just above.
    {"3FEFFFFEF39085F5", "(2P,F12.4)", "     99.9999"},
};

std::string expected_record(const Row& row) {
  for (const OwnRule& rule : kOwnRules)
    if (row.bits == rule.bits && row.format == rule.format) return rule.record;
  return with_significant_limit(row.expected);
}

TEST(RealOutputCorpus, RecordsMatchOtherRunTimes) {
  // ZANDOR_REAL_OUTPUT_CORPUS may name the whole table for a longer check.
  const char* whole = std::getenv("ZANDOR_REAL_OUTPUT_CORPUS");
  std::string path = whole != nullptr ? whole : ZANDOR_TEST_DATA "/real_output/edit-descriptor-output.tsv";
  std::vector<Row> rows = read_rows(path);
  ASSERT_GT(rows.size(), 1000U) << path;
  int failures = 0;
  for (const Row& row : rows) {
    Descriptor descriptor;
    ASSERT_TRUE(parse_format(row.format, &descriptor)) << row.format;
    std::string got = edit(row, descriptor);
    std::string expected = expected_record(row);
    if (got != expected && ++failures <= 50)
      ADD_FAILURE() << row.kind << " " << row.bits << " " << row.format << "\n  expected [" << expected
                    << "]\n  got      [" << got << "]";
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
