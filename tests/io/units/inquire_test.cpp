// INQUIRE by unit and by file: every answer against the connection kinds,
// the widths of the variables, the names and identity of files, and the
// failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "io/units/connection.h"
#include "io/units/lub.h"
#include "io/units/unit_table.h"
#include "qelvmdd/inquire_builder.hpp"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"
#include "tests/support/child_process.h"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

using qelvmdd::Inquire;
using qelvmdd::Logical;
using qelvmdd::Open;
using qelvmdd::Statement;

// Pairs an INQUIRE code with the key under which its text answer is stored in Answers::values, so
// the expected lists can name specifiers readably.
struct TextSpecifier {
  int code;
  const char* name;
};

// Only the text specifiers stand here; inquire_all adds the numeric and logical ones by hand. The
// names become map keys, so each must be unique and spelled as in the expected lists.
constexpr TextSpecifier kTextSpecifiers[] = {
    {QELVMDD_INQUIRE_ACCESS, "ACCESS"},       {QELVMDD_INQUIRE_BLANK, "BLANK"},
    {QELVMDD_INQUIRE_CARRIAGECONTROL, "CARRIAGECONTROL"},
    {QELVMDD_INQUIRE_FORM, "FORM"},           {QELVMDD_INQUIRE_ORGANIZATION, "ORGANIZATION"},
    {QELVMDD_INQUIRE_RECORDTYPE, "RECORDTYPE"}, {QELVMDD_INQUIRE_DIRECT, "DIRECT"},
    {QELVMDD_INQUIRE_FORMATTED, "FORMATTED"}, {QELVMDD_INQUIRE_KEYED, "KEYED"},
    {QELVMDD_INQUIRE_NAME, "NAME"},           {QELVMDD_INQUIRE_SEQUENTIAL, "SEQUENTIAL"},
    {QELVMDD_INQUIRE_UNFORMATTED, "UNFORMATTED"}, {QELVMDD_INQUIRE_CONVERT, "CONVERT"},
    {QELVMDD_INQUIRE_ACTION, "ACTION"},       {QELVMDD_INQUIRE_DELIM, "DELIM"},
    {QELVMDD_INQUIRE_PAD, "PAD"},             {QELVMDD_INQUIRE_POSITION, "POSITION"},
    {QELVMDD_INQUIRE_READ, "READ"},           {QELVMDD_INQUIRE_READWRITE, "READWRITE"},
    {QELVMDD_INQUIRE_WRITE, "WRITE"},         {QELVMDD_INQUIRE_MODE, "MODE"},
    {QELVMDD_INQUIRE_SHARE, "SHARE"},         {QELVMDD_INQUIRE_BINARY, "BINARY"},
    {QELVMDD_INQUIRE_BUFFERED, "BUFFERED"},
};
// Sizes the text buffers and bounds both loops of inquire_all, so a new table entry needs no other
// change there.
constexpr std::size_t kTextCount = std::size(kTextSpecifiers);
constexpr std::int32_t kTextLength = 300;  // room for a full path in NAME
// Only the first character of a buffer is tested against this mark, so it must never be able to
// begin a real answer. Expected lists write "#" for a variable that was left alone.
constexpr char kUntouched = '#';

// Every specifier of one INQUIRE, its variables marked beforehand so that an
// answer left unwritten shows.  Texts are kept without their trailing blanks.
struct Answers {
  // What call() returned: 0 on success, otherwise the error number. Tests that expect success
  // check it before looking at the values.
  std::int32_t result = 0;
  // Numbers and logicals are kept as decimal text beside the real texts, so a true logical reads
  // "-1" and a false one "0".
  std::map<std::string, std::string> values;
  // at() throws for an absent key where the map's own operator[] would supply an empty string.
  // Asking for IOFOCUS when it was not requested therefore cannot pass for a blank answer.
  std::string operator[](const std::string& key) const { return values.at(key); }
};

// The caller sets the unit or file and the flags first; this adds the answers, calls and collects.
// The builder is left pointing at local variables of this function, so it must not be called a
// second time.
Answers inquire_all(Inquire& inquire, bool iofocus = false) {
  // NEXTREC is the one 64-bit variable and needs a mark of its full width. The 32-bit marks are
  // its low half, 1431655765, a value no test here expects as an answer.
  constexpr std::int64_t kMark = 0x5555555555555555LL;
  // All buffers are allocated at full length before their addresses are handed out. The vector
  // must not grow between here and the call, or those addresses would dangle.
  std::vector<std::string> texts(kTextCount, std::string(kTextLength, kUntouched));
  Logical<std::int32_t> exist{0x55555555}, named{0x55555555}, opened{0x55555555}, focus{0x55555555};
  std::int64_t nextrec = kMark;
  std::int32_t number = 0x55555555, recl = 0x55555555, blocksize = 0x55555555;
  // The order of adding does not fix the order in which answers are written: the IOFOCUS test
  // expects NAME, added here, to stay unwritten although IOFOCUS is added last.
  for (std::size_t i = 0; i < kTextCount; ++i)
    inquire.answer(kTextSpecifiers[i].code, texts[i].data(), kTextLength);
  inquire.answer(QELVMDD_INQUIRE_EXIST, exist).answer(QELVMDD_INQUIRE_NAMED, named);
  inquire.answer(QELVMDD_INQUIRE_OPENED, opened).answer(QELVMDD_INQUIRE_NEXTREC, nextrec);
  inquire.answer(QELVMDD_INQUIRE_NUMBER, number).answer(QELVMDD_INQUIRE_RECL, recl);
  inquire.answer(QELVMDD_INQUIRE_BLOCKSIZE, blocksize);
  // Optional because IOFOCUS on a connected unit makes the whole statement fail with 562 and
  // leaves some other answers unwritten.
  if (iofocus) inquire.answer(QELVMDD_INQUIRE_IOFOCUS, focus);

  Answers answers;
  answers.result = inquire.call();
  for (std::size_t i = 0; i < kTextCount; ++i) {
    std::string& t = texts[i];
    // An untouched buffer shrinks to "#", a written one loses its padding. For an answer of
    // nothing but blanks, find_last_not_of gives npos, npos + 1 wraps to 0 and the whole text is
    // erased, so a blank answer is "" and stays distinct from "#".
    if (t[0] == kUntouched) t = "#";
    else t.erase(t.find_last_not_of(' ') + 1);
    answers.values[kTextSpecifiers[i].name] = t;
  }
  // The caller decides whether the variable is untouched, because the mark depends on the
  // variable's width and is no longer recognisable once the value is widened to 64 bits.
  auto put = [&](const char* key, std::int64_t value, bool untouched) {
    answers.values[key] = untouched ? "#" : std::to_string(value);
  };
  put("EXIST", exist.value, exist.value == 0x55555555);
  put("NAMED", named.value, named.value == 0x55555555);
  put("OPENED", opened.value, opened.value == 0x55555555);
  put("NEXTREC", nextrec, nextrec == kMark);
  put("NUMBER", number, number == 0x55555555);
  put("RECL", recl, recl == 0x55555555);
  put("BLOCKSIZE", blocksize, blocksize == 0x55555555);
  if (iofocus) put("IOFOCUS", focus.value, focus.value == 0x55555555);
  return answers;
}

