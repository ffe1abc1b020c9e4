/*
 * Checks how data transfer statements decode their arguments, test the unit and hand items to a
 * transfer kind. The fixture installs a recording kind in every slot, so no data is really
 * transferred. The recorder appends each start, element and finish to events, and its start also
 * copies the unit's state into seen_start. Tests compare these with the calls that a statement
 * should make; a rejected statement should leave events empty.
 */
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "io/statement/io_statement_block.h"
#include "io/transfer/transfer_kinds.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/statement_builder.hpp"

namespace zandor {
namespace {

using qelvmdd::Statement;

// What a transfer kind was asked to do, as text: "start W", "I9:4=...",
// "finish".
std::vector<std::string> events;
// Holds the state seen by the most recent start. The values are copied because the unit's block
// may serve another statement by the time a test looks.
struct StartState {
  std::int32_t records, record_length, unit;
  bool non_advancing;
  std::string name;
  bool has_format;
} seen_start;

ConditionCode record_start(LUB& lub, Direction direction) {
  events.push_back(direction == Direction::kWrite ? "start W" : "start R");
  seen_start = {lub.statement_state.internal_records, lub.statement_state.internal_record_length, lub.unit,
                lub.statement_state.non_advancing, lub.file_name != nullptr ? lub.file_name : "",
                lub.statement_state.format != nullptr};
  return kSuccess;
}

// Turns one element into text: T, the type code, a colon and the length, so a four-byte integer 42
// becomes "T9:4=42". The value is added only for characters and four-byte integers; the halves of
// a complex number are marked "re" and "im".
ConditionCode record_element(LUB&, const Element& element, const ItemCursor&) {
  std::string text = "T" + std::to_string(element.type) + ":" + std::to_string(element.length);
  if (element.part == ComplexPart::kReal) text += "re";
  if (element.part == ComplexPart::kImaginary) text += "im";
  if (element.type == item_type::kCharacter) {
    text += "=" + std::string(element.address, static_cast<std::size_t>(element.length));
  } else if (item_type::is_integer(element.type) && element.length == 4) {
    std::int32_t v;
    std::memcpy(&v, element.address, 4);
    text += "=" + std::to_string(v);
  }
  events.push_back(text);
  return kSuccess;
}

// Rejects the first element it is given, so tests can follow a failure that arises in the middle
// of a transfer.
ConditionCode failing_element(LUB&, const Element&, const ItemCursor&) { return severe(61); }

ConditionCode record_finish(LUB&) {
  events.push_back("finish");
  return kSuccess;
}

constexpr TransferKind kRecording = {record_start, record_element, nullptr, record_finish};
constexpr TransferKind kFailing = {record_start, failing_element, nullptr, record_finish};

// Every kind records while a test runs.
class DataStatementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    // Filling every slot means that the recorder is reached whichever kind a statement selects.
    for (int k = 0; k < kTransferKindCount; ++k) install_transfer_kind(static_cast<TransferKindId>(k), &kRecording);
  }
  void TearDown() override {
    for (int k = 0; k < kTransferKindCount; ++k) install_transfer_kind(static_cast<TransferKindId>(k), nullptr);
    // Units connected by hand are dropped here so that their attributes do not carry over into
    // later tests.
    for (std::int32_t unit : connected_) discard_unit(unit);
  }
  // A unit connected by hand with the given attribute bits.
  LUB* connect(std::int32_t unit, std::uint32_t attributes, std::uint32_t attributes2 = 0) {
    LUB* lub = nullptr;
    // Beginning an open statement yields the unit's block, and end_statement must release it again
    // or the test's next statement on that unit would count as recursive. The attribute words are
    // replaced, not added to, while other fields are left alone.
    EXPECT_EQ(begin_statement(unit, op::kOpen, nullptr, &lub), kSuccess);
    lub->attr1 = attr1::kConnected | attributes;
    lub->attr2 = attributes2;
    end_statement(*lub);
    connected_.push_back(unit);
    return lub;
  }
  std::vector<std::int32_t> connected_;
};

TEST_F(DataStatementTest, OneCallWithAllItemsEndsTheStatement) {
  char record[20];
  std::int32_t n = 42;
  std::int32_t v[3] = {1, 2, 3};
  std::string name = "abc";
  // WRITE (record, '(I5,3I2,A)') N, V, NAME
  Statement s = Statement::write_internal_fmt(record, 20, "(I5,3I2,A)");
  s.item(n);
  // One array item must arrive as three separate elements, just as three scalars would.
  s.items().contiguous(v, 3);
  s.item(name);
  EXPECT_EQ(s.end(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"start W", "T9:4=42", "T9:4=1", "T9:4=2", "T9:4=3", "T56:3=abc",
                                              "finish"}));
  EXPECT_EQ(s.block().word[1], 0u) << "word 1 is cleared at the end";
  EXPECT_TRUE(seen_start.has_format);
  // A continuation after the end does nothing and returns 0.
  EXPECT_EQ(for_write_int_fmt_xmit(&s.block(), s.items().terminator(1).desc(), nullptr), 0);
  EXPECT_EQ(events.size(), 7u);
}

