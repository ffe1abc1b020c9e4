/*
 * Feeds item lists built by ItemStream to decode_item and checks both the decoded item and how far
 * the cursor moved. Descriptor bytes and argument words advance separately, so a wrong word count
 * would make the next item read the wrong arguments. Arrays are also walked element by element and
 * their offsets compared. Bad input is split into lists that give an error code and lists that end
 * the process.
 */
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <vector>

#include "io/statement/item_descriptor.h"
#include "qelvmdd/statement_builder.hpp"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using qelvmdd::Dim;
using qelvmdd::ItemStream;

struct Decoded {
  ConditionCode result;
  ItemInfo item;
  ArrayInfo array;
  std::ptrdiff_t desc_moved, args_moved;
};

// Decodes the first item alone and reports movement in descriptor bytes and argument words. For an
// item passed by value the address points into the stream's own argument block, so it is usable
// only while the stream lives.
Decoded decode_first(const ItemStream& stream) {
  Decoded d{};
  ItemCursor cursor{stream.desc(), stream.args()};
  d.result = decode_item(cursor, d.item, d.array);
  d.desc_moved = cursor.desc - stream.desc();
  d.args_moved = cursor.args - stream.args();
  return d;
}

TEST(ItemDecoder, ClassOneValuesSitInTheArgumentBlock) {
  ItemStream s;
  std::int64_t big = 0x0102030405060708LL;
  s.value(std::int32_t{-7}).value(big).value(std::complex<double>(1.5, -2.5));
  s.terminator(1);
  ItemCursor cursor{s.desc(), s.args()};
  ItemInfo item;
  ArrayInfo array;

  ASSERT_EQ(decode_item(cursor, item, array), kSuccess);
  EXPECT_EQ(item.type, item_type::kInteger4);
  EXPECT_EQ(item.length, 4);
  EXPECT_EQ(reinterpret_cast<const ArgWord*>(item.address), s.args());
  std::int32_t small;
  std::memcpy(&small, item.address, 4);
  EXPECT_EQ(small, -7);

  ASSERT_EQ(decode_item(cursor, item, array), kSuccess);
  EXPECT_EQ(item.type, item_type::kInteger8);
  EXPECT_EQ(reinterpret_cast<const ArgWord*>(item.address), s.args() + 1);
  std::int64_t read_back;
  // Copying avoids any demand on alignment, since on x86 the eight bytes sit in four-byte argument
  // words.
  std::memcpy(&read_back, item.address, 8);
  EXPECT_EQ(read_back, big);
  // An INTEGER(8) takes two words on x86 and one on x64.
  const std::ptrdiff_t words8 = sizeof(ArgWord) == 4 ? 2 : 1;
  EXPECT_EQ(cursor.args - s.args(), 1 + words8);

  ASSERT_EQ(decode_item(cursor, item, array), kSuccess);
  EXPECT_EQ(item.length, 16);
  EXPECT_EQ(item.element_size, 8) << "complex: the component size";
  // The 16-byte complex takes four words on x86 and two on x64, which brings the total to 7 or 4.
  EXPECT_EQ(cursor.args - s.args(), 1 + words8 + (sizeof(ArgWord) == 4 ? 4 : 2));
  EXPECT_EQ(value_words(16), sizeof(ArgWord) == 4 ? 4u : 2u);

  // The terminator stays in place.
  const std::int8_t* before = cursor.desc;
  // Because the cursor does not pass the terminator, decoding again at the end of a list gives the
  // same answer.
  ASSERT_EQ(decode_item(cursor, item, array), kSuccess);
  EXPECT_EQ(item.type, item_type::kEndOfList);
  EXPECT_EQ(cursor.desc, before);
}

TEST(ItemDecoder, AddressAndLengthClasses) {
  double x = 0;
  char text[12] = "hello world";
  std::int16_t buffer[40];
  struct Case {
    ItemStream stream;
    std::int32_t type, length, element_size;
    const void* address;
    std::ptrdiff_t words;
  };
  // The last field is the number of argument words used: one for a bare address, two for an
  // address with a length, three for the contiguous array. The buffers need no contents because
  // only addresses and sizes are compared. Forty two-byte elements give the length 80.
  std::vector<Case> cases;
  cases.push_back({ItemStream().ref(x), item_type::kReal8, 8, 8, &x, 1});
  // Spelled out by hand, type 48 with class 10 must decode exactly as the ref(x) case above.
  cases.push_back({ItemStream().raw(48, 10, {reinterpret_cast<qelvmdd_word>(&x)}), item_type::kReal8, 8, 8, &x, 1});
  cases.push_back({ItemStream().chars(text, 11), item_type::kCharacter, 11, 11, text, 2});
  cases.push_back({ItemStream().bytes(7, buffer, 80), item_type::kInteger2, 80, 2, buffer, 2});
  cases.push_back({ItemStream().contiguous(buffer, 40), item_type::kInteger2, 80, 2, buffer, 3});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Decoded d = decode_first(cases[i].stream);
    ASSERT_EQ(d.result, kSuccess) << i;
    EXPECT_EQ(d.item.type, cases[i].type) << i;
    EXPECT_EQ(d.item.length, cases[i].length) << i;
    EXPECT_EQ(d.item.element_size, cases[i].element_size) << i;
    EXPECT_EQ(d.item.address, cases[i].address) << i;
    EXPECT_EQ(d.args_moved, cases[i].words) << i;
    EXPECT_EQ(d.desc_moved, 2) << i;
  }
}