using Expected = std::vector<std::pair<std::string, std::string>>;

// Checks only the keys listed, so a case may name just the answers it is about. EXPECT rather than
// ASSERT lets one run show every mismatch, each with its case label and key.
void expect_answers(const Answers& answers, const Expected& expected, const std::string& label) {
  for (const auto& [key, value] : expected) EXPECT_EQ(answers[key], value) << label << ": " << key;
}

// Closes with an item list that holds nothing but its terminator. The IOSTAT flag makes a failure
// come back as the return value, so callers can assert on 0 instead of losing the process.
std::int32_t close_unit(std::int32_t unit) {
  qelvmdd::ItemStream none;
  none.terminator(qelvmdd::type::kEndOfList);
  qelvmdd_io_block block{};
  return for_close(&block, unit, QELVMDD_FLAG_IOSTAT, none.desc(), none.args());
}

class InquireTest : public UnitFileTest {};

// ---- every answer, by the state of the unit ----

TEST_F(InquireTest, NoUnitAndAUnitNotConnectedAnswerWithoutAConnection) {
  // A name with no file behind it still counts as a name: EXIST and OPENED are false, yet NAMED is
  // true and NAME is the full path. IOFOCUS can be asked here because without a connection it
  // answers 0 instead of failing.
  Inquire missing = Inquire::by_file();
  missing.file("missing.dat");
  Answers none = inquire_all(missing, true);
  ASSERT_EQ(none.result, 0);
  expect_answers(none,
                 {{"EXIST", "0"}, {"OPENED", "0"}, {"NUMBER", "0"}, {"NAMED", "-1"},
                  {"NAME", path("missing.dat")}, {"ACCESS", "UNKNOWN"}, {"SEQUENTIAL", "UNKNOWN"},
                  {"DIRECT", "UNKNOWN"}, {"KEYED", "UNKNOWN"}, {"FORM", "UNKNOWN"}, {"FORMATTED", "UNKNOWN"},
                  {"UNFORMATTED", "UNKNOWN"}, {"BINARY", "UNKNOWN"}, {"BLANK", "UNKNOWN"},
                  {"CARRIAGECONTROL", "UNKNOWN"}, {"ORGANIZATION", "UNKNOWN"}, {"RECORDTYPE", "UNKNOWN"},
                  {"RECL", "0"}, {"NEXTREC", "0"}, {"BLOCKSIZE", "0"}, {"ACTION", "UNDEFINED"},
                  {"MODE", "UNKNOWN"}, {"READ", "UNKNOWN"}, {"WRITE", "UNKNOWN"}, {"READWRITE", "UNKNOWN"},
                  {"DELIM", "UNDEFINED"}, {"PAD", "YES"}, {"POSITION", "UNDEFINED"}, {"CONVERT", "UNKNOWN"},
                  {"SHARE", "UNKNOWN"}, {"BUFFERED", "NO"}, {"IOFOCUS", "0"}},
                 "no unit");

  // A valid unit number exists even when nothing is connected to it. Against the by-file answers
  // above, EXIST turns true, NUMBER is the unit itself, NAMED is false with a blank NAME, and
  // BUFFERED is UNKNOWN instead of NO.
  Inquire never_used(use(77));
  Answers idle = inquire_all(never_used, true);
  ASSERT_EQ(idle.result, 0);
  expect_answers(idle,
                 {{"EXIST", "-1"}, {"OPENED", "0"}, {"NUMBER", "77"}, {"NAMED", "0"}, {"NAME", ""},
                  {"ACCESS", "UNKNOWN"}, {"SEQUENTIAL", "UNKNOWN"}, {"DIRECT", "UNKNOWN"}, {"KEYED", "UNKNOWN"},
                  {"FORM", "UNKNOWN"}, {"FORMATTED", "UNKNOWN"}, {"UNFORMATTED", "UNKNOWN"},
                  {"BINARY", "UNKNOWN"}, {"BLANK", "UNKNOWN"}, {"CARRIAGECONTROL", "UNKNOWN"},
                  {"ORGANIZATION", "UNKNOWN"}, {"RECORDTYPE", "UNKNOWN"}, {"RECL", "0"}, {"NEXTREC", "0"},
                  {"BLOCKSIZE", "0"}, {"ACTION", "UNDEFINED"}, {"MODE", "UNKNOWN"}, {"READ", "UNKNOWN"},
                  {"WRITE", "UNKNOWN"}, {"READWRITE", "UNKNOWN"}, {"DELIM", "UNDEFINED"}, {"PAD", "YES"},
                  {"POSITION", "UNDEFINED"}, {"CONVERT", "UNKNOWN"}, {"SHARE", "UNKNOWN"},
                  {"BUFFERED", "UNKNOWN"}, {"IOFOCUS", "0"}},
                 "unit not connected");
  EXPECT_NE(lub(77), nullptr) << "the INQUIRE leaves a LUB, not connected";

  // The standard-semantics and compatibility flags of the statement.
  Inquire standard(77);
  // On the same idle unit 77 the flag turns NUMBER from 77 into -1 and ACCESS, FORM and BLANK from
  // UNKNOWN into UNDEFINED.
  standard.flags(QELVMDD_FLAG_STANDARD);
  expect_answers(inquire_all(standard),
                 {{"NUMBER", "-1"}, {"ACCESS", "UNDEFINED"}, {"FORM", "UNDEFINED"}, {"BLANK", "UNDEFINED"}},
                 "standard semantics");
  Inquire compatible = Inquire::by_file();
  // Both flags are set at once. NAME becomes UNKNOWN where the plain inquiry about this same file
  // gave the full path, while NUMBER and ACCESS follow the standard flag.
  compatible.file("missing.dat").flags(QELVMDD_FLAG_COMPATIBILITY | QELVMDD_FLAG_STANDARD);
  expect_answers(inquire_all(compatible),
                 {{"NAME", "UNKNOWN"}, {"CARRIAGECONTROL", "UNDEFINED"}, {"NUMBER", "-1"}, {"ACCESS", "UNDEFINED"}},
                 "compatibility");

  // The answers match those for no unit at all: NUMBER is 0 and not -7, and BUFFERED is NO and not
  // the UNKNOWN of a merely idle unit.
  Inquire invalid(-7);
  Answers bad = inquire_all(invalid);
  EXPECT_EQ(bad.result, 0) << "an invalid unit number is no failure";
  expect_answers(bad, {{"EXIST", "0"}, {"OPENED", "0"}, {"NUMBER", "0"}, {"NAME", ""}, {"BUFFERED", "NO"}},
                 "invalid unit");
}

