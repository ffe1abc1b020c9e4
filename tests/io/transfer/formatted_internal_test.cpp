// Formatted READ and WRITE on internal files: the format interpreter, the
// field conversions and the internal records, through the exported entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qelvmdd/statement_builder.hpp"

namespace {

using qelvmdd::Statement;

// The records of a CHARACTER array internal file, trailing blanks kept.
std::vector<std::string> records_of(const std::vector<char>& file, int length) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at + length <= file.size(); at += length) out.emplace_back(&file[at], length);
  return out;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// WRITE (line, format) value  -- one record of 40 characters, trimmed.
template <class T>
std::string write_one(const char* format, T value, int32_t* iostat = nullptr) {
  char line[40];
  std::memset(line, '?', sizeof line);
  Statement s = Statement::write_internal_fmt(line, 40, format).iostat();
  s.item(value);
  int32_t result = s.end();
  if (iostat != nullptr) *iostat = result;
  else EXPECT_EQ(result, 0) << format;
  return trimmed(std::string(line, 40));
}

TEST(FormattedWrite, IntegerFields) {
  EXPECT_EQ(write_one("(I5)", int32_t{-42}), "  -42");
  EXPECT_EQ(write_one("(I0)", int32_t{42}), "42");
  EXPECT_EQ(write_one("(I5.3)", int32_t{7}), "  007");
  EXPECT_EQ(write_one("(SP,I4)", int32_t{7}), "  +7");
  EXPECT_EQ(write_one("(I3)", int8_t{-5}), " -5");
  EXPECT_EQ(write_one("(I20)", int64_t{-1234567890123LL}), "      -1234567890123");
  EXPECT_EQ(write_one("(Z4)", int16_t{0x1AB}), " 1AB");
  EXPECT_EQ(write_one("(O3)", int8_t{8}), " 10");
  EXPECT_EQ(write_one("(B8.8)", int8_t{5}), "00000101");
  EXPECT_EQ(write_one("(L3)", qelvmdd::Logical<int32_t>{-1}), "  T");
  EXPECT_EQ(write_one("(G5.1)", int32_t{12}), "   12");
}

TEST(FormattedWrite, OverflowFillsAsterisksAndDefers63) {
  int32_t iostat = 0;
  EXPECT_EQ(write_one("(I5)", int32_t{123456}, &iostat), "*****");
  EXPECT_EQ(iostat, 63);
  // With output conversion errors suppressed the statement succeeds.
  char line[10];
  int32_t big = 123456;
  Statement s = Statement::write_internal_fmt(line, 10, "(I5)").iostat().flags(QELVMDD_FLAG_NO_CONVERSION_ERRORS);
  EXPECT_EQ(s.item(big).end(), 0);
  EXPECT_EQ(std::string(line, 5), "*****");
}

TEST(FormattedWrite, RealFields) {
  EXPECT_EQ(write_one("(F0.2)", 3.14159), "3.14");
  EXPECT_EQ(write_one("(F8.3)", -2.5f), "  -2.500");
  EXPECT_EQ(write_one("(E12.4)", 1234.6), "  0.1235E+04");
  EXPECT_EQ(write_one("(E12.4)", 1234.5), "  0.1234E+04") << "an exact tie rounds to even";
  EXPECT_EQ(write_one("(ES10.3)", 0.00125), " 1.250E-03");
  // The scale factor applies to every later field of the statement.
  char line[40];
  double a = 1234.5, b = 1.5;
  Statement s = Statement::write_internal_fmt(line, 40, "(1PE12.4,F8.2)");
  EXPECT_EQ(s.item(a).item(b).end(), 0);
  EXPECT_EQ(trimmed(std::string(line, 40)), "  1.2345E+03   15.00");
}

TEST(FormattedWrite, TypeMismatchAndReinterpretation) {
  int32_t iostat = 0;
  write_one("(F8.2)", int32_t{1}, &iostat);
  EXPECT_EQ(iostat, 61);
  char line[20];
  float one = 1.0f;
  int32_t bits;
  std::memcpy(&bits, &one, 4);
  Statement s = Statement::write_internal_fmt(line, 20, "(F8.2)").flags(QELVMDD_FLAG_REINTERPRET);
  EXPECT_EQ(s.item(bits).end(), 0);
  EXPECT_EQ(std::string(line, 8), "    1.00");
}

