/*
 * Checks the OPEN statement at two levels. The OpenKeywords tests build item lists by hand, pass
 * them through decode() and look at the result code and the OpenParameters that come out. The
 * OpenStatementTest tests run complete statements through the Open builder and compare the
 * returned IOSTAT value, the attribute words of the unit's LUB and the files left on disk. A unit
 * number goes through use() where a test first names it; a second OPEN of that unit passes the
 * bare number, which is how the re-OPEN tests reach a unit that is already connected.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/host.h"
#include "io/units/connection.h"
#include "io/units/conversion_choice.h"
#include "io/units/lub.h"
#include "io/units/open_keywords.h"
#include "io/units/open_statement.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/open_builder.hpp"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

using qelvmdd::Open;

// Several tests run a statement with and without this flag, because it replaces general codes by
// specific ones: 48 becomes 570 for a bad STATUS, 37 becomes 577 for a missing RECL.
constexpr std::uint32_t kCompatibility = QELVMDD_FLAG_COMPATIBILITY;

// ---- the keyword list ----

ConditionCode decode(qelvmdd::ItemStream& items, OpenParameters* parameters) {
  // The list is closed here so that a test cannot forget it; the cursor is made afterwards, when
  // the descriptor is complete.
  items.terminator(qelvmdd::type::kEndOfList);
  return decode_open_keywords(ItemCursor{items.desc(), items.args()}, parameters);
}

// Upper and lower case are equal and trailing blanks are dropped, but a leading blank counts: "old
// " is OLD while " OLD" is refused. A beginning such as "OL" or a longer word such as "OLDE" is no
// match either.
TEST(OpenKeywords, WordsAreUpperCasedAndTrimmedThenMatchedExactly) {
  struct Case {
    int keyword;
    const char* text;
    // A pointer to member lets one loop check a different field of OpenParameters in each row.
    std::int32_t OpenParameters::*field;
    std::int32_t code;  // 0: keyword value error
  };
  using P = OpenParameters;
  // Some words share a code or belong to another group: "save" decodes to kKeep, and MODE= takes
  // its values from open_action. SHARE= knows "denyrw" but not "DENYWRITE".
  const Case cases[] = {
      {QELVMDD_OPEN_STATUS, "old   ", &P::status, open_status::kOld},
      {QELVMDD_OPEN_STATUS, "Replace", &P::status, open_status::kReplace},
      {QELVMDD_OPEN_STATUS, "OLDE", &P::status, 0},
      {QELVMDD_OPEN_STATUS, " OLD", &P::status, 0},
      {QELVMDD_OPEN_STATUS, "OL", &P::status, 0},
      {QELVMDD_OPEN_STATUS, "", &P::status, 0},
      {QELVMDD_OPEN_ACCESS, "direct", &P::access, open_access::kDirect},
      {QELVMDD_OPEN_FORM, "Binary ", &P::form, open_form::kBinary},
      {QELVMDD_OPEN_DISPOSE, "save", &P::dispose, open_dispose::kKeep},
      {QELVMDD_OPEN_DISPOSE, "submit/delete", &P::dispose, open_dispose::kSubmitDelete},
      {QELVMDD_OPEN_RECORDTYPE, "variable", &P::record_type, open_record_type::kVariable},
      {QELVMDD_OPEN_RECORDTYPE, "STREAM_CR", &P::record_type, 7},
      {QELVMDD_OPEN_CONVERT, "klxg", &P::convert, open_convert::kKlxG},
      {QELVMDD_OPEN_MODE, "readwrite", &P::mode, open_action::kReadWrite},
      {QELVMDD_OPEN_SHARE, "denyrw", &P::share, open_share::kDenyReadWrite},
      {QELVMDD_OPEN_SHARE, "DENYWRITE", &P::share, 0},
      {QELVMDD_OPEN_BUFFERED, "y", &P::buffered, 0},
      {QELVMDD_OPEN_CARRIAGECONTROL, "fortran", &P::carriage_control, carriage_control::kFortran},
      {QELVMDD_OPEN_ORGANIZATION, "relative", &P::organization, organization::kRelative},
      {QELVMDD_OPEN_POSITION, "asis", &P::position, open_position::kAsis},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    qelvmdd::ItemStream items;
    // The value comes first and its keyword follows as an entry of its own, whose type byte is the
    // keyword code. The length travels with the text, so all six characters of "old   " reach the
    // decoder and the trimming is really tested.
    items.chars(text.data(), static_cast<std::int32_t>(text.size())).raw(static_cast<std::int8_t>(c.keyword), 0, {});
    OpenParameters parameters;
    ConditionCode result = decode(items, &parameters);
    // Zero marks a refused word here, so a word whose accepted code is 0 cannot be given a row in
    // this table.
    if (c.code == 0) {
      EXPECT_EQ(result, severe(45)) << c.text;
    } else {
      EXPECT_EQ(result, kSuccess) << c.text;
      EXPECT_EQ(parameters.*c.field, c.code) << c.text;
    }
  }
}

// One list mixes the ways a value can arrive: by value, by reference, as a counted text, as a text
// ended by a NUL, and as an address. The fields are looked at after the whole list is decoded, so
// an entry that disturbed a neighbour would show.
TEST(OpenKeywords, NumbersTextsAndAddresses) {
  std::int16_t blocksize = 1000;
  std::int64_t maxrec = 77;
  char name[] = "nul-ended.dat\0garbage";
  std::int32_t variable = 0;
  // The two trailing blanks belong to the test: a file name keeps them through decoding, unlike a
  // keyword word, and comes out 11 characters long.
  std::string file = "given.dat  ";
  qelvmdd::ItemStream items;
  items.value(std::int32_t{0}).raw(QELVMDD_OPEN_RECL, 0, {});
  // A 16-bit variable by reference: reading 32 bits would take in two bytes that lie behind it.
  items.ref(blocksize).raw(QELVMDD_OPEN_BLOCKSIZE, 0, {});
  items.value(maxrec).raw(QELVMDD_OPEN_MAXREC, 0, {});
  items.value(std::int32_t{0}).raw(QELVMDD_OPEN_CONVERT, 0, {});
  // The 1 does not limit the text, which runs to the NUL: 13 characters, without "garbage".
  items.bytes(qelvmdd::type::kInteger1, name, 1).raw(QELVMDD_OPEN_DEFAULTFILE, 0, {});
  items.chars(file).raw(QELVMDD_OPEN_NAME, 0, {});
  // The value of this keyword is the address of the variable itself, so the integer type has to be
  // as wide as a pointer or the address would be cut.
  items.value(reinterpret_cast<std::intptr_t>(&variable), sizeof(void*) == 8 ? qelvmdd::type::kInteger8
                                                                              : qelvmdd::type::kInteger4)
      .raw(QELVMDD_OPEN_ASSOCIATEVARIABLE, 0, {});
  items.value(std::int32_t{5}).raw(55, 0, {});  // accepted, no effect
  OpenParameters parameters;
  ASSERT_EQ(decode(items, &parameters), kSuccess);
  EXPECT_TRUE(parameters.record_length_given) << "RECL=0 counts as given";
  EXPECT_EQ(parameters.record_length, 0);
  EXPECT_EQ(parameters.block_size, 1000) << "read in its own width";
  EXPECT_EQ(parameters.max_record, 77);
  EXPECT_EQ(parameters.convert, open_convert::kNative) << "a numeric 0 is NATIVE";
  EXPECT_EQ(std::string(parameters.default_file.text, parameters.default_file.length), "nul-ended.dat");
  EXPECT_EQ(std::string(parameters.file.text, parameters.file.length), file);
  EXPECT_EQ(parameters.associated_variable, &variable);
}

// Two kinds of refusal are told apart: a code or address that cannot be accepted gives
// kInvalidArgument, and a known keyword with a value of the wrong type gives kInternalConsistency.
TEST(OpenKeywords, BadListsAreRefused) {
  std::string text = "abc";
  struct Case {
    int keyword;
    bool character;
    ConditionCode result;
  };
  const Case cases[] = {
      {1, false, cond::kInvalidArgument},       // below the lowest code
      {72, false, cond::kInvalidArgument},      // above the highest
      {3, false, cond::kInvalidArgument},       // in range, no meaning
      {70, true, cond::kInvalidArgument},
      {QELVMDD_OPEN_RECL, true, cond::kInternalConsistency},  // a text where a number belongs
  };
  for (const Case& c : cases) {
    qelvmdd::ItemStream items;
    if (c.character) items.chars(text);
    else items.value(std::int32_t{1});
    items.raw(static_cast<std::int8_t>(c.keyword), 0, {});
    OpenParameters parameters;
    EXPECT_EQ(decode(items, &parameters), c.result) << c.keyword;
  }
  // An empty text may come without an address; a number may not.
  {
    qelvmdd::ItemStream items;
    // Address and length are both 0. FILE= still counts as given, with length 0, which differs
    // from leaving FILE= out.
    items.raw(qelvmdd::type::kCharacter, qelvmdd::pass::kCharacter, {0, 0}).raw(QELVMDD_OPEN_FILE, 0, {});
    OpenParameters parameters;
    EXPECT_EQ(decode(items, &parameters), kSuccess);
    EXPECT_TRUE(parameters.file.given());
    EXPECT_EQ(parameters.file.length, 0);
    qelvmdd::ItemStream null_number;
    // The parameters of the block above are used again, which does no harm because just the result
    // code is checked here.
    null_number.raw(qelvmdd::type::kInteger4, qelvmdd::pass::kAddress, {0}).raw(QELVMDD_OPEN_RECL, 0, {});
    EXPECT_EQ(decode(null_number, &parameters), cond::kInvalidArgument);
  }
  // An end-of-call terminator has no place in a keyword list.
  qelvmdd::ItemStream items;
  // decode() adds its end-of-list entry behind this one, so the end-of-call entry is what the
  // decoder meets first.
  items.terminator(qelvmdd::type::kEndOfCall);
  OpenParameters parameters;
  EXPECT_EQ(decode(items, &parameters), cond::kInvalidArgument);
}

// ---- for_open ----

class OpenStatementTest : public UnitFileTest {};

// Follows STATUS= through the whole statement: an accepted word connects the unit, an unknown word
// gives 45, and OLD for a file that does not exist gives 29 without creating it.
TEST_F(OpenStatementTest, StatusOldInLowerCaseWithBlanksOpensAnExistingFile) {
  write_file("a.dat", "x");
  // OPEN (10, FILE='a.dat', STATUS='old  ', IOSTAT=IOS)
  EXPECT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "a.dat").text(QELVMDD_OPEN_STATUS, "old  ").iostat().call(), 0);
  LUB* unit = lub(10);
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->attr1 & attr1::kConnected);
  EXPECT_TRUE(unit->attr1 & attr1::kOpenedOld);
  EXPECT_EQ(std::string(unit->file_name), path("a.dat"));
  EXPECT_EQ(unit->statement, nullptr) << "the statement ended";
  // The first call reports the mark and clears it, so the second, with no OPEN between them,
  // returns false.
  EXPECT_TRUE(take_units_opened()) << "the exit handler has units to close";
  EXPECT_FALSE(take_units_opened());

  // OPEN (11, FILE='a.dat', STATUS='OLDE', IOSTAT=IOS)
  EXPECT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "a.dat").text(QELVMDD_OPEN_STATUS, "OLDE").iostat().call(), 45);
  // The unit's LUB exists after the refused statement, but it is not connected.
  EXPECT_FALSE(lub(11)->attr1 & attr1::kConnected);
  // OPEN (12, FILE='missing.dat', STATUS='OLD', IOSTAT=IOS)
  EXPECT_EQ(Open(use(12)).text(QELVMDD_OPEN_FILE, "missing.dat").text(QELVMDD_OPEN_STATUS, "OLD").iostat().call(),
            29);
  EXPECT_FALSE(exists("missing.dat"));
}

// A numeric value beyond the range of its keyword gives 48 in a plain statement. With the
// compatibility flag the code depends on the keyword, except for DISPOSE=, which stays at 48.
TEST_F(OpenStatementTest, OutOfRangeCodesGiveTheSpecificMessagesOnlyUnderCompatibility) {
  struct Case {
    int keyword;
    std::int32_t value;
    std::int32_t plain, compatible;
  };
  // MODE= and ACTION= are reported separately: the same value 4 gives 571 for one and 749 for the
  // other.
  const Case cases[] = {
      {QELVMDD_OPEN_STATUS, 6, 48, 570},       {QELVMDD_OPEN_MODE, 4, 48, 571},
      {QELVMDD_OPEN_ACCESS, 5, 48, 572},       {QELVMDD_OPEN_BLANK, 3, 48, 573},
      {QELVMDD_OPEN_FORM, 3, 48, 574},         {QELVMDD_OPEN_SHARE, 6, 48, 575},
      {QELVMDD_OPEN_POSITION, 4, 48, 748},     {QELVMDD_OPEN_ACTION, 4, 48, 749},
      {QELVMDD_OPEN_DELIM, 4, 48, 751},        {QELVMDD_OPEN_PAD, 3, 48, 753},
      {QELVMDD_OPEN_CARRIAGECONTROL, 4, 48, 754}, {QELVMDD_OPEN_DISPOSE, 7, 48, 48},
  };
  std::int32_t unit = 20;
  for (const Case& c : cases) {
    for (bool compatible : {false, true}) {
      // A fresh unit for each attempt keeps an earlier failure out of the next result; twelve rows
      // with two attempts each take units 20 to 43.
      Open statement(use(unit++));
      statement.text(QELVMDD_OPEN_FILE, "f.dat").number(c.keyword, c.value).iostat();
      if (compatible) statement.flags(kCompatibility);
      EXPECT_EQ(statement.call(), compatible ? c.compatible : c.plain) << c.keyword << " " << compatible;
    }
  }
}

// The words are valid for their keywords; it is the pair that is refused.
TEST_F(OpenStatementTest, ContradictingKeywordsGive46) {
  struct Case {
    const char* what;
    int k1;
    const char* v1;
    int k2;
    const char* v2;
  };
  // The last row has no RECL= either, which gives 37 for ACCESS='DIRECT' alone. That it gives 46
  // here shows that the contradiction is reported first.
  const Case cases[] = {
      {"NEW and ACTION='READ'", QELVMDD_OPEN_STATUS, "NEW", QELVMDD_OPEN_ACTION, "READ"},
      {"APPEND and READ", QELVMDD_OPEN_ACTION, "READ", QELVMDD_OPEN_ACCESS, "APPEND"},
      {"WRITE after READ", QELVMDD_OPEN_ACTION, "READ", QELVMDD_OPEN_MODE, "WRITE"},
      {"KEEP a scratch file", QELVMDD_OPEN_STATUS, "SCRATCH", QELVMDD_OPEN_DISPOSE, "KEEP"},
      {"DELETE a read-only file", QELVMDD_OPEN_ACTION, "READ", QELVMDD_OPEN_DISPOSE, "DELETE"},
      {"SEGMENTED and FORMATTED", QELVMDD_OPEN_FORM, "FORMATTED", QELVMDD_OPEN_RECORDTYPE, "SEGMENTED"},
      {"INDEXED and APPEND", QELVMDD_OPEN_ACCESS, "APPEND", QELVMDD_OPEN_ORGANIZATION, "INDEXED"},
      {"VARIABLE with LIST", QELVMDD_OPEN_RECORDTYPE, "VARIABLE", QELVMDD_OPEN_CARRIAGECONTROL, "LIST"},
      {"DELIM on UNFORMATTED", QELVMDD_OPEN_FORM, "UNFORMATTED", QELVMDD_OPEN_DELIM, "QUOTE"},
      {"PAD on UNFORMATTED", QELVMDD_OPEN_FORM, "UNFORMATTED", QELVMDD_OPEN_PAD, "YES"},
      {"DIRECT with VARIABLE", QELVMDD_OPEN_ACCESS, "DIRECT", QELVMDD_OPEN_RECORDTYPE, "VARIABLE"},
  };
  std::int32_t unit = 40;
  for (const Case& c : cases) {
    // The rows take units 40 to 50, and the statement after the loop takes 51.
    EXPECT_EQ(Open(use(unit++)).text(QELVMDD_OPEN_FILE, "f.dat").text(c.k1, c.v1).text(c.k2, c.v2).iostat().call(), 46)
        << c.what;
  }
  // The alternative messages name what is not allowed.
  EXPECT_EQ(Open(use(unit++))
                .text(QELVMDD_OPEN_FILE, "f.dat").text(QELVMDD_OPEN_FORM, "UNFORMATTED").text(QELVMDD_OPEN_DELIM, "NONE")
                .flags(kCompatibility).iostat().call(),
            750);
  // All the statements above name the same file, so one look at the end covers them all: the
  // contradictions are found before a file is made.
  EXPECT_FALSE(exists("f.dat")) << "nothing was created";
}

// DIRECT access and FIXED records need a RECL=, and a RECL= that is given must be above 0 even
// where none is needed. All of these give 37 in a plain statement.
TEST_F(OpenStatementTest, RecordLengthMustBeGivenAndPositive) {
  // OPEN (10, FILE='r.dat', RECL=0)
  EXPECT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "r.dat").number(QELVMDD_OPEN_RECL, 0).iostat().call(), 37);
  EXPECT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "r.dat").number(QELVMDD_OPEN_RECL, -5).iostat().call(), 37);
  // OPEN (12, FILE='r.dat', ACCESS='DIRECT')
  EXPECT_EQ(Open(use(12)).text(QELVMDD_OPEN_FILE, "r.dat").text(QELVMDD_OPEN_ACCESS, "DIRECT").iostat().call(), 37);
  EXPECT_EQ(Open(use(13)).text(QELVMDD_OPEN_FILE, "r.dat").text(QELVMDD_OPEN_ACCESS, "DIRECT")
                .flags(kCompatibility).iostat().call(),
            577);
  // With the compatibility flag a length that was left out and a length of 0 are told apart: 577
  // above, 581 here.
  EXPECT_EQ(Open(use(14)).text(QELVMDD_OPEN_FILE, "r.dat").number(QELVMDD_OPEN_RECL, 0).flags(kCompatibility)
                .iostat().call(),
            581);
  EXPECT_EQ(Open(use(15)).text(QELVMDD_OPEN_FILE, "r.dat").text(QELVMDD_OPEN_RECORDTYPE, "FIXED").iostat().call(),
            37);
}

// Refusals that do not depend on the file: IOFOCUS= gives 562 even with the value 0, TITLE= gives
// 564, and a unit taken by DEFINE FILE gives 21.
TEST_F(OpenStatementTest, WindowKeywordsAndDefineFileAreRefused) {
  EXPECT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "w.dat").number(QELVMDD_OPEN_IOFOCUS, 0).iostat().call(), 562);
  EXPECT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "w.dat").text(QELVMDD_OPEN_TITLE, "t").iostat().call(), 564);
  // DEFINE FILE 12 (...) then OPEN (12, ...)
  LUB* defined = nullptr;
  // Stands in for a DEFINE FILE statement: the unit is taken, marked as defined but not opened,
  // and given back before OPEN starts its own statement on it.
  ASSERT_EQ(begin_statement(use(12), op::kDefineFile, nullptr, &defined), kSuccess);
  defined->attr1 |= attr1::kDefinedNotOpened;
  end_statement(*defined);
  EXPECT_EQ(Open(12).text(QELVMDD_OPEN_FILE, "w.dat").iostat().call(), 21);
  EXPECT_FALSE(exists("w.dat"));
}

// Follows bits from the control flags and the extension word into the three attribute words. The
// extension word is 1 + 2 + 8 = 11: bits 0 and 1 are single switches, and bits 2 and 3 hold the
// number 2.
TEST_F(OpenStatementTest, ControlFlagsAreCopiedIntoTheUnit) {
  constexpr std::uint32_t flags = QELVMDD_FLAG_IOSTAT | (1u << 7) | QELVMDD_FLAG_STANDARD | (1u << 26) |
                                  QELVMDD_FLAG_CONVERSION_GIVEN | (5u << 8);
  // The extension word: keep the sign of zero, buffer by default, carriage
  // control LIST for the console units.
  EXPECT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "c.dat").flags(flags).extension(0x1 | 0x2 | (2u << 2)).call(), 0);
  LUB* unit = lub(10);
  EXPECT_TRUE(unit->attr1 & attr1::kUnitDefault7);
  EXPECT_FALSE(unit->attr1 & attr1::kBlankNull) << "flag bit 7 makes BLANK='ZERO' the default";
  EXPECT_FALSE(unit->attr1 & attr1::kErrOrIostat) << "a per-statement bit, cleared at the end";
  EXPECT_TRUE(unit->attr2 & attr2::kStandardSemantics);
  EXPECT_TRUE(unit->attr2 & attr2::kPadYes) << "PAD='YES' follows the standard semantics";
  EXPECT_TRUE(unit->attr2 & attr2::kUnitDefault26);
  EXPECT_FALSE(unit->attr2 & attr2::kCompatibility);
  EXPECT_TRUE(unit->attr3 & attr3::kKeepNegativeZeroSign);
  EXPECT_TRUE(unit->attr3 & attr3::kExtensionDefault1);
  EXPECT_TRUE(unit->attr3 & attr3::kBuffered) << "extension bit 1 asks for buffering";
  // The two-bit field lies at bit 21 of attr3; shifted down, it must give back the 2 from the
  // extension word.
  EXPECT_EQ((unit->attr3 & attr3::kDefaultCarriageControl) >> 21, 2u);
  EXPECT_TRUE(unit->attr2 & attr2::kConversion);
  EXPECT_TRUE(unit->attr2 & attr2::kBigEndian);
  // The number comes from the flag bits that start at bit 8, where the test put 5, and brings
  // big-endian order with it.
  EXPECT_EQ(unit->conversion, 5);
}

// ---- re-OPEN ----

TEST_F(OpenStatementTest, ReopenOfTheSameFileChangesOnlyItsSettings) {
  // OPEN (10, FILE='same.dat'); then OPEN (10, FILE='same.dat', BLANK='ZERO', PAD='NO')
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "same.dat").flags(QELVMDD_FLAG_STANDARD).call(), 0);
  // The LUB pointer and the handle are kept to prove that the second OPEN neither replaces the
  // unit nor opens the file again.
  LUB* unit = lub(10);
  host::Handle handle = unit->handle;
  // Moves the file to position 10, so that a second OPEN which rewound or reopened it would be
  // seen.
  ASSERT_TRUE(host::file_write(handle, "0123456789", 10));
  EXPECT_TRUE(unit->attr1 & attr1::kBlankNull);
  EXPECT_TRUE(unit->attr2 & attr2::kPadYes);
  // "./same.dat" spells the name differently, so a plain comparison of the two texts would not
  // find the same file. STATUS='NEW' does not make the statement fail although the file exists, as
  // the connection is kept.
  ASSERT_EQ(Open(10).text(QELVMDD_OPEN_FILE, "./same.dat").text(QELVMDD_OPEN_BLANK, "ZERO").text(QELVMDD_OPEN_PAD, "NO")
                .text(QELVMDD_OPEN_DELIM, "QUOTE").text(QELVMDD_OPEN_STATUS, "NEW").call(),
            0);
  EXPECT_EQ(lub(10), unit);
  EXPECT_EQ(unit->handle, handle);
  std::int64_t position = 0;
  // A seek of 0 bytes from the current position moves nothing and reports where the file stands.
  EXPECT_TRUE(host::file_seek(handle, 0, host::SeekFrom::kCurrent, &position));
  EXPECT_EQ(position, 10) << "the file position is kept";
  EXPECT_FALSE(unit->attr1 & attr1::kBlankNull);
  EXPECT_FALSE(unit->attr2 & attr2::kPadYes);
  EXPECT_EQ(unit->delimiter, '"');
  // Without FILE= the unit's own file is meant.
  EXPECT_EQ(Open(10).text(QELVMDD_OPEN_BLANK, "NULL").call(), 0);
  EXPECT_TRUE(unit->attr1 & attr1::kBlankNull);
  EXPECT_EQ(unit->handle, handle);
  // A changeable setting out of range undoes the connection.
  EXPECT_EQ(Open(10).number(QELVMDD_OPEN_BLANK, 9).iostat().call(), 48);
}

// Naming another file closes the first one with the disposition it was opened with, and then
// connects the unit afresh.
TEST_F(OpenStatementTest, ReopenOfAnotherFileClosesTheFirst) {
  // OPEN (10, FILE='first.dat', DISPOSE='DELETE'); OPEN (10, FILE='second.dat')
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "first.dat").text(QELVMDD_OPEN_DISPOSE, "DELETE").call(), 0);
  EXPECT_TRUE(exists("first.dat"));
  ASSERT_EQ(Open(10).text(QELVMDD_OPEN_FILE, "second.dat").iostat().call(), 0);
  EXPECT_FALSE(exists("first.dat")) << "the first file's disposition was applied";
  EXPECT_TRUE(exists("second.dat"));
  LUB* unit = lub(10);
  EXPECT_EQ(std::string(unit->file_name), path("second.dat"));
  // DISPOSE='DELETE' belonged to first.dat; if the bit stayed, closing the unit would delete
  // second.dat as well.
  EXPECT_FALSE(unit->attr1 & attr1::kDisposeDelete);
  EXPECT_FALSE(unit->attr3 & attr3::kReopenClosing);
}

// A connected file keeps its FORM. With the compatibility flag a different FORM= on the second
// OPEN gives 560; without it the statement succeeds and the unit stays formatted.
TEST_F(OpenStatementTest, CompatibleReopenWithAnotherFormFails) {
  ASSERT_EQ(Open(use(10)).text(QELVMDD_OPEN_FILE, "form.dat").flags(kCompatibility).call(), 0);
  EXPECT_EQ(Open(10).text(QELVMDD_OPEN_FILE, "form.dat").text(QELVMDD_OPEN_FORM, "UNFORMATTED").flags(kCompatibility)
                .iostat().call(),
            560);
  ASSERT_EQ(Open(use(11)).text(QELVMDD_OPEN_FILE, "form2.dat").call(), 0);
  EXPECT_EQ(Open(11).text(QELVMDD_OPEN_FILE, "form2.dat").text(QELVMDD_OPEN_FORM, "UNFORMATTED").iostat().call(), 0);
  EXPECT_TRUE(lub(11)->formatted()) << "without the attribute the FORM is ignored";
}

// ---- the data representation ----

TEST_F(OpenStatementTest, ConvertVariablesChooseTheRepresentation) {
  // Units 10, 11 and 12 open the same x.dat while the earlier ones are still connected, hence
  // SHARE='DENYNONE'. The form is UNFORMATTED because a formatted unit would take no conversion.
  auto open_x = [&](std::int32_t unit) {
    return Open(use(unit)).text(QELVMDD_OPEN_FILE, "x.dat").text(QELVMDD_OPEN_FORM, "UNFORMATTED")
        .text(QELVMDD_OPEN_SHARE, "DENYNONE").iostat().call();
  };
  // Chosen by the extension of the file name: ".DAT" applies to x.dat. The variable stays set for
  // the rest of the test, so the later cases have to win against it.
  set_env("FORT_CONVERT.DAT", "big_endian");
  ASSERT_EQ(open_x(10), 0);
  EXPECT_TRUE(lub(10)->attr2 & attr2::kConversion);
  EXPECT_TRUE(lub(10)->attr2 & attr2::kBigEndian);

  set_env("FORT_CONVERT11", "NATIVE");
  ASSERT_EQ(open_x(11), 0);
  EXPECT_FALSE(lub(11)->attr2 & attr2::kConversion) << "the unit's variable wins";

  // A value that names no representation makes the OPEN fail instead of being passed over.
  set_env("FORT_CONVERT12", "FOO");
  EXPECT_EQ(open_x(12), 46);

  set_env("FORT_CONVERT_txt", "IBM");
  // The directory name has a dot too, so the extension must come from the last part of the path:
  // "txt", not what follows "d.".
  std::filesystem::create_directory(directory_ / "d.v1");
  ASSERT_EQ(Open(use(13)).text(QELVMDD_OPEN_FILE, "d.v1/y.txt").text(QELVMDD_OPEN_FORM, "BINARY").call(), 0);
  EXPECT_EQ(lub(13)->conversion, conversion::kIbm);
  EXPECT_TRUE(lub(13)->attr2 & attr2::kBigEndian);

  // CONVERT= alone; a formatted unit takes no conversion.
  ASSERT_EQ(Open(use(14)).text(QELVMDD_OPEN_FILE, "z.bin").text(QELVMDD_OPEN_FORM, "UNFORMATTED")
                .text(QELVMDD_OPEN_CONVERT, "CRAY").call(),
            0);
  EXPECT_EQ(lub(14)->conversion, conversion::kCray);
  // FORT_CONVERT.DAT is still set and fits x2.dat, so it is the formatted unit that keeps the
  // conversion out.
  ASSERT_EQ(Open(use(15)).text(QELVMDD_OPEN_FILE, "x2.dat").call(), 0);
  EXPECT_FALSE(lub(15)->attr2 & attr2::kConversion);
}

}  // namespace
}  // namespace zandor