// One OPEN and the answers INQUIRE must then give. The table in the test below is run row by row
// on the same unit and file.
struct OpenCase {
  const char* label;
  std::vector<std::pair<int, std::string>> words;  // keyword, value
  std::vector<std::pair<int, std::int32_t>> numbers;
  // Given to the OPEN only; the INQUIRE that follows carries no flags. A changed answer, such as
  // the bare "kinds.dat" for NAME under compatibility, therefore shows what the connection itself
  // remembers.
  std::uint32_t flags;
  // The first row lists the answers of a plain OPEN in full; later rows list mainly what their
  // keywords change.
  Expected expected;
};

TEST_F(InquireTest, ConnectedUnitsAnswerByTheirConnection) {
  // Several answers are not the words or numbers that were given: a BLOCKSIZE of 1000 comes back
  // as 1024, SHARE COMPAT as DENYNONE, and ACCESS APPEND as SEQUENTIAL with POSITION APPEND.
  // Without a RECL the answer is 132 for formatted and 510 for unformatted units.
  const OpenCase cases[] = {
      {"formatted sequential",
       {},
       {},
       0,
       {{"NAME", path("kinds.dat")}, {"EXIST", "-1"}, {"OPENED", "-1"}, {"NUMBER", "20"}, {"NAMED", "-1"}, {"ACCESS", "SEQUENTIAL"},
        {"SEQUENTIAL", "YES"}, {"DIRECT", "NO"}, {"KEYED", "NO"}, {"FORM", "FORMATTED"}, {"FORMATTED", "YES"},
        {"UNFORMATTED", "NO"}, {"BINARY", "NO"}, {"BLANK", "NULL"}, {"CARRIAGECONTROL", "LIST"},
        {"ORGANIZATION", "SEQUENTIAL"}, {"RECORDTYPE", "STREAM_LF"}, {"RECL", "132"}, {"NEXTREC", "0"},
        {"BLOCKSIZE", "8192"}, {"ACTION", "READWRITE"}, {"MODE", "READWRITE"}, {"READ", "YES"}, {"WRITE", "YES"},
        {"READWRITE", "YES"}, {"DELIM", "NONE"}, {"PAD", "NO"}, {"POSITION", "ASIS"}, {"CONVERT", "NATIVE"},
        {"SHARE", "DENYWR"}, {"BUFFERED", "NO"}}},
      {"unformatted",
       {{QELVMDD_OPEN_FORM, "UNFORMATTED"}},
       {},
       0,
       {{"FORM", "UNFORMATTED"}, {"FORMATTED", "NO"}, {"UNFORMATTED", "YES"}, {"BINARY", "NO"},
        {"BLANK", "UNKNOWN"}, {"DELIM", "UNDEFINED"}, {"RECORDTYPE", "VARIABLE"}, {"CARRIAGECONTROL", "NONE"},
        {"RECL", "510"}}},
      {"binary",
       {{QELVMDD_OPEN_FORM, "BINARY"}},
       {},
       0,
       {{"FORM", "BINARY"}, {"FORMATTED", "NO"}, {"UNFORMATTED", "NO"}, {"BINARY", "YES"},
        {"RECORDTYPE", "STREAM"}}},
      {"direct unformatted",
       {{QELVMDD_OPEN_ACCESS, "DIRECT"}},
       {{QELVMDD_OPEN_RECL, 16}},
       0,
       {{"ACCESS", "DIRECT"}, {"SEQUENTIAL", "NO"}, {"DIRECT", "YES"}, {"FORM", "UNFORMATTED"},
        {"RECORDTYPE", "FIXED"}, {"RECL", "16"}, {"NEXTREC", "1"}, {"POSITION", "UNDEFINED"}}},
      {"direct formatted",
       {{QELVMDD_OPEN_ACCESS, "DIRECT"}, {QELVMDD_OPEN_FORM, "FORMATTED"}},
       {{QELVMDD_OPEN_RECL, 10}},
       0,
       {{"SEQUENTIAL", "NO"}, {"DIRECT", "YES"}, {"FORM", "FORMATTED"}}},
      {"direct formatted, compatibility",
       {{QELVMDD_OPEN_ACCESS, "DIRECT"}, {QELVMDD_OPEN_FORM, "FORMATTED"}},
       {{QELVMDD_OPEN_RECL, 10}},
       QELVMDD_FLAG_COMPATIBILITY,
       {{"SEQUENTIAL", "YES"}, {"DIRECT", "YES"}, {"CARRIAGECONTROL", "LIST"}, {"NAME", "kinds.dat"}}},
      {"append", {{QELVMDD_OPEN_ACCESS, "APPEND"}}, {}, 0, {{"ACCESS", "SEQUENTIAL"}, {"POSITION", "APPEND"}}},
      {"position rewind", {{QELVMDD_OPEN_POSITION, "REWIND"}}, {}, 0, {{"POSITION", "REWIND"}}},
      {"position append", {{QELVMDD_OPEN_POSITION, "APPEND"}}, {}, 0, {{"POSITION", "APPEND"}}},
      {"fixed", {{QELVMDD_OPEN_RECORDTYPE, "FIXED"}}, {{QELVMDD_OPEN_RECL, 8}}, 0, {{"RECORDTYPE", "FIXED"}}},
      {"variable",
       {{QELVMDD_OPEN_RECORDTYPE, "VARIABLE"}, {QELVMDD_OPEN_FORM, "UNFORMATTED"}},
       {},
       0,
       {{"RECORDTYPE", "VARIABLE"}}},
      {"segmented",
       {{QELVMDD_OPEN_RECORDTYPE, "SEGMENTED"}, {QELVMDD_OPEN_FORM, "UNFORMATTED"}},
       {},
       0,
       {{"RECORDTYPE", "SEGMENTED"}}},
      {"stream", {{QELVMDD_OPEN_RECORDTYPE, "STREAM"}}, {}, 0, {{"RECORDTYPE", "STREAM"}}},
      {"stream_cr", {{QELVMDD_OPEN_RECORDTYPE, "STREAM_CR"}}, {}, 0, {{"RECORDTYPE", "STREAM_CR"}}},
      {"relative",
       {{QELVMDD_OPEN_ACCESS, "DIRECT"}, {QELVMDD_OPEN_ORGANIZATION, "RELATIVE"}},
       {{QELVMDD_OPEN_RECL, 4}},
       0,
       {{"ORGANIZATION", "RELATIVE"}}},
      {"fortran", {{QELVMDD_OPEN_CARRIAGECONTROL, "FORTRAN"}}, {}, 0, {{"CARRIAGECONTROL", "FORTRAN"}}},
      {"none", {{QELVMDD_OPEN_CARRIAGECONTROL, "NONE"}}, {}, 0, {{"CARRIAGECONTROL", "NONE"}}},
      {"denynone", {{QELVMDD_OPEN_SHARE, "DENYNONE"}}, {}, 0, {{"SHARE", "DENYNONE"}}},
      {"compat", {{QELVMDD_OPEN_SHARE, "COMPAT"}}, {}, 0, {{"SHARE", "DENYNONE"}}},
      {"denyrd", {{QELVMDD_OPEN_SHARE, "DENYRD"}}, {}, 0, {{"SHARE", "DENYRD"}}},
      {"denyrw", {{QELVMDD_OPEN_SHARE, "DENYRW"}}, {}, 0, {{"SHARE", "DENYRW"}}},
      {"shared", {}, {{QELVMDD_OPEN_SHARED, 1}}, 0, {{"SHARE", "DENYNONE"}}},
      {"buffered", {{QELVMDD_OPEN_BUFFERED, "YES"}}, {}, 0, {{"BUFFERED", "YES"}}},
      {"blocksize", {}, {{QELVMDD_OPEN_BLOCKSIZE, 1000}}, 0, {{"BLOCKSIZE", "1024"}}},
      {"action read",
       {{QELVMDD_OPEN_ACTION, "READ"}},
       {},
       0,
       {{"ACTION", "READ"}, {"MODE", "READ"}, {"READ", "YES"}, {"WRITE", "NO"}, {"READWRITE", "NO"}}},
      {"action write",
       {{QELVMDD_OPEN_ACTION, "WRITE"}},
       {},
       0,
       {{"ACTION", "WRITE"}, {"MODE", "WRITE"}, {"READ", "NO"}, {"WRITE", "YES"}, {"READWRITE", "NO"}}},
      {"delim quote", {{QELVMDD_OPEN_DELIM, "QUOTE"}}, {}, 0, {{"DELIM", "QUOTE"}}},
      {"delim apostrophe", {{QELVMDD_OPEN_DELIM, "APOSTROPHE"}}, {}, 0, {{"DELIM", "APOSTROPHE"}}},
      {"blank zero", {{QELVMDD_OPEN_BLANK, "ZERO"}}, {}, 0, {{"BLANK", "ZERO"}}},
      {"pad yes, standard", {{QELVMDD_OPEN_PAD, "YES"}}, {}, QELVMDD_FLAG_STANDARD, {{"PAD", "YES"}}},
      {"pad no, standard", {{QELVMDD_OPEN_PAD, "NO"}}, {}, QELVMDD_FLAG_STANDARD, {{"PAD", "NO"}}},
  };
  // One empty file serves every row. No row writes a record, so none meets data left in another
  // row's record format.
  write_file("kinds.dat", "");
  for (const OpenCase& c : cases) {
    Open open(use(20));
    open.text(QELVMDD_OPEN_FILE, "kinds.dat").flags(c.flags);
    for (const auto& [keyword, value] : c.words) open.text(keyword, value);
    for (const auto& [keyword, value] : c.numbers) open.number(keyword, value);
    // A failed OPEN ends the whole test, since the answers would then describe an unconnected unit
    // and bury the cause under unrelated mismatches.
    ASSERT_EQ(open.iostat().call(), 0) << c.label;
    Inquire inquire(20);
    Answers answers = inquire_all(inquire);
    ASSERT_EQ(answers.result, 0) << c.label;
    expect_answers(answers, c.expected, c.label);
    // The unit must be free again before the next row, whose OPEN is meant to make a new
    // connection and not to meet an existing one.
    ASSERT_EQ(close_unit(20), 0) << c.label;
  }
}

