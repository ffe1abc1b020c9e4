#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "io/transfer/format_codes.h"
#include "io/transfer/format_compiler.h"
#include "io/transfer/format_reader.h"

namespace zandor {
namespace {

using namespace element;

struct Element {
  int code = 0;
  std::uint32_t r = 0;
  std::int32_t w = 0;
  int d = 0;
  int e = 0;
  std::string text = {};
  bool operator==(const Element&) const = default;
};

void PrintTo(const Element& element, std::ostream* out) {
  *out << "{code " << element.code << ", r " << element.r << ", w " << element.w << ", d "
       << element.d << ", e " << element.e;
  if (element.code == kLiteral) *out << ", \"" << element.text << "\"";
  *out << "}";
}

Element literal(std::string text) { return {kLiteral, 0, 0, 0, 0, std::move(text)}; }

// Walks a compiled format with the reader; every element must be a long or
// literal element and the walk must end at the format end, on the last byte.
std::vector<Element> walk(const CompiledFormat* format, std::uint32_t size) {
  std::vector<Element> elements;
  const std::uint8_t* bytes = format_bytes(format);
  std::uint32_t offset = 0;
  while (offset < size) {
    FormatElement element;
    if (!read_format_element(bytes + offset, size - offset, &element)) {
      ADD_FAILURE() << "no element at offset " << offset;
      break;
    }
    EXPECT_EQ(element.computed, 0);
    elements.push_back({element.code, element.r, element.w, element.d, element.e,
                        std::string(element.text == nullptr ? "" : element.text, element.length)});
    offset += element.size;
    if (element.code == kFormatEnd) break;
  }
  EXPECT_EQ(offset, size) << "the format end is the last element";
  return elements;
}

// The elements between the format start and the format end.
std::vector<Element> compile(const std::string& text) {
  CompiledFormat* format = nullptr;
  std::uint32_t size = 0;
  ConditionCode status = compile_format_text(text.data(), static_cast<std::uint32_t>(text.size()),
                                             &format, &size);
  EXPECT_EQ(status, kSuccess) << text;
  if (status != kSuccess) return {};
  std::vector<Element> elements = walk(format, size);
  release_format(format);
  if (elements.size() < 2 || elements.front().code != kFormatStart ||
      elements.back().code != kFormatEnd) {
    ADD_FAILURE() << text << ": not framed by the format start and end";
    return elements;
  }
  return std::vector<Element>(elements.begin() + 1, elements.end() - 1);
}

// Captures the text of syntax error reports instead of printing them.
class FormatSyntaxErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    reports().clear();
    previous_ = set_format_error_sink(+[](const char* text, int length) {
      reports().emplace_back(text, static_cast<std::size_t>(length));
    });
  }
  void TearDown() override { set_format_error_sink(previous_); }

  static std::vector<std::string>& reports() {
    static std::vector<std::string> texts;
    return texts;
  }

  // Compiles `text`, expecting condition 62 with no result and exactly one
  // report; returns the text reported.
  std::string failure_of(const std::string& text) {
    reports().clear();
    // Any non-null value: the failure must store null.
    CompiledFormat* format = reinterpret_cast<CompiledFormat*>(this);
    EXPECT_EQ(compile_format_text(text.data(), static_cast<std::uint32_t>(text.size()), &format),
              cond::kFormatSyntaxError)
        << text;
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(reports().size(), 1u) << text;
    return reports().empty() ? std::string("(no report)") : reports().back();
  }

  FormatErrorSink previous_ = nullptr;
};

