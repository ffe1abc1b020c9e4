// The format interpreter on its own: the elements it stops at for a
// compiled format (groups, reversion, modes), then tables of formats run
// over internal records: {format, records, values read} and {format,
// values, records written}.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/transfer/format_codes.h"
#include "io/transfer/format_compiler.h"
#include "io/transfer/format_interpreter.h"
#include "io/transfer/format_reader.h"
#include "io/transfer/formatted_context.h"
#include "qelvmdd/statement_builder.hpp"

namespace zandor {
namespace {

using qelvmdd::Statement;

// The elements a format stops at, one token each, over two passes of the
// format: "D<repeat>" a data descriptor (with "p<scale>" and "z" under BZ),
// "X" a position, "'" a literal, "/", ":", "$", "Q", and "E" the format end.
// `decoded`: the interpreter walks the format decoded in advance, as it
// does for a run-time format from the thread's cache, instead of its bytes.
std::string trace(const char* text, bool decoded) {
  CompiledFormat* format = nullptr;
  std::uint32_t size = 0;
  if (compile_format_text(text, static_cast<std::uint32_t>(std::char_traits<char>::length(text)), &format, &size) != 0)
    return "syntax";
  DecodedFormat elements;
  if (decoded && !decode_format(format_bytes(format), size, &elements)) return "not decoded";
  FormattedContext context;
  start_format(context, format_bytes(format), false, decoded ? &elements : nullptr);
  std::string out;
  int ends = 0;
  for (int step = 0; step < 64 && ends < 2; ++step) {
    FormatAction action;
    if (interpreter_step(context, nullptr, false, &action) != 0) {
      out += "fail";
      break;
    }
    if (!out.empty()) out += ' ';
    switch (action) {
      case FormatAction::kData:
        out += "D" + std::to_string(context.repeat);
        if (context.scale != 0) out += "p" + std::to_string(context.scale);
        if (context.flags & ctx::kBlankZero) out += "z";
        break;
      case FormatAction::kPosition: out += "X"; break;
      case FormatAction::kLiteral: out += "'"; break;
      case FormatAction::kSlash: out += "/"; break;
      case FormatAction::kColon: out += ":"; break;
      case FormatAction::kDollar: out += "$"; break;
      case FormatAction::kQ: out += "Q"; break;
      case FormatAction::kFormatEnd:
        out += "E";
        ++ends;
        break;
    }
  }
  release_decoded_format(elements);
  release_format(format);
  return out;
}

TEST(FormatInterpreter, StopsAtEachElementTheTransferActsOn) {
  struct Case {
    const char* format;
    const char* trace;
  };
  const Case cases[] = {
      // Reversion goes back to the last group at level 1, with its count.
      {"(I3,2(I2,X))", "D1 D1 X D1 X E D1 X D1 X E"},
      {"(3I2)", "D3 E D3 E"},
      // Without a group the whole format runs again.
      {"(I1,'x',/,I1)", "D1 ' / D1 E D1 ' / D1 E"},
      // The scale factor and blank mode last across groups and reversion.
      {"(1P,E9.2,(F5.1))", "D1p1 D1p1 E D1p1 E"},
      {"(BZ,I2,(BN,I2))", "D1z D1 E D1 E"},
      // ":", "$", Q and "/" inside groups come back to the caller.
      {"(I1,:,'x')", "D1 : ' E D1 : ' E"},
      {"(2(I1,/))", "D1 / D1 / E D1 / D1 / E"},
      {"(Q,A,$)", "Q D1 $ E Q D1 $ E"},
      {"(T5,TL2,TR1,3X)", "X X X X E X X X X E"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trace(c.format, false), c.trace) << c.format;
    EXPECT_EQ(trace(c.format, true), c.trace) << c.format << " decoded";
  }
}

// A compiled format whose operands compiled code computes at run time is
// read from its bytes by each statement, never decoded in advance.
TEST(FormatInterpreter, FormatWithComputedOperandsIsNotDecoded) {
  std::uint8_t bytes[12 + 28 + 12] = {};
  bytes[0] = element::kFormatStart;
  bytes[12] = element::kIwm;
  bytes[13] = operand::kWidth;  // w from an expression
  bytes[12 + 4] = 1;
  bytes[40] = element::kFormatEnd;
  DecodedFormat decoded;
  EXPECT_FALSE(decode_format(bytes, sizeof bytes, &decoded));
  EXPECT_EQ(decoded.elements, nullptr);
  bytes[13] = 0;
  bytes[40 - 16] = element::kFormatEnd;  // a plain long element is 12 bytes
  EXPECT_TRUE(decode_format(bytes, 36, &decoded));
  EXPECT_EQ(decoded.count, 3u);
  release_decoded_format(decoded);
}

// A compiled format passed by address (read from its bytes) and the same
// format as text (compiled once, decoded and kept in the thread's cache)
// must give the same records and values.
template <class Run>
void run_both_ways(const char* format, Run run) {
  CompiledFormat* compiled = nullptr;
  ASSERT_EQ(compile_format_text(format, static_cast<std::uint32_t>(std::strlen(format)), &compiled), 0) << format;
  run(format, nullptr);
  run(format, static_cast<const void*>(compiled));
  run(format, nullptr);  // found in the cache this time
  release_format(compiled);
}

// {format, records, values}: READ of INTEGER items from an internal file
// whose records are the given texts (all of one length).
TEST(FormatInterpreter, InputTable) {
  struct Case {
    const char* format;
    std::vector<std::string> records;
    int items;
    const char* values;
  };
  const Case cases[] = {
      // A position past the record end reads blanks; the next record starts
      // afresh, after "/" and after reversion alike.
      {"(T10,I2,/,I5)", {"ab   ", "12345"}, 2, "0 12345"},
      {"(I1,T9)", {"12345", "67890"}, 2, "1 6"},
      {"(I1,TR7)", {"12345", "67890"}, 2, "1 6"},
      // T, TL, TR and X move inside the record.
      {"(T3,I2,TL4,I2)", {"12345"}, 2, "34 12"},
      {"(2X,I1,TR1,I1)", {"12345"}, 2, "3 5"},
      {"(I5,T3,I1)", {"12345"}, 2, "12345 3"},
      {"(T3,TL9,I2)", {"12345"}, 1, "12"},
      // A field that passes the record end is padded.
      {"(T4,I5)", {"123  "}, 1, "0"},
      {"(T4,I5)", {"12345"}, 1, "45"},
      // Reversion to the last group with its repeat count.
      {"(I1,2(I2))", {"12345", "67890"}, 5, "1 23 45 67 89"},
      // "/" inside a group.
      {"(2(I1,/))", {"12345", "67890", "13579"}, 2, "1 6"},
      // ":" ends the statement when the list has ended.
      {"(I2,:,/,I2)", {"12345", "67890"}, 1, "12"},
      // BN and BZ.
      {"(BN,I5)", {" 1 2 "}, 1, "12"},
      {"(BZ,I5)", {" 1 2 "}, 1, "1020"},
      {"(BZ,I2,BN,I3)", {"1 2 3"}, 2, "10 23"},
  };
  for (const Case& c : cases) {
    run_both_ways(c.format, [&](const char* format, const void* compiled) {
      std::int32_t length = static_cast<std::int32_t>(c.records[0].size());
      std::string file;
      for (const std::string& record : c.records) file += record;
      std::vector<std::int32_t> values(static_cast<std::size_t>(c.items), -1);
      Statement s = Statement::read_internal_array_fmt(file.data(), length,
                                                       static_cast<std::int32_t>(c.records.size()), format);
      if (compiled != nullptr) s.compiled_format(compiled);
      for (std::int32_t& v : values) s.item(v);
      ASSERT_EQ(s.iostat().end_label().end(), 0) << c.format;
      std::string got;
      for (std::int32_t v : values) got += (got.empty() ? "" : " ") + std::to_string(v);
      EXPECT_EQ(got, c.values) << c.format << (compiled != nullptr ? " compiled" : "");
    });
  }
}

// {format, values, records}: WRITE of INTEGER items to an internal file of
// records of eight characters; the records are joined with "|".
TEST(FormatInterpreter, OutputTable) {
  struct Case {
    const char* format;
    std::vector<std::int32_t> values;
    const char* records;
  };
  const Case cases[] = {
      {"(I2,T6,I1,TL4,I1)", {1, 2, 3}, " 13  2  "},
      {"(I1,2(I2,1X))", {1, 2, 3, 4, 5}, "1 2  3  | 4  5   "},
      {"(I3,:,' END')", {1}, "  1     "},
      {"(I3,' END')", {1}, "  1 END "},
      {"(2(I1,/),I1)", {1, 2, 3}, "1       |2       |3       "},
      {"(3X,I1,TR2,I1)", {1, 2}, "   1  2 "},
      {"(T8,I1,T1,I1)", {1, 2}, "2      1"},
      {"(SP,I3,SS,I3)", {1, 2}, " +1  2  "},
      // Consecutive descriptors of one family but other widths, and one
      // repeated descriptor over items that reversion brings back to it.
      {"(I1,I3,I2)", {1, 2, 3}, "1  2 3  "},
      {"(2I3)", {1, 2, 3, 4, 5}, "  1  2  |  3  4  |  5     "},
      {"(I0,I0)", {12, 345}, "12345   "},
  };
  for (const Case& c : cases) {
    run_both_ways(c.format, [&](const char* format, const void* compiled) {
      char records[3 * 8];
      std::memset(records, '?', sizeof records);
      Statement s = Statement::write_internal_array_fmt(records, 8, 3, format);
      if (compiled != nullptr) s.compiled_format(compiled);
      std::vector<std::int32_t> values = c.values;
      for (std::int32_t& v : values) s.item(v);
      ASSERT_EQ(s.iostat().end(), 0) << c.format;
      std::string joined(c.records);
      std::string got;
      for (int r = 0; r < 3 && got.size() < joined.size(); ++r)
        got += (r == 0 ? "" : "|") + std::string(records + 8 * r, 8);
      EXPECT_EQ(got, joined) << c.format << (compiled != nullptr ? " compiled" : "");
    });
  }
}

// P carried across groups applies to every real field after it.
TEST(FormatInterpreter, ScaleFactorCarriesAcrossGroupsAndReversion) {
  char record[2 * 16];
  double x = 1.5, y = 2.5, z = 3.5;
  Statement s = Statement::write_internal_array_fmt(record, 16, 2, "(1P,E10.2,(F6.1))");
  ASSERT_EQ(s.item(x).item(y).item(z).end(), 0);
  EXPECT_EQ(std::string(record, 32), "  1.50E+00  25.0" "  35.0          ");
}

// One repeated descriptor edits each item by its own type and length.
TEST(FormatInterpreter, RepeatedDescriptorOverItemsOfOtherTypes) {
  run_both_ways("(4I4)", [](const char* format, const void* compiled) {
    char record[16];
    std::int16_t a = -7;
    std::int32_t b = 42;
    std::int64_t c = 1234;
    std::int8_t d = 9;
    Statement s = Statement::write_internal_fmt(record, sizeof record, format);
    if (compiled != nullptr) s.compiled_format(compiled);
    ASSERT_EQ(s.item(a).item(b).item(c).item(d).end(), 0);
    EXPECT_EQ(std::string(record, sizeof record), "  -7  421234   9");
  });
  run_both_ways("(3A)", [](const char* format, const void* compiled) {
    char record[12];
    std::string x = "ab", y = "cde", z = "f";
    Statement s = Statement::write_internal_fmt(record, sizeof record, format);
    if (compiled != nullptr) s.compiled_format(compiled);
    ASSERT_EQ(s.item(x).item(y).item(z).end(), 0);
    EXPECT_EQ(std::string(record, sizeof record), "abcdef      ");
  });
  run_both_ways("(2F6.2)", [](const char* format, const void* compiled) {
    char record[12];
    float x = 1.5f;
    double y = -2.25;
    Statement s = Statement::write_internal_fmt(record, sizeof record, format);
    if (compiled != nullptr) s.compiled_format(compiled);
    ASSERT_EQ(s.item(x).item(y).end(), 0);
    EXPECT_EQ(std::string(record, sizeof record), "  1.50 -2.25");
  });
}

// Sign and scale modes set after a descriptor hold for its next pass.
TEST(FormatInterpreter, ModesSetAfterADescriptorApplyAtItsNextPass) {
  struct Case {
    const char* format;
    const char* records;
  };
  const Case cases[] = {
      {"(F6.1,SP)", "   1.5|  +2.5|  +3.5"},
      {"(F6.1,1P)", "   1.5|  25.0|  35.0"},
      {"(2F6.1,SP)", "   1.5   2.5|  +3.5      "},
  };
  for (const Case& c : cases) {
    run_both_ways(c.format, [&](const char* format, const void* compiled) {
      constexpr std::int32_t kLength = 12;
      char records[3 * kLength];
      std::memset(records, '?', sizeof records);
      double x = 1.5, y = 2.5, z = 3.5;
      Statement s = Statement::write_internal_array_fmt(records, kLength, 3, format);
      if (compiled != nullptr) s.compiled_format(compiled);
      ASSERT_EQ(s.item(x).item(y).item(z).end(), 0) << c.format;
      std::string expected(c.records);
      std::string got;
      for (std::size_t at = 0, r = 0; at < expected.size(); ++r) {
        std::size_t bar = expected.find('|', at);
        std::size_t length = (bar == std::string::npos ? expected.size() : bar) - at;
        got += (r == 0 ? "" : "|") + std::string(records + r * kLength, length);
        at += length + 1;
      }
      EXPECT_EQ(got, expected) << c.format << (compiled != nullptr ? " compiled" : "");
    });
  }
}

}  // namespace
}  // namespace zandor