TEST_F(InquireTest, ConvertAnswersEveryRepresentation) {
  // Pairs of the CONVERT word given to OPEN and the one INQUIRE returns. Only LITTLE_ENDIAN
  // changes, to NATIVE, so the answer cannot tell which of those two was given.
  const std::pair<const char*, const char*> cases[] = {
      {"BIG_ENDIAN", "BIG_ENDIAN"}, {"LITTLE_ENDIAN", "NATIVE"}, {"KLXD", "KLXD"}, {"KLXG", "KLXG"},
      {"IBM", "IBM"},              {"CRAY", "CRAY"},            {"FDX", "FDX"},   {"FGX", "FGX"},
      {"NATIVE", "NATIVE"},
  };
  for (const auto& [given, answer] : cases) {
    ASSERT_EQ(Open(use(21)).text(QELVMDD_OPEN_FILE, "convert.dat").text(QELVMDD_OPEN_FORM, "UNFORMATTED")
                  .text(QELVMDD_OPEN_CONVERT, given).iostat().call(),
              0)
        << given;
    char convert[16];
    ASSERT_EQ(Inquire(21).answer(QELVMDD_INQUIRE_CONVERT, convert, 16).call(), 0);
    // The 16-character variable gets no terminating null, so it is read by length and the padding
    // is compared too: IBM must be followed by 13 blanks.
    EXPECT_EQ(std::string(convert, 16), std::string(answer) + std::string(16 - std::strlen(answer), ' ')) << given;
    ASSERT_EQ(close_unit(21), 0);
  }
  // The compile-time conversion of the statement's control flags.
  const std::pair<std::uint32_t, const char*> compiled[] = {
      {1u << 8, "KLXG"}, {4u << 8, "CRAY"}, {QELVMDD_FLAG_CONVERSION_GIVEN, "BIG_ENDIAN"}};
  // No CONVERT keyword is given here, so the representation can only come from the flags. Its code
  // starts at bit 8: 1 << 8 is 0x100 and answers KLXG, 4 << 8 is 0x400 and answers CRAY.
  for (const auto& [flags, answer] : compiled) {
    ASSERT_EQ(Open(21).text(QELVMDD_OPEN_FILE, "convert.dat").text(QELVMDD_OPEN_FORM, "UNFORMATTED")
                  .flags(flags).iostat().call(),
              0);
    char convert[16];
    ASSERT_EQ(Inquire(21).answer(QELVMDD_INQUIRE_CONVERT, convert, 16).call(), 0);
    // Compares just the leading characters; the blank padding is already checked by the loop
    // above.
    EXPECT_EQ(std::string(convert, std::strlen(answer)), answer);
    ASSERT_EQ(close_unit(21), 0);
  }
}