TEST(FormatCompiler, CompilesTheDescriptors) {
  struct Case {
    std::string text;
    std::vector<Element> elements;
  };
  const Case cases[] = {
      {"(I5)", {{kIwm, 1, 5, 1}}},
      {"( 3 ( 2X , A ) )", {{kGroupStart, 3}, {kX, 2}, {kA, 1}, {kGroupEnd}}},
      {"(1PE12.4E3)", {{kP, 0, 1}, {kEwdEe, 1, 12, 4, 3}}},
      {"(I5,F3.1)", {{kIwm, 1, 5, 1}, {kFwd, 1, 3, 1}}},
      {"(I5/F3.1)", {{kIwm, 1, 5, 1}, {kSlash, 1}, {kFwd, 1, 3, 1}}},
      {"('IT''S')", {literal("IT'"), literal("S")}},
      {"(5HHELLO)", {literal("HELLO")}},
      {"(A) trailing text", {{kA, 1}}},
      {"(T10)", {{kT, 0, 10}}},
      {"()", {}},
      // Every data descriptor without width, with width, with d or m, with e.
      {"(A,A5,D,D10.3,E,E12.4,E12.4E3,F,F8.2,G,G10.3,G10.3E2)",
       {{kA, 1}, {kAw, 1, 5}, {kD, 1}, {kDwd, 1, 10, 3}, {kE, 1}, {kEwd, 1, 12, 4},
        {kEwdEe, 1, 12, 4, 3}, {kF, 1}, {kFwd, 1, 8, 2}, {kG, 1}, {kGwd, 1, 10, 3},
        {kGwdEe, 1, 10, 3, 2}}},
      {"(I,I5.2,L,L2,O,O6,O6.3,Z,Z8,Z8.4,B,B8,B8.2)",
       {{kI, 1}, {kIwm, 1, 5, 2}, {kL, 1}, {kLw, 1, 2}, {kO, 1}, {kOwm, 1, 6, 1},
        {kOwm, 1, 6, 3}, {kZ, 1}, {kZwm, 1, 8, 1}, {kZwm, 1, 8, 4}, {kB, 1}, {kBwm, 1, 8, 1},
        {kBwm, 1, 8, 2}}},
      {"(EN,EN12.3,EN12.3E2,ES,ES12.3,ES12.3E2)",
       {{kEN, 1}, {kENwd, 1, 12, 3}, {kENwdEe, 1, 12, 3, 2}, {kES, 1}, {kESwd, 1, 12, 3},
        {kESwdEe, 1, 12, 3, 2}}},
      {"(F0.2,I0,E0.3)", {{kFwd, 1, 0, 2}, {kIwm, 1, 0, 1}, {kEwd, 1, 0, 3}}},
      // Repeat counts, and the edit descriptors.
      {"(3I4,2(1X,2A3))",
       {{kIwm, 3, 4, 1}, {kGroupStart, 2}, {kX, 1}, {kAw, 2, 3}, {kGroupEnd}}},
      {"(BN,BZ,SP,SS,S,Q,$,\\,:,TL3,TR4,-2P,+3P,0P)",
       {{kBN}, {kBZ}, {kSP}, {kSS}, {kS}, {kQ}, {kDollar}, {kDollar}, {kColon}, {kTL, 0, 3},
        {kTR, 0, 4}, {kP, 0, -2}, {kP, 0, 3}, {kP}}},
      {"(I3,2/,'x'/)", {{kIwm, 1, 3, 1}, {kSlash, 2}, literal("x"), {kSlash, 1}}},
      {"(1P2E12.4)", {{kP, 0, 1}, {kEwd, 2, 12, 4}}},
      {"(2XI5)", {{kX, 2}, {kIwm, 1, 5, 1}}},
      // Separators that complete an element without a comma.
      {"(I5'ab'I3:A$)",
       {{kIwm, 1, 5, 1}, literal("ab"), {kIwm, 1, 3, 1}, {kColon}, {kA, 1}, {kDollar}}},
      // Blanks are ignored everywhere outside literals, case does not matter.
      {" ( 1 2 X , e n 1 2 . 3 e 2 , b z , t l 4 )",
       {{kX, 12}, {kENwdEe, 1, 12, 3, 2}, {kBZ}, {kTL, 0, 4}}},
      {"(i5.3, 2f8.2)", {{kIwm, 1, 5, 3}, {kFwd, 2, 8, 2}}},
      // Literals keep case and blanks; doubled quotes.
      {"('a b')", {literal("a b")}},
      {"(3H a )", {literal(" a ")}},
      {"(H))", {literal(")")}},
      {"('''')", {literal("'")}},
      {"('A''')", {literal("A'")}},
      {"('A''''B')", {literal("A'"), literal("'"), literal("B")}},
      {"(\"say 'x'\",\"\"\"\")", {literal("say 'x'"), literal("\"")}},
      // The largest numbers each operand holds.
      {"(2147483647X,F8.255,E9.1E255,-2147483647P)",
       {{kX, 2147483647}, {kFwd, 1, 8, 255}, {kEwdEe, 1, 9, 1, 255}, {kP, 0, -2147483647}}},
  };
  for (const Case& c : cases) EXPECT_EQ(compile(c.text), c.elements) << c.text;
}