TEST_F(DataStatementTest, ItemsSplitOverManyCallsMakeTheSameCalls) {
  char record[20];
  std::int32_t a = 1, b = 2, c = 3;
  std::complex<float> z(1.0f, 2.0f);
  std::vector<std::string> one_call;
  {
    Statement s = Statement::write_internal_list(record, 20);
    s.item(a).item(b).item(z).item(c);
    EXPECT_EQ(s.end(), 0);
    // The events of the single call are kept as the reference before the list is cleared for the
    // split version.
    one_call = events;
  }
  events.clear();
  Statement s = Statement::write_internal_list(record, 20);
  EXPECT_EQ(s.item(a).send(), 0);
  EXPECT_NE(s.block().word[1], 0u) << "the statement stays open between calls";
  EXPECT_EQ(s.item(b).send(), 0);
  // A call without items must neither finish the statement nor add an event, or the comparison
  // with the single call would fail.
  EXPECT_EQ(s.send(), 0) << "a call with no items";
  EXPECT_EQ(s.item(z).send(), 0);
  EXPECT_EQ(s.item(c).end(), 0);
  EXPECT_EQ(events, one_call);
  // A complex item is passed on as two elements of four bytes each, and sending it in its own call
  // must not change that.
  EXPECT_EQ(std::count(one_call.begin(), one_call.end(), "T28:4re"), 1);
  EXPECT_EQ(std::count(one_call.begin(), one_call.end(), "T28:4im"), 1);
}

TEST_F(DataStatementTest, InternalFilesOfEveryShape) {
  char lines[3][10];
  std::memset(lines, 'x', sizeof lines);
  Statement array = Statement::write_internal_array_fmt(&lines[0][0], 10, 3, "(A)");
  // Even with no items the statement starts, and that is what fills seen_start for the checks that
  // follow. An array gives one record per element, while DECODE and a scalar give a single record.
  EXPECT_EQ(array.end(), 0);
  EXPECT_EQ(seen_start.records, 3);
  EXPECT_EQ(seen_start.record_length, 10);
  EXPECT_EQ(seen_start.unit, kInternalFileUnit);
  EXPECT_EQ(seen_start.name, "Internal Formatted Write");

  char buffer[80];
  Statement decode = Statement::decode(buffer, 80, "(A)");
  EXPECT_EQ(decode.end(), 0);
  EXPECT_EQ(seen_start.records, 1);
  EXPECT_EQ(seen_start.record_length, 80);
  EXPECT_EQ(seen_start.name, "DECODE");

  char scalar[7];
  Statement list = Statement::read_internal_list(scalar, 7);
  EXPECT_EQ(list.end(), 0);
  EXPECT_EQ(seen_start.name, "Internal List-Directed Read");
  EXPECT_EQ(seen_start.records, 1);
}

TEST_F(DataStatementTest, AdvanceValuesAreCheckedOnStandardUnits) {
  // ADVANCE= applies to sequential formatted units with standard semantics.
  connect(31, attr1::kFormatted | attr1::kSequential, attr2::kStandardSemantics);
  // Case and trailing blanks in the value do not matter, so "no  " counts as NO and "Yes" as YES.
  Statement ok = Statement::write_fmt(31, "(A)").advance("no  ").iostat();
  EXPECT_EQ(ok.end(), 0);
  EXPECT_TRUE(seen_start.non_advancing);
  Statement yes = Statement::write_fmt(31, "(A)").advance("Yes").iostat();
  EXPECT_EQ(yes.end(), 0);
  EXPECT_FALSE(seen_start.non_advancing);
  Statement bad = Statement::write_fmt(31, "(A)").advance("maybe").iostat();
  // Any other value gives 48, and word 1 is cleared as it is after a normal end.
  EXPECT_EQ(bad.end(), 48);
  EXPECT_EQ(bad.block().word[1], 0u);
}

TEST_F(DataStatementTest, SizeVariableIsClearedAtOnce) {
  connect(32, attr1::kFormatted | attr1::kSequential, attr2::kStandardSemantics);
  std::int16_t size = 777;
  Statement s = Statement::read_fmt(32, "(A)").advance("NO").size(size).iostat();
  EXPECT_EQ(s.end(), 0);
  // The recording kind does not touch the variable, so the change from 777 to 0 must come from the
  // statement's own setup.
  EXPECT_EQ(size, 0);
}