TEST(FormattedWrite, ReversionColonAndLiterals) {
  std::vector<char> file(3 * 12, '?');
  int32_t v[5] = {1, 2, 3, 4, 5};
  // WRITE (lines, '(2I3)') V(1:3): two records, the second after reversion.
  Statement s = Statement::write_internal_array_fmt(file.data(), 12, 3, "(2I3)");
  s.items().contiguous(v, 3);
  EXPECT_EQ(s.end(), 0);
  std::vector<std::string> records = records_of(file, 12);
  EXPECT_EQ(trimmed(records[0]), "  1  2");
  EXPECT_EQ(trimmed(records[1]), "  3");
  EXPECT_EQ(records[2], std::string(12, '?')) << "records not written keep their contents";

  // Reversion goes to the last group at level 1.
  std::vector<char> grouped(3 * 20, ' ');
  Statement g = Statement::write_internal_array_fmt(grouped.data(), 20, 3, "(I1,2(I2,1X))");
  g.items().contiguous(v, 5);
  EXPECT_EQ(g.end(), 0);
  records = records_of(grouped, 20);
  EXPECT_EQ(trimmed(records[0]), "1 2  3");
  EXPECT_EQ(trimmed(records[1]), " 4  5");

  EXPECT_EQ(write_one("(I3,:,' END')", int32_t{1}), "  1");
  EXPECT_EQ(write_one("(I3,' END')", int32_t{1}), "  1 END");
  EXPECT_EQ(write_one("('N=',I2,'.')", int32_t{7}), "N= 7.");
  EXPECT_EQ(write_one("('IT''S',I2)", int32_t{7}), "IT'S 7");
  EXPECT_EQ(write_one("(T5,I2,TL4,I1)", int32_t{9}), "     9") << "one item: TL and the second I never run";
}

TEST(FormattedWrite, PositioningDescriptors) {
  char line[20];
  std::memset(line, '?', sizeof line);
  int32_t a = 1, b = 2, c = 3;
  Statement s = Statement::write_internal_fmt(line, 20, "(I2,3X,I2,T2,I1,TR2,I1)");
  EXPECT_EQ(s.item(a).item(b).item(c).item(a).end(), 0);
  EXPECT_EQ(trimmed(std::string(line, 20)), " 3  1 2");
}

TEST(FormattedWrite, FormatErrorsAndRecordLimits) {
  int32_t iostat = 0;
  write_one("('only literal')", int32_t{1}, &iostat);
  EXPECT_EQ(iostat, 60);
  // Reversion to a group without data descriptors loops too.
  std::vector<char> lines(3 * 10);
  int32_t a = 1, b = 2;
  Statement loop = Statement::write_internal_array_fmt(lines.data(), 10, 3, "(I5,('x'))").iostat();
  EXPECT_EQ(loop.item(a).item(b).end(), 60);
  // A field past the record end.
  char small[4];
  Statement over = Statement::write_internal_fmt(small, 4, "(I5)").iostat();
  EXPECT_EQ(over.item(a).end(), 66);
  // Too many records for the internal file.
  char one[8];
  Statement many = Statement::write_internal_fmt(one, 8, "(I2/I2)").iostat();
  EXPECT_EQ(many.item(a).item(b).end(), 27);
  EXPECT_EQ(trimmed(std::string(one, 8)), " 1") << "what was written is copied back";
}

TEST(FormattedWrite, ItemsInManyCallsGiveTheSameRecords) {
  int32_t v[4] = {10, 20, 30, 40};
  std::vector<char> whole(2 * 10, ' '), split(2 * 10, ' ');
  Statement one = Statement::write_internal_array_fmt(whole.data(), 10, 2, "(3I3)");
  one.items().contiguous(v, 4);
  EXPECT_EQ(one.end(), 0);
  Statement many = Statement::write_internal_array_fmt(split.data(), 10, 2, "(3I3)");
  for (int32_t& x : v) many.item(x).send();
  EXPECT_EQ(many.end(), 0);
  EXPECT_EQ(whole, split);
}

TEST(FormattedRead, FieldsPaddingAndCommas) {
  char record[] = "  12";
  int32_t n = 0;
  Statement s = Statement::read_internal_fmt(record, 4, "(I5)");
  EXPECT_EQ(s.item(n).end(), 0);
  EXPECT_EQ(n, 12);

  char commas[] = "1,2";
  int32_t a = 0, b = 0;
  Statement c = Statement::read_internal_fmt(commas, 3, "(2I5)");
  EXPECT_EQ(c.item(a).item(b).end(), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);

  char blanks[] = " 1 2 ";
  Statement bn = Statement::read_internal_fmt(blanks, 5, "(BN,I5)");
  EXPECT_EQ(bn.item(a).end(), 0);
  EXPECT_EQ(a, 12);
  Statement bz = Statement::read_internal_fmt(blanks, 5, "(BZ,I5)");
  EXPECT_EQ(bz.item(a).end(), 0);
  EXPECT_EQ(a, 1020);
}