TEST(FormatCompiler, AcceptsEightLevelsOfParentheses) {
  std::vector<Element> expected;
  for (int i = 0; i < 7; ++i) expected.push_back({kGroupStart, 1});
  expected.push_back({kIwm, 1, 5, 1});
  for (int i = 0; i < 7; ++i) expected.push_back({kGroupEnd});
  EXPECT_EQ(compile("((((((((I5))))))))"), expected);
  // Levels count open parentheses, not groups seen.
  EXPECT_EQ(compile("((((((((A)))))),((((((A))))))))").size(), 28u);
}

// The encoding itself, byte for byte: long elements little-endian, the
// literal padded with zeros to a multiple of 4.
TEST(FormatCompiler, WritesTheLongAndLiteralEncoding) {
  const std::string text = "(I5,-3P,'ABCDE')";
  CompiledFormat* format = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(compile_format_text(text.data(), static_cast<std::uint32_t>(text.size()), &format, &size),
            kSuccess);
  const std::vector<std::uint8_t> expected = {
      1,  0, 0, 0, 0,    0,    0,    0,    0,    0,    0,    0,     // format start
      37, 0, 0, 1, 1,    0,    0,    0,    5,    0,    0,    0,     // I5 as Iw.m, m = 1
      10, 0, 0, 0, 0,    0,    0,    0,    0xFD, 0xFF, 0xFF, 0xFF,  // -3P
      28, 0, 5, 0, 'A',  'B',  'C',  'D',  'E',  0,    0,    0,     // literal
      2,  0, 0, 0, 0,    0,    0,    0,    0,    0,    0,    0,     // format end
  };
  const std::uint8_t* bytes = format_bytes(format);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size), expected);
  release_format(format);
}

TEST(FormatCompiler, LiteralsUpTo65535Characters) {
  const std::string longest(65535, 'q');
  std::vector<Element> elements = compile("('" + longest + "')");
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0], literal(longest));
  EXPECT_EQ(compile("(65535H" + longest + ")"), elements);
}

// Many elements take the output buffer through several blocks.
TEST(FormatCompiler, LongFormatsGrowTheBuffer) {
  std::string text = "(";
  std::vector<Element> expected;
  for (int i = 1; i <= 300; ++i) {
    text += std::to_string(i) + "X,'" + std::string(static_cast<std::size_t>(i % 7), 'c') + "-',";
    expected.push_back({kX, static_cast<std::uint32_t>(i)});
    expected.push_back(literal(std::string(static_cast<std::size_t>(i % 7), 'c') + "-"));
  }
  text += "A)";
  expected.push_back({kA, 1});
  EXPECT_EQ(compile(text), expected);
}

// The text block of compiled code: the length in the low 32 bits of word 0,
// word 1 unread, the address in word 2.
TEST(FormatCompiler, CompilesTheTextBlock) {
  const char text[] = "(A3)junk";
  // High bits of the length word (x64 only) are not part of the length.
  const std::uintptr_t high = ~std::uintptr_t{0} << 31 << 1;
  std::uintptr_t block[3] = {high | 4, 12345, reinterpret_cast<std::uintptr_t>(text)};
  CompiledFormat* format = nullptr;
  ASSERT_EQ(compile_format(block, &format), kSuccess);
  FormatElement element;
  const std::uint8_t* bytes = format_bytes(format);
  ASSERT_TRUE(read_format_element(bytes + kLongElementSize, kExtentUnknown, &element));
  EXPECT_EQ(element.code, kAw);
  EXPECT_EQ(element.w, 3);
  release_format(format);
}