TEST_F(InquireTest, AConversionCodeOutsideTheTableIsAnInternalFailure) {
  // Run in a child because this failure ends the process, which would otherwise take the test
  // program with it.
  testing::ChildResult child = testing::run_in_child([this] {
    // Code 7, that is 0x700 in the flags, is accepted by OPEN; the bad code first matters when
    // INQUIRE has to turn it into a word.
    ASSERT_EQ(Open(use(21)).text(QELVMDD_OPEN_FILE, "convert.dat").text(QELVMDD_OPEN_FORM, "UNFORMATTED")
                  .flags(7u << 8).iostat().call(),
              0);
    char convert[16];
    // IOSTAT is requested, yet the process is still expected to end: an internal consistency
    // failure is not handed back as an error number.
    Inquire(21).iostat().answer(QELVMDD_INQUIRE_CONVERT, convert, 16).call();
  });
  EXPECT_TRUE(child.exited);
  EXPECT_NE(child.exit_status, 0);
  EXPECT_NE(child.standard_error.find("internal consistency check failure"), std::string::npos)
      << child.standard_error;
}

// ---- widths ----

TEST_F(InquireTest, TextsAreCutOrPaddedAndNumbersWriteOnlyTheirWidth) {
  ASSERT_EQ(Open(use(22)).text(QELVMDD_OPEN_FILE, "widths.dat").iostat().call(), 0);
  // Eight marks, of which only seven are offered to INQUIRE. SEQUENTIAL has ten characters and is
  // cut to SEQUENT, and the eighth mark must survive to show that nothing was written past the
  // given length.
  char seven[9] = "@@@@@@@@";
  char twelve[13] = "@@@@@@@@@@@@";
  // The neighbours on both sides catch a write wider than one byte. NUMBER is used because 22 fits
  // into 8 bits.
  struct {
    std::int8_t before = 0x77;
    std::int8_t value = 0x77;
    std::int8_t after = 0x77;
  } one;
  // RECL is 132 here, above the 127 an 8-bit variable can hold, so it is the 16-bit width that is
  // tested with it.
  struct {
    std::int16_t value = 0x7777;
    std::int16_t after = 0x7777;
  } two;
  Logical<std::int8_t> opened1{0x77};
  ASSERT_EQ(Inquire(22)
                .answer(QELVMDD_INQUIRE_ACCESS, seven, 7)
                .answer(QELVMDD_INQUIRE_SEQUENTIAL, twelve, 12)
                .answer(QELVMDD_INQUIRE_NUMBER, one.value)
                .answer(QELVMDD_INQUIRE_RECL, two.value)
                .answer(QELVMDD_INQUIRE_OPENED, opened1)
                .call(),
            0);
  EXPECT_EQ(std::string(seven, 8), "SEQUENT@");
  EXPECT_EQ(std::string(twelve, 12), "YES         ");
  EXPECT_EQ(one.value, 22);
  EXPECT_EQ(one.before, 0x77);
  EXPECT_EQ(one.after, 0x77);
  EXPECT_EQ(two.value, 132);
  EXPECT_EQ(two.after, 0x7777);
  // True is -1, all bits set, in a one-byte logical as well.
  EXPECT_EQ(opened1.value, -1);

  char access12[12];
  ASSERT_EQ(Inquire(22).answer(QELVMDD_INQUIRE_ACCESS, access12, 12).call(), 0);
  // Two characters more than the word needs, so the end is filled with two blanks and no null.
  EXPECT_EQ(std::string(access12, 12), "SEQUENTIAL  ");

  // A 32-bit answer is sign-extended into an 8-byte variable.
  std::int64_t number8 = 0;
  // Unit 78 is not connected and the standard flag makes NUMBER -1. Without the sign extension the
  // variable would hold 4294967295.
  ASSERT_EQ(Inquire(use(78)).flags(QELVMDD_FLAG_STANDARD).answer(QELVMDD_INQUIRE_NUMBER, number8).call(), 0);
  EXPECT_EQ(number8, -1);
}

