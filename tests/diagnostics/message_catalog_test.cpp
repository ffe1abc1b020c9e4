/*
 * Checks the message catalog, the named conditions and the arithmetic on condition codes against
 * fixed expectations. A code carries its class in the top two bits and its number in the low bits,
 * and the catalog is searched by the whole code. The named conditions are expanded from the same
 * definition file that the test includes, so each name can be compared with the text of its row.
 * The last test covers the two mappings from compatibility index to number and from number to
 * legacy number.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "diagnostics/message_catalog.h"
#include "diagnostics/message_table.h"

namespace zandor {
namespace {

// The returned length must equal the distance to the terminator, so each lookup also checks that
// the buffer is terminated and the length leaves the terminator out.
std::string lookup(ConditionCode code) {
  char buffer[kMessageBufferSize];
  std::size_t length = catalog_lookup(code, buffer);
  EXPECT_EQ(length, std::string(buffer).size());
  return buffer;
}

TEST(MessageCatalog, LooksUpExactCodes) {
  EXPECT_EQ(lookup(0xC000001D), "file not found, unit %d, file %s\r\n");
  EXPECT_EQ(lookup(0xC000001E), "open failure, unit %d, file %s\r\n");
  EXPECT_EQ(lookup(severe(152)),
            "unresolved contention for Norvane Fortran RTL global resource\r\n");
  EXPECT_EQ(lookup(informational(58)), "format syntax error at or near %.*s\r\n");
  EXPECT_EQ(lookup(kSuccess), "operation completed successfully\r\n");
  EXPECT_EQ(lookup(severe(759)), "Illegal subcript in namelist input record\r\n");
}

TEST(MessageCatalog, WrongClassOrUnknownNumberIsNotFound) {
  // Number 29 exists, but as a severe condition (0xC000001D). With the warning class in the top
  // bits the code matches no entry.
  EXPECT_EQ(lookup(0x8000001D), "Message not found\n");
  EXPECT_EQ(lookup(severe(7)), "Message not found\n");
  EXPECT_EQ(lookup(severe(760)), "Message not found\n");
}

TEST(MessageCatalog, SharedTextsDifferOnlyInClass) {
  EXPECT_EQ(lookup(informational(95)), lookup(informational(267)));
  EXPECT_EQ(lookup(informational(95)), "floating point conversion failed\r\n");
  const ConditionCode percent_s[] = {0x190,          informational(401), informational(402),
                                     warning(403),   0x194,              informational(405),
                                     informational(406), warning(407),   severe(408)};
  for (ConditionCode code : percent_s) EXPECT_EQ(lookup(code), "%s\r\n") << std::hex << code;
}

TEST(MessageCatalog, HasEveryEntryOnceWithCrLf) {
  ASSERT_EQ(kMessageCount, 386u);
  // Strictly ascending codes rule out duplicates as well as disorder, so an entry added out of
  // place fails here.
  for (std::size_t i = 1; i < kMessageCount; ++i) EXPECT_LT(kMessageCatalog[i - 1].code, kMessageCatalog[i].code);
  std::set<ConditionCode> codes;
  std::size_t per_class[4] = {};
  for (const CatalogEntry& entry : kMessageCatalog) {
    EXPECT_TRUE(codes.insert(entry.code).second) << std::hex << entry.code;
    // The class value, 0 to 3, is the index; the four totals below, 3 + 17 + 16 + 350, make up the
    // 386 entries.
    ++per_class[static_cast<int>(class_of(entry.code))];
    std::string text = entry.text;
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Strictly less, because the buffer must also hold the terminator.
    EXPECT_LT(text.size(), kMessageBufferSize);
  }
  EXPECT_EQ(per_class[0], 3u);
  EXPECT_EQ(per_class[1], 17u);
  EXPECT_EQ(per_class[2], 16u);
  EXPECT_EQ(per_class[3], 350u);
}

// Every name of the condition table reaches the catalog entry of its row.
TEST(ConditionTable, EveryNamedConditionHasItsCatalogText) {
  struct Named {
    const char* name;
    ConditionCode code;
    const char* text;
  };
  // CONDITION turns a row into a name, its code and its text with the line end joined on; MESSAGE
  // expands to nothing, so unnamed rows are left out.
  const Named named[] = {
#define CONDITION(name, severity, number, text) {#name, cond::name, text "\r\n"},
#define MESSAGE(severity, number, text)
#include "diagnostics/conditions.def"
#undef CONDITION
#undef MESSAGE
  };
  std::set<ConditionCode> codes;
  for (const Named& n : named) {
    EXPECT_TRUE(codes.insert(n.code).second) << n.name << " names a code named before";
    const char* text = catalog_text(n.code);
    ASSERT_NE(text, nullptr) << n.name;
    EXPECT_STREQ(text, n.text) << n.name;
  }
  EXPECT_GT(codes.size(), 100u);
}

TEST(ConditionTable, NamesCarryTheirClassAndNumber) {
  EXPECT_EQ(cond::kFileNotFound, 0xC000001Du);
  EXPECT_EQ(cond::kOutputConversion, 0x8000003Fu);
  EXPECT_EQ(cond::kFormatSyntaxReport, 0x4000003Au);
  EXPECT_EQ(cond::kDispositionModified, 0x40000005u);
  EXPECT_EQ(cond::kContention, 0xC0000098u);
  EXPECT_EQ(cond::kEndOfRecordEncountered, 0xC00002F6u);
  EXPECT_EQ(cond::kEmittedSuccess, 0x190u);
  EXPECT_EQ(cond::kEmittedTracedError, 0x80000197u);
}

TEST(ConditionCodes, ClassAndNumber) {
  EXPECT_EQ(severe(29), 0xC000001Du);
  EXPECT_EQ(warning(63), 0x8000003Fu);
  EXPECT_EQ(informational(58), 0x4000003Au);
  EXPECT_EQ(number_of(0xC000001D), 29);
  EXPECT_EQ(class_of(0x8000003F), Severity::kWarning);
  EXPECT_EQ(class_of(0), Severity::kSuccess);
}

TEST(CompatibilityBlock, IndexAndLegacyNumbers) {
  // The number is the index plus 540: 115 gives 655. Indexes outside 0 to 219 give 8.
  EXPECT_EQ(compatibility_number(115), 655u);
  EXPECT_EQ(legacy_number(655), 6998u);
  EXPECT_EQ(compatibility_number(0), 540u);
  EXPECT_EQ(compatibility_number(219), 759u);
  EXPECT_EQ(compatibility_number(220), 8u);
  EXPECT_EQ(compatibility_number(-1), 8u);
  EXPECT_EQ(compatibility_number(-2), 8u);
  struct Case {
    std::uint32_t number, legacy;
  };
  // No single offset serves: 540 to 550 map to 6096 to 6106, 551 jumps to 6200, and 657 falls back
  // to 6702 after 6999. Numbers just outside 540 to 759 give 0.
  const Case cases[] = {{540, 6096}, {550, 6106}, {551, 6200}, {585, 6319}, {586, 6400},
                        {628, 6516}, {631, 6602}, {633, 6701}, {634, 6970}, {656, 6999},
                        {657, 6702}, {759, 6804}, {539, 0},    {760, 0}};
  for (const Case& c : cases) EXPECT_EQ(legacy_number(c.number), c.legacy) << c.number;
}

}  // namespace
}  // namespace zandor