TEST_F(FormatSyntaxErrors, ReportTheTextFromTheErrorPoint) {
  struct Case {
    std::string text;
    std::string reported;
  };
  const Case cases[] = {
      {"I5", "I5"},
      {"(I5", ""},
      {"", ""},
      {"    ", ""},
      {"(I5F3.1)", "F3.1)"},
      {"(((((((((I5)))))))))", "(I5)))))))))"},
      {"(T)", "T)"},
      {"(5T10)", "5T10)"},
      {"(T0)", "T0)"},
      {"(I5,3)", "3)"},
      {"(F5)", "F5)"},
      {"(D10,I2)", "D10,I2)"},
      {"(A5.2)", "A5.2)"},
      {"(L2.1)", "L2.1)"},
      {"(I5.2E3)", "E3)"},
      {"(F8.2E3)", "E3)"},
      {"(E12.4E3E2)", "E2)"},
      {"(F8.)", ")"},
      {"(E12.4E)", ")"},
      {"(I5.2.3)", ".3)"},
      {"(.5)", ".5)"},
      {"(X.5)", ".5)"},
      {"('')", "'')"},
      {"(I3,'abc)", ""},
      {"(5Habc)", ""},
      {"(-5X)", "-5X)"},
      {"(+I5)", "+I5)"},
      {"(5BN)", "5BN)"},
      {"(2Q)", "2Q)"},
      {"(P)", "P)"},
      {"(-P)", "-P)"},
      {"(--1P)", "-1P)"},
      {"(I5-1P)", "-1P)"},
      {"(I5 1PE12.4)", "PE12.4)"},
      {"(I5X)", "X)"},
      {"(I5(I3))", "(I3))"},
      {"(I5BN)", "BN)"},
      {"(0I5)", "0I5)"},
      {"(0(I5))", "0(I5))"},
      {"(0/)", "0/)"},
      {"(0X)", "0X)"},
      {"(0H)", "0H)"},
      {"(5:)", "5:)"},
      {"(5'abc')", "5'abc')"},
      {"(F8.256)", "256)"},
      {"(E9.2E999)", "999)"},
      {"(2147483648X)", "2147483648X)"},
      {"(I5#)", "#)"},
      {"(I5\t)", "\t)"},
      {"(<N>I5)", "<N>I5)"},
      {"(C)", "C)"},
      {std::string("(I5\0)", 5), std::string("\0)", 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(failure_of(c.text), c.reported) << c.text;
}

TEST_F(FormatSyntaxErrors, LimitLiteralsTo65535Characters) {
  const std::string too_long(65536, 'q');
  EXPECT_EQ(failure_of("('" + too_long + "')"), ("'" + too_long).substr(0, 80));
  EXPECT_EQ(failure_of("(65536H" + too_long + ")"), ("65536H" + too_long).substr(0, 80));
}

TEST_F(FormatSyntaxErrors, ReportAtMost80Characters) {
  const std::string tail(100, '#');
  EXPECT_EQ(failure_of("(I5," + tail), tail.substr(0, 80));
  // The length bounds the text: nothing past it is read or reported.
  const std::string text = "(I5,\"abc\")";
  CompiledFormat* format = nullptr;
  reports().clear();
  EXPECT_EQ(compile_format_text(text.data(), 7, &format), cond::kFormatSyntaxError);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0], "");
}

TEST_F(FormatSyntaxErrors, NegativeLengthIsAnEmptyText) {
  const char text[] = "(I5)";
  std::uintptr_t block[3] = {static_cast<std::uintptr_t>(-4), 0,
                             reinterpret_cast<std::uintptr_t>(text)};
  CompiledFormat* format = nullptr;
  EXPECT_EQ(compile_format(block, &format), cond::kFormatSyntaxError);
  EXPECT_EQ(format, nullptr);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0], "");
}

// Without a sink of its own the compiler reports informational condition 58
// on standard error, and the program goes on.
TEST(FormatCompiler, ReportsCondition58OnStandardError) {
  const std::string text = "(I5F3.1)";
  CompiledFormat* format = nullptr;
  ::testing::internal::CaptureStderr();
  ConditionCode status =
      compile_format_text(text.data(), static_cast<std::uint32_t>(text.size()), &format);
  std::string printed = ::testing::internal::GetCapturedStderr();
  // GoogleTest reads captured output back in text mode on a Windows host,
  // which turns CR LF into LF.
#if defined(_WIN32)
  std::string with_cr;
  for (char c : printed) with_cr += c == '\n' ? std::string("\r\n") : std::string(1, c);
  printed = with_cr;
#endif
  EXPECT_EQ(status, cond::kFormatSyntaxError);
  EXPECT_EQ(number_of(status), 62);
  EXPECT_EQ(printed, "zandor: info (58): format syntax error at or near F3.1)\r\n");
}

}  // namespace
}  // namespace zandor