TEST_F(InquireTest, NextrecBeyondTwoToThe31GoesWholeIntoAnEightByteVariable) {
  // Two characters are exactly what (I2) writes. The short record matters, because the offset of
  // the record written below grows with RECL.
  ASSERT_EQ(Open(use(23)).text(QELVMDD_OPEN_FILE, "far.dat").text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .text(QELVMDD_OPEN_FORM, "FORMATTED").number(QELVMDD_OPEN_RECL, 2).iostat().call(),
            0);
  // 2147483653, just above the largest signed 32-bit value, 2147483647. With two bytes a record,
  // at least 4294967304 bytes lie before it, so the file offset has to be 64 bits wide as well.
  const std::int64_t record = (std::int64_t{1} << 31) + 5;
  std::int32_t value = 42;
  // A sparse file: one record far out.
  ASSERT_EQ(Statement::write_direct_fmt(23, record, "(I2)").iostat().item(value).end(), 0);
  std::int64_t nextrec8 = 0;
  std::int32_t nextrec4 = 0;
  ASSERT_EQ(Inquire(23).answer(QELVMDD_INQUIRE_NEXTREC, nextrec8).call(), 0);
  ASSERT_EQ(Inquire(23).answer(QELVMDD_INQUIRE_NEXTREC, nextrec4).call(), 0);
  // NEXTREC is one past the record last written: 2147483654.
  EXPECT_EQ(nextrec8, record + 1);
  // 2147483654 is 0x80000006, which read as a signed 32-bit number is -2147483642. The narrow
  // variable is cut without any error.
  EXPECT_EQ(nextrec4, static_cast<std::int32_t>(record + 1)) << "the low 32 bits";
}

// ---- by file ----

TEST_F(InquireTest, ByFileFindsTheConnectedUnitOrAsksTheFileSystem) {
  write_file("present.dat", "x\n");
  std::filesystem::create_directory(directory_ / "folder");
  // Unit 30 stays connected for the whole test, so open.dat is the one file below that has a unit
  // to be found.
  ASSERT_EQ(Open(use(30)).text(QELVMDD_OPEN_FILE, "open.dat").iostat().call(), 0);

  struct Case {
    const char* file;
    Expected expected;
  };
  // The path through folder/.. needs that directory to exist, and NAME still answers the plain
  // path the unit was opened with. A device name counts as existing and loses its extension,
  // con.txt answering "con". A name of blanks is no name at all: NAMED is 0 and NAME is blank.
  const Case cases[] = {
      {"present.dat", {{"EXIST", "-1"}, {"OPENED", "0"}, {"NUMBER", "0"}, {"NAME", path("present.dat")}}},
      {"open.dat", {{"EXIST", "-1"}, {"OPENED", "-1"}, {"NUMBER", "30"}, {"NAME", path("open.dat")},
                    {"ACCESS", "SEQUENTIAL"}}},
      {"./folder/../open.dat", {{"OPENED", "-1"}, {"NUMBER", "30"}, {"NAME", path("open.dat")}}},
#if defined(_WIN32)
      // Windows host: names differing in case name the same file.
      {"OPEN.DAT", {{"EXIST", "-1"}, {"OPENED", "-1"}, {"NUMBER", "30"}}},
#else
      {"OPEN.DAT", {{"EXIST", "0"}, {"OPENED", "0"}, {"NAME", path("OPEN.DAT")}}},  // another file here
#endif
      {"folder", {{"EXIST", "-1"}, {"OPENED", "0"}}},
      {"absent.dat", {{"EXIST", "0"}, {"OPENED", "0"}, {"NAMED", "-1"}, {"NAME", path("absent.dat")}}},
      {"con.txt", {{"EXIST", "-1"}, {"NAME", "con"}}},
      {"NUL", {{"EXIST", "-1"}, {"OPENED", "0"}}},
      {"   ", {{"EXIST", "0"}, {"NAMED", "0"}, {"NAME", ""}}},
  };
  for (const Case& c : cases) {
    Inquire inquire = Inquire::by_file();
    inquire.file(c.file);
    Answers answers = inquire_all(inquire);
    ASSERT_EQ(answers.result, 0) << c.file;
    expect_answers(answers, c.expected, c.file);
  }

  // EXIST alone asks only the file system.
  for (const char* file : {"open.dat", "folder", "CON", "absent.dat"}) {
    // 7 is neither true nor false, so an answer that was never written fails the check.
    Logical<std::int32_t> exist{7};
    ASSERT_EQ(Inquire::by_file().file(file).answer(QELVMDD_INQUIRE_EXIST, exist).call(), 0);
    EXPECT_EQ(exist.value, std::string(file) == "absent.dat" ? 0 : -1) << file;
  }
}

TEST_F(InquireTest, AnotherNameForTheFileFindsTheUnit) {
  ASSERT_EQ(Open(use(31)).text(QELVMDD_OPEN_FILE, "target.dat").iostat().call(), 0);
  // A hard link has a path of its own that leads nowhere else, so cleaning up or resolving the
  // name cannot find the unit; the files themselves have to be compared.
  std::filesystem::create_hard_link("target.dat", "hard.dat");
#if defined(_WIN32)
  // Windows host: symbolic links need a privilege; the hard link stands alone.
  const char* names[] = {"hard.dat"};
#else
  std::filesystem::create_symlink("target.dat", "link.dat");
  const char* names[] = {"link.dat", "hard.dat"};
#endif
  for (const char* name : names) {
    std::int32_t number = 0;
    char stored[300];
    ASSERT_EQ(Inquire::by_file().file(name).answer(QELVMDD_INQUIRE_NUMBER, number)
                  .answer(QELVMDD_INQUIRE_NAME, stored, 300).call(),
              0);
    EXPECT_EQ(number, 31) << name;
    // The answer is the name used at OPEN, not the link's name used to ask. Only as many
    // characters as that path has are compared, as the rest of the 300 is padding.
    EXPECT_EQ(std::string(stored, path("target.dat").size()), path("target.dat")) << "the name the unit was opened with";
  }
}