TEST_F(DataStatementTest, ConnectionChecksGiveTheirConditions) {
  std::int32_t n = 0;
  connect(33, attr1::kUnformatted | attr1::kDirect);
  connect(34, attr1::kFormatted | attr1::kSequential | attr1::kReadOnly);
  connect(35, attr1::kFormatted | attr1::kKeyed);
  connect(39, attr1::kSequential, attr2::kFormBinary | attr2::kBinaryLayout);
  struct Case {
    Statement statement;
    std::int32_t iostat;
  };
  // The statements are only prepared here; they run in the loop below, each with one item. Unit 34
  // shows the order of the checks: the write fails on READONLY with 47, while the read gets as far
  // as the format mismatch and gives 31.
  std::vector<Case> cases;
  cases.push_back({Statement::write_fmt(33, "(I5)").iostat(), 31});        // formatted on unformatted
  cases.push_back({Statement::write_list(39).iostat(), 31});               // list-directed on FORM='BINARY' 
  cases.push_back({Statement::write_unformatted(34).iostat(), 47});        // READONLY comes first
  cases.push_back({Statement::read_unformatted(34).iostat(), 31});         // unformatted on formatted
  cases.push_back({Statement::read_direct(35, 1).iostat(), 31});           // keyed
  cases.push_back({Statement::read_unformatted(33).iostat(), 31});         // sequential on direct
  cases.push_back({Statement::read_direct(33, 0).iostat(), 25});           // record 0
  cases.push_back({Statement::read_direct(33, -5).iostat(), 25});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    cases[i].statement.item(n);
    EXPECT_EQ(cases[i].statement.end(), cases[i].iostat) << i;
    EXPECT_EQ(cases[i].statement.block().word[1], 0u) << i;
  }
  EXPECT_TRUE(events.empty()) << "no transfer happened";
  // A record number within range reaches the kind, stored in the unit.
  Statement good = Statement::read_direct(33, 7).iostat();
  EXPECT_EQ(good.item(n).end(), 0);
  // Here connect serves to look the unit up again. It rewrites only the attribute words, so the
  // record number left by the read is still there.
  EXPECT_EQ(connect(33, attr1::kUnformatted | attr1::kDirect)->record_number, 7);
}

TEST_F(DataStatementTest, ThirtyTwoBitRecordNumbersAreSignExtended) {
  connect(36, attr1::kUnformatted | attr1::kDirect);
  std::int32_t n = 0;
  // The stream is a named object because both calls use pointers into its storage.
  const qelvmdd::ItemStream items = qelvmdd::ItemStream().ref(n).terminator(1);
  qelvmdd_io_block block{};
  // Widened with its sign, -1 stays below 1 and is refused with 25. Without the sign it would
  // become 4294967295 and pass for a positive record number.
  EXPECT_EQ(for_read_dir(&block, 36, QELVMDD_FLAG_IOSTAT, items.desc(), items.args(), -1), 25);
  EXPECT_EQ(for_read_dir(&block, 36, QELVMDD_FLAG_IOSTAT, items.desc(), items.args(), 3), 0);
}

TEST_F(DataStatementTest, UnitErrorsBeforeTheStatementStarts) {
  std::int32_t n = 0;
  Statement invalid = Statement::write_list(-6).iostat();
  EXPECT_EQ(invalid.item(n).end(), 32);
  // A statement on a unit that this thread holds is recursive I/O.
  connect(37, attr1::kFormatted | attr1::kSequential);
  Statement outer = Statement::write_list(37);
  // send leaves the statement open, so the unit stays held while the inner statement tries to use
  // it.
  EXPECT_EQ(outer.item(n).send(), 0);
  Statement inner = Statement::write_list(37).iostat();
  EXPECT_EQ(inner.item(n).end(), 40);
  // The refused inner statement must not disturb the outer one, which still ends normally.
  EXPECT_EQ(outer.end(), 0);
}

TEST_F(DataStatementTest, ATransferFailureEndsTheStatementWithItsCondition) {
  // Only the list-directed slot is replaced, which is the one that this internal list write uses.
  // TearDown empties it again.
  install_transfer_kind(TransferKindId::kListDirected, &kFailing);
  char record[10];
  std::int32_t n = 0;
  Statement s = Statement::write_internal_list(record, 10).iostat();
  // The kind's condition, severe 61, comes back as the plain number 61 because the statement has
  // IOSTAT=.
  EXPECT_EQ(s.item(n).item(n).end(), 61);
  EXPECT_EQ(s.block().word[1], 0u);
  // Later continuation calls of the ended statement do nothing.
  EXPECT_EQ(s.item(n).end(), 0);
}

TEST_F(DataStatementTest, FormatSyntaxErrorEndsTheStatementWith62) {
  char record[10];
  ::testing::internal::CaptureStderr();
  // There is no comma between I5 and F3.1. The message is printed even though IOSTAT= takes the
  // status, so standard error is captured around the statement.
  Statement s = Statement::write_internal_fmt(record, 10, "(I5F3.1)").iostat();
  EXPECT_EQ(s.end(), 62);
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("format syntax error at or near"), std::string::npos) << printed;
  // The format is checked before the transfer kind is started, so not even a start is recorded.
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace zandor
