// List-directed WRITE through the exported entries, on internal files: the
// field of each type, complex and character layout, record breaking.
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "qelvmdd/statement_builder.hpp"
#include "tests/support/child_process.h"

namespace {

using qelvmdd::Logical;
using qelvmdd::Statement;

constexpr uint32_t kAlternativeFields = 1u << 29;
constexpr uint32_t kUnitDefault7 = QELVMDD_FLAG_UNIT_DEFAULT_7;

// An internal file of `records` records of `length` characters, filled
// with '?' so that what the statement leaves alone shows.
struct File {
  File(int record_length, int records)
      : length(record_length), data(static_cast<size_t>(record_length) * records, '?') {}
  Statement write(uint32_t flags = 0) {
    Statement s = Statement::write_internal_array_list(data.data(), length, static_cast<int32_t>(data.size()) / length);
    return s.flags(flags | QELVMDD_FLAG_IOSTAT);
  }
  std::string record(int n) const { return std::string(&data[static_cast<size_t>(n) * length], length); }
  std::string trimmed(int n) const {
    std::string r = record(n);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }
  int length;
  std::vector<char> data;
};

// WRITE (line, *) value: the record, trailing blanks kept.
template <class T>
std::string write_one(T value, uint32_t flags = 0, int length = 60) {
  File file(length, 1);
  Statement s = file.write(flags);
  s.item(value);
  EXPECT_EQ(s.end(), 0);
  return file.record(0);
}

std::string padded(const std::string& text, int length = 60) { return text + std::string(length - text.size(), ' '); }

TEST(ListWrite, IntegerAndLogicalFields) {
  EXPECT_EQ(write_one(int32_t{5}), padded("           5"));
  EXPECT_EQ(write_one(int16_t{5}), padded("      5"));
  EXPECT_EQ(write_one(int8_t{-128}), padded(" -128"));
  EXPECT_EQ(write_one(int64_t{INT64_MIN}), padded("  -9223372036854775808"));
  EXPECT_EQ(write_one(int16_t{5}, kAlternativeFields), padded("           5"));
  EXPECT_EQ(write_one(int8_t{5}, kAlternativeFields), padded("           5"));
  EXPECT_EQ(write_one(int32_t{5}, kAlternativeFields), padded("           5"));

  File file(20, 1);
  Logical<int32_t> yes{-1}, no{0};
  Statement s = file.write();
  EXPECT_EQ(s.item(yes).item(no).end(), 0);
  EXPECT_EQ(file.trimmed(0), " T F");
}

// Values at the edges of the eight-digit short path and beyond it, and an
// array whose fields fill a record to its last column.
TEST(ListWrite, IntegerFieldsAtDigitCountEdges) {
  struct Case {
    int32_t value;
    const char* field;
  };
  const Case cases[] = {
      {0, "           0"},          {-1, "          -1"},         {9, "           9"},
      {-10, "         -10"},        {99999999, "    99999999"},   {-99999999, "   -99999999"},
      {100000000, "   100000000"},  {-100000000, "  -100000000"}, {INT32_MAX, "  2147483647"},
      {INT32_MIN, " -2147483648"},  {1234567, "     1234567"},   {-7654321, "    -7654321"},
  };
  for (const Case& c : cases) EXPECT_EQ(write_one(c.value), padded(c.field)) << c.value;
  EXPECT_EQ(write_one(int64_t{99999999}), padded("              99999999"));
  EXPECT_EQ(write_one(int64_t{-100000000000}), padded("         -100000000000"));

  // Two fields of 12 exactly fill a 24-character record; the third starts
  // the next one.
  File file(24, 2);
  int32_t values[3] = {-12345678, 7, 0};
  Statement s = file.write();
  s.items().contiguous(values, 3);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(file.record(0), "   -12345678           7");
  EXPECT_EQ(file.record(1), "           0            ");
}

TEST(ListWrite, RealFields) {
  File file(60, 1);
  float one = 1.0f, zero = 0.0f;
  Statement s = file.write();
  EXPECT_EQ(s.item(one).item(zero).end(), 0);
  EXPECT_EQ(file.trimmed(0), "   1.000000      0.0000000E+00");

  EXPECT_EQ(write_one(123.4567f), padded("   123.4567    "));
  EXPECT_EQ(write_one(1.0e10f), padded("  1.0000000E+10"));
  EXPECT_EQ(write_one(0.1f), padded("  0.1000000    "));
  EXPECT_EQ(write_one(0.015625f), padded("  1.5625000E-02"));
  EXPECT_EQ(write_one(-2.5f), padded("  -2.500000    "));
  EXPECT_EQ(write_one(1.0), padded("   1.00000000000000     "));
  EXPECT_EQ(write_one(-1.0e100), padded(" -1.000000000000000E+100"));
}

// Reals of both kinds in turn in one statement: each value takes the field
// of its own kind.
TEST(ListWrite, RealsOfBothKindsInOneStatement) {
  File file(80, 1);
  float one = 1.0f, big = 1.0e10f;
  double half = 0.5, tenth = -0.1;
  Statement s = file.write();
  EXPECT_EQ(s.item(one).item(half).item(big).item(tenth).end(), 0);
  EXPECT_EQ(file.trimmed(0), "   1.000000      0.500000000000000       1.0000000E+10 -0.100000000000000");
}

TEST(ListWrite, ComplexValues) {
  std::complex<float> c(1.0f, 2.0f);
  EXPECT_EQ(write_one(c), padded(" (1.000000,2.000000)"));
  std::complex<double> d(-0.5, 1.0e20);
  EXPECT_EQ(write_one(d), padded(" (-0.500000000000000,1.000000000000000E+020)"));

  // Two complex values on a line too short for both: the second goes to the
  // next record; one too short for the whole value splits it after the comma.
  File two(30, 2);
  Statement s = two.write();
  EXPECT_EQ(s.item(c).item(c).end(), 0);
  EXPECT_EQ(two.trimmed(0), " (1.000000,2.000000)");
  EXPECT_EQ(two.trimmed(1), " (1.000000,2.000000)");

  File narrow(12, 2);
  Statement n = narrow.write();
  EXPECT_EQ(n.item(c).end(), 0);
  EXPECT_EQ(narrow.trimmed(0), " (1.000000,");
  EXPECT_EQ(narrow.trimmed(1), " 2.000000)");
}

TEST(ListWrite, CharacterValuesInInternalFiles) {
  File file(20, 1);
  std::string abc = "abc", def = "def";
  Statement s = file.write();
  EXPECT_EQ(s.item(abc).item(def).end(), 0);
  EXPECT_EQ(file.trimmed(0), "abcdef") << "undelimited values join";

  File lead(20, 1);
  Statement l = lead.write(kUnitDefault7);
  EXPECT_EQ(l.item(abc).item(def).end(), 0);
  EXPECT_EQ(lead.trimmed(0), " abcdef") << "a blank at the start of the record";

  // Standard semantics: one blank between a number and a character value,
  // and never a delimiter in an internal file.
  File mixed(30, 1);
  int32_t n = 5;
  Statement m = mixed.write(QELVMDD_FLAG_STANDARD);
  EXPECT_EQ(m.item(n).item(abc).item(def).end(), 0);
  EXPECT_EQ(mixed.trimmed(0), "           5 abcdef");
}

TEST(ListWrite, FieldsNeverStraddleRecords) {
  // Twenty INTEGER(4) values on 80 columns: six to a record.
  File file(80, 4);
  int32_t v[20];
  for (int k = 0; k < 20; ++k) v[k] = k + 1;
  Statement s = file.write();
  s.items().contiguous(v, 20);
  EXPECT_EQ(s.end(), 0);
  std::string first;
  for (int k = 1; k <= 6; ++k) first += std::string(k < 10 ? 11 : 10, ' ') + std::to_string(k);
  EXPECT_EQ(file.record(0), first + std::string(8, ' '));
  EXPECT_EQ(file.trimmed(3), "          19          20");
}

TEST(ListWrite, ItemsInSeveralCallsWriteTheSameRecords) {
  File one(36, 2), many(36, 2);
  int32_t a = 1, b = 22, c = 333;
  std::string text = "xyz";
  Statement s = one.write();
  EXPECT_EQ(s.item(a).item(b).item(text).item(c).end(), 0);
  Statement m = many.write();
  m.item(a).next_call().item(b).next_call().item(text).next_call().item(c);
  EXPECT_EQ(m.end(), 0);
  EXPECT_EQ(one.data, many.data);
  EXPECT_EQ(one.trimmed(0), "           1          22xyz");
  EXPECT_EQ(one.trimmed(1), "         333");
}

TEST(ListWrite, ZeroSizedArrayWritesNothing) {
  File file(40, 1);
  int32_t a = 1, b = 2, none[1] = {0};
  Statement s = file.write();
  s.item(a);
  s.items().array(qelvmdd::type::kInteger4, none, {{1, 0, 4}});
  s.item(b);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(file.trimmed(0), "           1           2");
}

TEST(ListWrite, EmptyListWritesOneBlankRecord) {
  File file(10, 2);
  EXPECT_EQ(file.write().end(), 0);
  EXPECT_EQ(file.record(0), std::string(10, ' '));
  EXPECT_EQ(file.record(1), std::string(10, ' ')) << "the whole internal file is blanked";
}

TEST(ListWrite, InternalFileOverflow) {
  // A value that fits in no record left: the records written so far are in
  // the variable, and the statement fails with 66.
  File file(12, 2);
  int32_t v[3] = {1, 2, 3};
  Statement s = file.write();
  s.items().contiguous(v, 3);
  EXPECT_EQ(s.end(), 66);
  EXPECT_EQ(file.record(0), "           1");
  EXPECT_EQ(file.record(1), "           2");

  // A character value longer than the record.
  File small(5, 3);
  std::string word = "toolong";
  Statement w = small.write();
  EXPECT_EQ(w.item(word).end(), 66);

  // A field wider than the record.
  File narrow(8, 3);
  int32_t one = 1;
  Statement t = narrow.write();
  EXPECT_EQ(t.item(one).end(), 66);

  // A complex value no line can hold: the message of 38, IOSTAT 66.
  File tiny(6, 3);
  std::complex<float> c(1.0f, 2.0f);
  Statement u = tiny.write();
  EXPECT_EQ(u.item(c).end(), 66);
}

TEST(ListWrite, ItemWithoutAnyRecordIsAnError) {
  // The message is "end-of-file during read", but on a WRITE it is an error
  // with IOSTAT 67, handed back through IOSTAT= and never through END=.
  char nothing[1] = {'?'};
  int32_t n = 1;
  EXPECT_EQ(Statement::write_internal_array_list(nothing, 1, 0).iostat().item(n).end(), 67);
  EXPECT_EQ(Statement::write_internal_array_list(nothing, 1, 0).iostat().end_label().item(n).end(), 67);
  zandor::testing::ChildResult child = zandor::testing::run_in_child([&] {
    Statement::write_internal_array_list(nothing, 1, 0).end_label().item(n).end();
  });
  EXPECT_TRUE(child.exited);
  EXPECT_NE(child.exit_status, 0);
  EXPECT_NE(child.standard_error.find("severe (24)"), std::string::npos) << child.standard_error;
  Statement empty = Statement::write_internal_array_list(nothing, 1, 0).iostat();
  EXPECT_EQ(empty.end(), 0) << "no item, no record needed";
}

TEST(ListWrite, TypesWithoutListFields) {
  File file(40, 1);
  float klx = 1.0f;
  Statement s = file.write();
  s.items().raw(25, qelvmdd::pass::kAddress, {reinterpret_cast<qelvmdd_word>(&klx)});
  EXPECT_EQ(s.end(), 61);
  Statement t = file.write();
  t.items().raw(62, qelvmdd::pass::kAddress, {reinterpret_cast<qelvmdd_word>(&klx)});
  EXPECT_EQ(t.end(), 48);
}

}  // namespace