TEST_F(InquireTest, DefaultFileIsJoinedBeforeTheName) {
  std::filesystem::create_directory(directory_ / "data");
  write_file("data/x.dat", "");
  char name[300];
  Logical<std::int32_t> exist{0};
  // The default is given without a trailing separator, so the library has to supply one. The test
  // makes x.dat only inside data, so a true EXIST shows that the joined path was the one looked
  // up.
  ASSERT_EQ(Inquire::by_file().file("x.dat").default_file(path("data")).answer(QELVMDD_INQUIRE_EXIST, exist)
                .answer(QELVMDD_INQUIRE_NAME, name, 300).call(),
            0);
  EXPECT_EQ(exist.value, -1);
  // Joined with the host's separator.
  std::string joined = (directory_ / "data" / "x.dat").string();
  EXPECT_EQ(std::string(name, joined.size()), joined);

  // A joined name longer than a file name can be.
  EXPECT_EQ(Inquire::by_file().file(std::string(200, 'n')).default_file(std::string(100, 'd'))
                .answer(QELVMDD_INQUIRE_EXIST, exist).iostat().call(),
            43);
}

// ---- the standard units ----

TEST_F(InquireTest, AStandardUnitIsConnectedFirstUnlessTheProgramClosedIt) {
  // As never opened, whatever earlier tests left.
  if (LUB* before = lub(use(6))) close_connection(*before);
  // Closing alone would not do: the second half of this test expects a unit the program closed to
  // stay closed, so the unit itself has to be dropped as well.
  ASSERT_EQ(discard_unit(6), kSuccess);

  // The inquiry itself connects the unit: nothing has been written or opened on it since it was
  // discarded, yet OPENED must be true.
  Inquire first(6);
  expect_answers(inquire_all(first), {{"OPENED", "-1"}, {"FORM", "FORMATTED"}, {"ACCESS", "SEQUENTIAL"},
                                      {"NAME", "CONOUT$"}, {"NUMBER", "6"}},
                 "before any output");
  ASSERT_EQ(close_unit(6), 0);
  // The same question as before, but the CLOSE in between must keep INQUIRE from connecting the
  // unit again.
  Inquire after(6);
  expect_answers(inquire_all(after), {{"OPENED", "0"}, {"NUMBER", "6"}}, "after CLOSE");
}

// ---- failures ----

TEST_F(InquireTest, BadSpecifierListsGive48) {
  std::int32_t number = 0;
  char text[8];
  // The unit is never opened in this test. An inquiry about an idle unit succeeds, so each 48
  // below comes from the specifier list alone.
  use(40);
  // Builds a new INQUIRE for every case, so one bad entry cannot spoil the next, and asks for
  // IOSTAT so that the 48 is returned instead of ending the program.
  auto with = [&](auto build) {
    Inquire inquire(40);
    build(inquire);
    return inquire.iostat().call();
  };
  EXPECT_EQ(with([&](Inquire& q) { q.answer(3, number); }), 48) << "a code INQUIRE does not know";
  EXPECT_EQ(with([&](Inquire& q) { q.answer(72, number); }), 48) << "above the highest code";
  EXPECT_EQ(with([&](Inquire& q) { q.answer(QELVMDD_INQUIRE_NUMBER, text, 8); }), 48) << "a text for a number";
  EXPECT_EQ(with([&](Inquire& q) {
              float real = 0;
              q.answer(QELVMDD_INQUIRE_RECL, real);
            }),
            48)
      << "a REAL variable";
  EXPECT_EQ(with([&](Inquire& q) { q.answer(QELVMDD_INQUIRE_ACCESS, number); }), 48) << "a number for a text";
  // Assembled by hand, the item first and then its specifier code, because answer() always passes
  // a variable that can be written to.
  EXPECT_EQ(with([&](Inquire& q) {
              q.items().value(std::int32_t{0});
              q.entry(QELVMDD_INQUIRE_NUMBER);
            }),
            48)
      << "a variable given by value";
}

TEST_F(InquireTest, IofocusOfAConnectedUnitGives562AndLeavesTheLaterAnswers) {
  ASSERT_EQ(Open(use(41)).text(QELVMDD_OPEN_FILE, "focus.dat").iostat().call(), 0);
  Inquire inquire(41);
  // Needed for the 562 to come back as a result; without it the failure would end the test
  // program.
  inquire.iostat();
  Answers answers = inquire_all(inquire, true);
  EXPECT_EQ(answers.result, 562);
  // Written in order: those before IOFOCUS are there, those after are not.
  expect_answers(answers,
                 {{"CONVERT", "NATIVE"}, {"EXIST", "-1"}, {"OPENED", "-1"}, {"BLOCKSIZE", "8192"}, {"IOFOCUS", "#"},
                  {"CARRIAGECONTROL", "#"}, {"NAME", "#"}, {"NUMBER", "#"}},
                 "iofocus");
  // The unit was released.
  std::int32_t number = 0;
  // A unit still held by the failed inquiry could not answer here; a unit that is in use gives 40,
  // as the nested inquiries further down show.
  EXPECT_EQ(Inquire(41).answer(QELVMDD_INQUIRE_NUMBER, number).call(), 0);
  EXPECT_EQ(number, 41);
}

TEST_F(InquireTest, AStoredCodeOutsideItsTableGives48OnTheUnit) {
  ASSERT_EQ(Open(use(42)).text(QELVMDD_OPEN_FILE, "codes.dat").iostat().call(), 0);
  LUB* unit = lub(42);
  ASSERT_NE(unit, nullptr);
  // Set directly in the unit's own data, to put a code there that RECORDTYPE has no word for.
  unit->record_type = 9;
  char recordtype[8] = "@@@@@@@", sequential[8] = "@@@@@@@";
  // SEQUENTIAL is valid by itself, but the failure at RECORDTYPE stops the statement before it is
  // reached, so both texts must keep their marks.
  EXPECT_EQ(Inquire(42).iostat().answer(QELVMDD_INQUIRE_RECORDTYPE, recordtype, 7)
                .answer(QELVMDD_INQUIRE_SEQUENTIAL, sequential, 7).call(),
            48);
  // Reading this as a C string is possible because just seven of the eight characters were
  // offered, which leaves the terminator in place.
  EXPECT_EQ(std::string(recordtype), "@@@@@@@");
  EXPECT_EQ(std::string(sequential), "@@@@@@@") << "written after RECORDTYPE";
}