// Returns the byte offset of each visited element from base, in the order of the visit.
std::vector<std::ptrdiff_t> walk(const ItemStream& stream, const char* base) {
  Decoded d = decode_first(stream);
  EXPECT_EQ(d.result, kSuccess);
  std::vector<std::ptrdiff_t> offsets;
  for_each_element(d.item, d.array, [&](char* address, std::int32_t) {
    offsets.push_back(address - base);
    return kSuccess;
  });
  return offsets;
}

TEST(ItemDecoder, ArraysWalkInColumnMajorOrder) {
  std::int32_t grid[2][3] = {};  // Fortran A(3,2): first subscript fastest
  char* base = reinterpret_cast<char*>(grid);
  ItemStream two_d;
  // Each triple is lower bound, upper bound and stride in bytes. A(2,2) lies at 1 * 4 + 1 * 12 =
  // 16, the fifth offset expected.
  two_d.array(9, grid, {{1, 3, 4}, {1, 2, 12}});
  EXPECT_EQ(walk(two_d, base), (std::vector<std::ptrdiff_t>{0, 4, 8, 12, 16, 20}));
  Decoded d = decode_first(two_d);
  EXPECT_EQ(d.item.length, 24);
  EXPECT_EQ(d.array.rank, 2);
  // Two words come first, then three for each dimension, eight in all.
  EXPECT_EQ(d.args_moved, 2 + 2 * 3);

  // A negative stride walks from the base downwards: A(5:1:-1).
  std::int32_t row[5] = {};
  ItemStream reversed;
  // The base is the last element, at offset 16, and each step subtracts 4.
  reversed.array(9, &row[4], {{1, 5, -4}});
  EXPECT_EQ(walk(reversed, reinterpret_cast<char*>(row)), (std::vector<std::ptrdiff_t>{16, 12, 8, 4, 0}));

  // Bounds 1:0 make an empty array: nothing to transfer.
  ItemStream empty;
  empty.array(9, row, {{1, 0, 4}});
  EXPECT_TRUE(walk(empty, reinterpret_cast<char*>(row)).empty());
  EXPECT_EQ(decode_first(empty).item.length, 0);

  // Class 8: CHARACTER(LEN=4) array of three elements.
  char names[12];
  ItemStream chars;
  chars.char_array(names, 4, {{1, 3, 4}});
  Decoded c = decode_first(chars);
  EXPECT_EQ(c.item.element_size, 4);
  EXPECT_EQ(c.item.length, 12);
  EXPECT_EQ(walk(chars, names), (std::vector<std::ptrdiff_t>{0, 4, 8}));
}

TEST(ItemDecoder, BadTypesAndClassesAreRefused) {
  std::int32_t n = 0;
  // Type codes outside the range and unknown classes are returned as an error, so these need no
  // child process.
  EXPECT_EQ(decode_first(ItemStream().raw(64, 3, {0})).result, cond::kInvalidArgument);
  EXPECT_EQ(decode_first(ItemStream().raw(-1, 3, {0})).result, cond::kInvalidArgument);
  EXPECT_EQ(decode_first(ItemStream().raw(9, 11, {reinterpret_cast<qelvmdd_word>(&n)})).result,
            cond::kInvalidArgument);
  EXPECT_EQ(decode_first(ItemStream().raw(9, 0, {reinterpret_cast<qelvmdd_word>(&n)})).result,
            cond::kInvalidArgument);
  // An array whose length does not fit 32 bits.
  EXPECT_EQ(decode_first(ItemStream().array(48, &n, {{1, 100000, 8}, {1, 100000, 800000}})).result,
            cond::kInvalidArgument);
}

TEST(ItemDecoderDeathTest, InvalidCodeAndClassTwoAreConsistencyFailures) {
  std::int32_t n = 0;
  // The decoder ends the process here, so EXPECT_EXIT runs it apart from the test and checks
  // status 8 and the message.
  EXPECT_EXIT(decode_first(ItemStream().raw(3, 3, {0})), testing::ExitedWith(8),
              "internal consistency check failure, file for_desc_item");
  EXPECT_EXIT(decode_first(ItemStream().raw(9, 2, {reinterpret_cast<qelvmdd_word>(&n)})),
              testing::ExitedWith(8), "internal consistency check failure");
}

TEST(ItemDecoder, GroupItemsAndLookAhead) {
  std::int32_t n = 0;
  ItemStream s;
  // The two argument words of type 60 become the item's length, 24, and its element size, 8.
  s.raw(60, 0, {24, 8}).raw(61, 0, {});
  Decoded d = decode_first(s);
  EXPECT_EQ(d.item.length, 24);
  EXPECT_EQ(d.item.element_size, 8);
  EXPECT_EQ(d.args_moved, 2);

  std::int32_t terminator = -1;
  std::int32_t none[1];
  ItemStream follows;
  // The empty array transfers nothing, so the look-ahead must step over it and find n.
  follows.array(9, none, {{1, 0, 4}}).ref(n).terminator(2);
  EXPECT_TRUE(data_item_follows(ItemCursor{follows.desc(), follows.args()}, &terminator));
  ItemStream only_empty;
  only_empty.array(9, none, {{1, 0, 4}}).terminator(1);
  EXPECT_FALSE(data_item_follows(ItemCursor{only_empty.desc(), only_empty.args()}, &terminator));
  // When no data is left, the code of the terminator that was reached is handed back.
  EXPECT_EQ(terminator, 1);
}

}  // namespace
}  // namespace zandor