TEST(FormattedRead, QRealsAndCharacters) {
  char record[] = "hello";
  int32_t remaining = -1;
  char text[8];
  Statement q = Statement::read_internal_fmt(record, 5, "(Q,A)");
  q.item(remaining);
  q.items().chars(text, 8);
  EXPECT_EQ(q.end(), 0);
  EXPECT_EQ(remaining, 5);
  EXPECT_EQ(std::string(text, 8), "hello   ");

  char reals[] = "  1.5 -2.25E1    314";
  double x = 0, y = 0, z = 0;
  Statement r = Statement::read_internal_fmt(reals, 20, "(F6.1,F7.2,F7.2)");
  EXPECT_EQ(r.item(x).item(y).item(z).end(), 0);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, -22.5);
  EXPECT_EQ(z, 3.14);
}

TEST(FormattedRead, ConversionErrorsAndEndOfFile) {
  char record[] = "  300";
  int8_t small = 9;
  Statement s = Statement::read_internal_fmt(record, 5, "(I5)").iostat();
  EXPECT_EQ(s.item(small).end(), 64);
  EXPECT_EQ(small, 0);

  char bad[] = "  x1";
  int32_t n = 5;
  Statement b = Statement::read_internal_fmt(bad, 4, "(I4)").iostat();
  EXPECT_EQ(b.item(n).end(), 64);
  EXPECT_EQ(n, 0);

  // Reading past the last record is the end of the file.
  char one[] = "1";
  int32_t a = 0, c = 0;
  Statement eof = Statement::read_internal_fmt(one, 1, "(I1/I1)").end_label();
  EXPECT_EQ(eof.item(a).item(c).end(), -1);
  EXPECT_EQ(a, 1);
}

TEST(FormattedRead, CharacterArrayRecords) {
  char lines[] = "12345abcde";
  char first[5], second[5];
  Statement s = Statement::read_internal_array_fmt(lines, 5, 2, "(A/A)");
  s.items().chars(first, 5);
  s.items().chars(second, 5);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(std::string(first, 5), "12345");
  EXPECT_EQ(std::string(second, 5), "abcde");
}

// Each statement works on its own copy of its internal file, in a buffer
// the thread keeps from one statement to the next: what an earlier, larger
// statement left there never shows, and the items still read the variable
// as it was when the statement began.
TEST(InternalFile, EachStatementSeesOnlyItsOwnVariable) {
  for (std::size_t size : {std::size_t{70000}, std::size_t{100}}) {  // above and below what the thread keeps
    std::vector<char> large(size, ' ');
    std::string text(size, 'z');
    Statement fill = Statement::write_internal_fmt(large.data(), static_cast<int32_t>(size), "(A)");
    fill.item(text);
    EXPECT_EQ(fill.end(), 0);
    EXPECT_EQ(std::string(large.data(), size), text);
  }
  std::vector<char> records(300, '#');
  Statement wide = Statement::write_internal_array_fmt(records.data(), 100, 3, "(A)");
  wide.items().chars(const_cast<char*>("first"), 5);
  EXPECT_EQ(wide.end(), 0);
  EXPECT_EQ(trimmed(std::string(records.data(), 100)), "first");
  EXPECT_EQ(std::string(records.data() + 100, 200), std::string(200, '#'));  // records not written stay

  char short_line[4] = {'1', '2', ' ', ' '};
  int32_t number = 0;
  Statement read = Statement::read_internal_fmt(short_line, 4, "(I8)");
  read.item(number);
  EXPECT_EQ(read.end(), 0);
  EXPECT_EQ(number, 12);  // padded with blanks, not with the buffer's earlier bytes

  char word[] = "abcdef";
  Statement shift = Statement::write_internal_fmt(word, 6, "(A)");
  shift.items().chars(word + 2, 4);
  EXPECT_EQ(shift.end(), 0);
  EXPECT_EQ(std::string(word, 6), "cdef  ");
}

}  // namespace

namespace {

// Without IOSTAT= an output conversion error is reported at the end of the
// statement and the program goes on.
TEST(FormattedWrite, DeferredConversionErrorIsReportedAndTheProgramGoesOn) {
  char line[4];
  int32_t big = 123;
  ::testing::internal::CaptureStderr();
  Statement s = Statement::write_internal_fmt(line, 4, "(I2,I2)");
  s.item(big).item(big);
  s.end();
  std::string printed = ::testing::internal::GetCapturedStderr();
  // GoogleTest reads captured output back in text mode on a Windows host,
  // which turns CR LF into LF.
#if defined(_WIN32)
  std::string with_cr;
  for (char c : printed) with_cr += c == '\n' ? std::string("\r\n") : std::string(1, c);
  printed = with_cr;
#endif
  EXPECT_EQ(printed, "zandor: error (63): output conversion error, unit -5, file Internal Formatted Write\r\n");
  EXPECT_EQ(std::string(line, 4), "****");
}

}  // namespace