TEST_F(InquireTest, WithoutIostatAFailureIsReportedAndEndsTheProgram) {
  // The same unknown code as in the list test above, now without IOSTAT. The failure ends the
  // process, hence the child.
  testing::ChildResult child = testing::run_in_child([] {
    std::int32_t number = 0;
    Inquire(12).answer(3, number).call();
  });
  EXPECT_TRUE(child.exited);
  EXPECT_NE(child.exit_status, 0);
  EXPECT_NE(child.standard_error.find("zandor: severe (48): invalid argument to FORTRAN Run-Time Library"),
            std::string::npos)
      << child.standard_error;
}

// ---- the unit after INQUIRE ----

TEST_F(InquireTest, InquireKeepsAnEndOfFileTakenByTheLastRead) {
  write_file("three.dat", "r1\nr2\nr3\n");
  ASSERT_EQ(Open(use(43)).text(QELVMDD_OPEN_FILE, "three.dat").iostat().call(), 0);
  std::string record(2, ' ');
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Statement::read_fmt(43, "(A2)").item(record).end(), 0);
  // The fourth read finds no record. With the end label the statement returns -1 instead of
  // reporting an error and ending the program.
  EXPECT_EQ(Statement::read_fmt(43, "(A2)").end_label().item(record).end(), -1);
  std::int32_t number = 0;
  // Placed between the end of file and the BACKSPACE on purpose. If the inquiry dropped the
  // end-of-file state, BACKSPACE would step back over r3 and the write below would replace it.
  ASSERT_EQ(Inquire(43).answer(QELVMDD_INQUIRE_NUMBER, number).call(), 0);
  // BACKSPACE after an end of file stays at the end: the record written
  // next comes after the last one.
  qelvmdd_io_block block{};
  ASSERT_EQ(for_backspace(&block, 43, QELVMDD_FLAG_IOSTAT), 0);
  std::string added = "r4";
  ASSERT_EQ(Statement::write_fmt(43, "(A2)").item(added).end(), 0);
  ASSERT_EQ(close_unit(43), 0);
  // (How the record after input is ended is the record writer's business.)
  EXPECT_EQ(read_file("three.dat").substr(0, 11), "r1\nr2\nr3\nr4");
}

TEST_F(InquireTest, InquireInsideAStatementOnAnotherUnitNeitherWaitsNorDisturbsIt) {
  ASSERT_EQ(Open(use(44)).text(QELVMDD_OPEN_FILE, "outer.dat").iostat().call(), 0);
  ASSERT_EQ(Open(use(45)).text(QELVMDD_OPEN_FILE, "other.dat").iostat().call(), 0);
  std::int32_t first = 1, second = 2;
  Statement outer = Statement::write_list(44);
  // send() passes an item without finishing the statement, so unit 44 stays in use until end() is
  // called below.
  ASSERT_EQ(outer.item(first).send(), 0);  // the statement on unit 44 is in progress

  // As a function called from the I/O list would.
  std::int32_t number = 0;
  EXPECT_EQ(Inquire::by_file().file("other.dat").answer(QELVMDD_INQUIRE_NUMBER, number).iostat().call(), 0);
  EXPECT_EQ(number, 45);
  EXPECT_EQ(Inquire(45).answer(QELVMDD_INQUIRE_NUMBER, number).iostat().call(), 0);
  Logical<std::int32_t> exist{0};
  EXPECT_EQ(Inquire::by_file().file("outer.dat").answer(QELVMDD_INQUIRE_EXIST, exist).iostat().call(), 0)
      << "EXIST alone takes no unit";
  // NUMBER needs the unit, which this same thread is using. Waiting for it could never end, so the
  // answer is error 40, both by file and by unit.
  EXPECT_EQ(Inquire::by_file().file("outer.dat").answer(QELVMDD_INQUIRE_NUMBER, number).iostat().call(), 40);
  EXPECT_EQ(Inquire(44).answer(QELVMDD_INQUIRE_NUMBER, number).iostat().call(), 40);

  // The outer statement must still finish normally after four successful inquiries and two refused
  // ones.
  EXPECT_EQ(outer.item(second).end(), 0);
  ASSERT_EQ(close_unit(44), 0);
  // The same statement without anything in between.
  ASSERT_EQ(Open(44).text(QELVMDD_OPEN_FILE, "plain.dat").iostat().call(), 0);
  ASSERT_EQ(Statement::write_list(44).item(first).item(second).end(), 0);
  ASSERT_EQ(close_unit(44), 0);
  // Comparing with an undisturbed run catches any change in the outer record without fixing the
  // exact list-directed layout here.
  EXPECT_EQ(read_file("outer.dat"), read_file("plain.dat"));
  // Makes sure the second item was really written, so that the comparison above cannot pass on two
  // empty files.
  EXPECT_NE(read_file("plain.dat").find('2'), std::string::npos);
}

TEST_F(InquireTest, InquireByFileWhileAnotherThreadOpensAndClosesTheFile) {
  // Called before the thread starts, so the fixture is touched by this thread only; the lambda
  // captures nothing.
  use(46);
  std::thread other([] {
    for (int i = 0; i < 200; ++i) {
      Open(46).text(QELVMDD_OPEN_FILE, "busy.dat").iostat().call();
      close_unit(46);
    }
  });
  int found = 0;
  for (int i = 0; i < 200; ++i) {
    // Neither of the two allowed answers, so a variable left unwritten fails the check below.
    std::int32_t number = -5;
    ASSERT_EQ(Inquire::by_file().file("busy.dat").answer(QELVMDD_INQUIRE_NUMBER, number).iostat().call(), 0);
    // The file may be caught open or closed, and both are right. Any other number would be a
    // half-made or already released connection.
    ASSERT_TRUE(number == 0 || number == 46) << number;
    // Counted for the final message only. How often the loops overlap depends on scheduling, so no
    // minimum is demanded.
    found += number == 46;
  }
  // The thread's last act is a CLOSE, so once it has been joined the answer is certain to be 0.
  other.join();
  std::int32_t number = -5;
  ASSERT_EQ(Inquire::by_file().file("busy.dat").answer(QELVMDD_INQUIRE_NUMBER, number).call(), 0);
  EXPECT_EQ(number, 0) << "closed at the end (found open " << found << " times)";
}

}  // namespace
}  // namespace zandor
