// The foreign floating-format conversions, called as compiled code calls
// them, checked byte by byte: documented cases, an exact model over a large
// sample, round trips, in-place use and the floating-point environment.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "convert/foreign_conversion.h"
#include "qelvmdd/cvt_foreign.h"
#include "tests/convert/foreign_reference.h"

namespace {

using foreign_reference::Format;
using Entry = int32_t (*)(const void*, uint32_t, void*);
using EntryByAddress = int32_t (*)(const void*, const uint32_t*, void*);

// Checks foreign floating-point conversions through one table that ties a routine's two C entry
// points to its formats and its enumerator. Fixed byte strings test chosen values, and a seeded
// generator feeds the comparison with a separate reference model, the round trips and the
// in-place, by-address and environment checks. Tests either look up a pair of formats or loop over
// the table, so a conversion added to the library's list joins the loops by itself. The last test
// takes its expected values from a data file.
struct Routine {
  const char* name;
  Entry entry;
  EntryByAddress by_address;
  Format from, to;
  zandor::ForeignConversion conversion;
};

// Each list entry becomes one row: the name gives the text for messages and, by token pasting, the
// by-value function and its by-address twin with the trailing underscore.
const Routine kRoutines[] = {
#define ROUTINE(name, enumerator, source, target)                                            \
  {#name, cvt_##name, cvt_##name##_, Format::k##source, Format::k##target, \
   zandor::ForeignConversion::enumerator},
    ZANDOR_FOREIGN_CONVERSIONS(ROUTINE)
#undef ROUTINE
};

// A pair that is not in the table is a mistake in the test data, so it ends the whole run.
const Routine& routine(Format from, Format to) {
  for (const Routine& r : kRoutines) {
    if (r.from == from && r.to == to) return r;
  }
  std::abort();
}

std::string hex(const unsigned char* bytes, int n) {
  std::string text;
  char pair[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text;
}

std::vector<unsigned char> from_hex(const char* text) {
  std::vector<unsigned char> bytes;
  for (; text[0] != 0 && text[1] != 0; text += 2) {
    bytes.push_back(static_cast<unsigned char>(std::strtoul(std::string(text, 2).c_str(), nullptr, 16)));
  }
  return bytes;
}

struct Converted {
  int32_t status;
  std::string bytes;
};

// The buffer is prefilled with A5, so a result byte the routine fails to store shows up instead of
// passing as a zero. Its 16 bytes hold the widest target, KLX H.
Converted run(const Routine& r, uint32_t options, const unsigned char* input) {
  unsigned char out[16];
  std::memset(out, 0xA5, sizeof out);
  int32_t status = r.entry(input, options, out);
  return {status, hex(out, foreign_reference::size_of(r.to))};
}

// Documented cases: input and result as bytes in memory order.
struct Case {
  Format from, to;
  // As the rows show, 0 rounds to nearest with ties to even, 2 truncates, 4 rounds toward plus
  // infinity, 8 toward minus infinity, and 16 sends a tie away from zero. 32 puts the IEEE side in
  // big-endian order, and 64 turns a silent underflow from status 1 into 11.
  uint32_t options;
  const char* input;
  // In the rows, 1 is a good conversion, 6 an invalid source value, 7 and 10 a negative and a
  // positive infinity going to KLX or Cray, 9 overflow and 11 a reported underflow.
  int32_t status;
  const char* result;
};

// IEEE rows are little-endian unless option 32 is set, IBM and Cray rows start with the sign and
// exponent, and KLX rows are 16-bit words, low byte first. So 1.0 in IEEE single, 3F800000, is
// written 0000803F, while the first KLX F word 4080 is written 8040.
const Case kCases[] = {
    {Format::kIeeeSingle, Format::kKlxF, 0, "0000803F", 1, "80400000"},  // 1.0
    {Format::kKlxF, Format::kIeeeSingle, 0, "80400000", 1, "0000803F"},
    {Format::kIeeeDouble, Format::kIbmLong, 0, "000000000000F03F", 1, "4110000000000000"},
    {Format::kIeeeDouble, Format::kIbmLong, 0, "0000000000000080", 1, "8000000000000000"},  // -0.0
    {Format::kIeeeDouble, Format::kCray, 0, "000000000000F03F", 1, "4001800000000000"},
    {Format::kKlxF, Format::kIeeeSingle, 0, "00800000", 6, "FFFFBF7F"},  // reserved operand
    {Format::kIeeeSingle, Format::kKlxF, 0, "0000807F", 10, "00800000"},  // +infinity
    {Format::kIeeeSingle, Format::kKlxF, 0, "000080FF", 7, "00800000"},
    {Format::kIeeeSingle, Format::kKlxF, 0, "0000C07F", 6, "00800000"},    // NaN
    {Format::kIeeeSingle, Format::kKlxF, 0, "E6B1617F", 9, "00800000"},    // 3.0e38, overflow
    {Format::kIeeeSingle, Format::kKlxF, 2, "E6B1617F", 9, "FF7FFFFF"},    // truncated: largest
    {Format::kIeeeSingle, Format::kKlxF, 8, "E6B1617F", 9, "FF7FFFFF"},
    {Format::kIeeeSingle, Format::kKlxF, 4, "E6B161FF", 9, "FFFFFFFF"},
    {Format::kIeeeSingle, Format::kKlxF, 4, "E6B1617F", 9, "00800000"},
    {Format::kIeeeSingle, Format::kKlxF, 0, "00000080", 1, "00000000"},    // -0.0: KLX zero
    {Format::kIeeeSingle, Format::kKlxF, 0, "01000000", 1, "00000000"},    // underflow
    {Format::kIeeeSingle, Format::kKlxF, 64, "01000080", 11, "00000000"},
    {Format::kIeeeDouble, Format::kKlxG, 32, "3FF0000000000000", 1, "1040000000000000"},  // big-endian 1.0
    {Format::kIbmLong, Format::kIeeeDouble, 32, "4110000000000000", 1, "3FF0000000000000"},
    {Format::kIbmShort, Format::kIeeeSingle, 0, "7FFFFFFF", 9, "0000807F"},
    {Format::kIbmShort, Format::kIeeeSingle, 2, "7FFFFFFF", 9, "FFFF7F7F"},
    {Format::kIbmShort, Format::kIeeeSingle, 0, "FFFFFFFF", 9, "000080FF"},
    {Format::kIbmShort, Format::kIeeeSingle, 4, "FFFFFFFF", 9, "FFFF7FFF"},
    {Format::kIbmShort, Format::kIeeeSingle, 0, "C276A000", 1, "0040EDC2"},  // -118.625
    {Format::kIbmShort, Format::kIeeeSingle, 0, "80000000", 1, "00000080"},
    {Format::kIbmShort, Format::kIeeeSingle, 0, "41012345", 6, "FFFFBF7F"},  // unnormalised
    {Format::kIbmShort, Format::kIeeeSingle, 0, "00100000", 1, "00000000"},  // 16^-65 underflows
    {Format::kIbmShort, Format::kIeeeSingle, 64, "80100000", 11, "00000080"},
    {Format::kIbmShort, Format::kIeeeSingle, 4, "00100000", 1, "01000000"},  // rounds up to 2^-149
    {Format::kIeeeSingle, Format::kIbmShort, 0, "0000807F", 1, "7FFFFFFF"},
    {Format::kIeeeSingle, Format::kIbmShort, 0, "000080FF", 1, "FFFFFFFF"},
    {Format::kIeeeSingle, Format::kIbmShort, 0, "0000C0FF", 6, "FF000000"},
    {Format::kIeeeSingle, Format::kIbmShort, 0, "0040EDC2", 1, "C276A000"},
    {Format::kIeeeDouble, Format::kIbmLong, 0, "FFFFFFFFFFFFEF7F", 9, "7FFFFFFFFFFFFFFF"},
    {Format::kIeeeDouble, Format::kIbmLong, 0, "0100000000000080", 1, "8000000000000000"},
    {Format::kIeeeDouble, Format::kCray, 0, "000000000000F07F", 10, "6000000000000000"},
    {Format::kIeeeDouble, Format::kCray, 0, "000000000000F0FF", 7, "E000000000000000"},
    {Format::kIeeeDouble, Format::kCray, 0, "000000000000F87F", 6, "6000000000000000"},
    {Format::kIeeeDouble, Format::kCray, 0, "0100000000000000", 1, "3BCF800000000000"},  // 2^-1074
    {Format::kCray, Format::kIeeeDouble, 0, "5FFF800000000000", 9, "000000000000F07F"},
    {Format::kCray, Format::kIeeeDouble, 8, "5FFF800000000000", 9, "FFFFFFFFFFFFEF7F"},
    {Format::kCray, Format::kIeeeDouble, 0, "1FFF800000000000", 6, "FFFFFFFFFFFFF77F"},  // exponent too low
    {Format::kCray, Format::kIeeeDouble, 0, "4001400000000000", 6, "FFFFFFFFFFFFF77F"},  // leading bit 0
    {Format::kCray, Format::kIeeeDouble, 0, "8000000000000000", 1, "0000000000000080"},
    {Format::kCray, Format::kIeeeSingle, 0, "2000800000000000", 1, "00000000"},
    {Format::kCray, Format::kIeeeSingle, 64, "2000800000000000", 11, "00000000"},
    {Format::kKlxF, Format::kIeeeSingle, 0, "80000000", 1, "00002000"},  // 0.5 * 2^-127: subnormal
    {Format::kKlxF, Format::kIeeeSingle, 0, "00001234", 1, "00000000"},  // exponent 0: zero
    {Format::kKlxG, Format::kIeeeDouble, 0, "1040000000000000", 1, "000000000000F03F"},
    {Format::kKlxG, Format::kIeeeDouble, 0, "1000000000000000", 1, "0000000000000400"},  // 2^-1024
    {Format::kKlxD, Format::kIeeeDouble, 16, "8040000000000400", 1, "010000000000F03F"},
    {Format::kKlxD, Format::kIeeeDouble, 0, "8040000000000400", 1, "000000000000F03F"},  // a tie: to even
    {Format::kIeeeDouble, Format::kKlxD, 0, "000000000000F03F", 1, "8040000000000000"},
    {Format::kIeeeDouble, Format::kKlxD, 0, "000000000000F07F", 10, "0080000000000000"},
    {Format::kIeeeDouble, Format::kKlxH, 0, "000000000000F0BF", 1, "01C00000000000000000000000000000"},
    {Format::kKlxH, Format::kIeeeDouble, 0, "01400000000000000000000000000000", 1, "000000000000F03F"},
    {Format::kKlxH, Format::kIeeeDouble, 0, "FF7F0000000000000000000000000000", 9, "000000000000F07F"},
    {Format::kKlxH, Format::kIeeeDouble, 0, "00800000000000000000000000000000", 6, "FFFFFFFFFFFFF77F"},
};

TEST(ForeignFormats, DocumentedCases) {
  for (const Case& c : kCases) {
    const Routine& r = routine(c.from, c.to);
    std::vector<unsigned char> input = from_hex(c.input);
    Converted got = run(r, c.options, input.data());
    EXPECT_EQ(got.status, c.status) << r.name << " options " << c.options << " of " << c.input;
    EXPECT_EQ(got.bytes, c.result) << r.name << " options " << c.options << " of " << c.input;
  }
}

TEST(ForeignFormats, InvalidOptionsStoreNothing) {
  // The low five bits each pick a rounding mode and at most one may be set: 3, 6, 0x18 and 0x11
  // set two, 0x7F sets all five. 0x80, 0x100 and 0x80000000 lie above the highest option bit, 64.
  const uint32_t kInvalid[] = {3, 6, 0x18, 0x11, 0x80, 0x100, 0x80000000u, 0x7F};
  unsigned char input[16] = {0x00, 0x00, 0x80, 0x3F, 0, 0, 0xF0, 0x3F, 0x41, 0x10};
  for (const Routine& r : kRoutines) {
    for (uint32_t options : kInvalid) {
      unsigned char out[16];
      std::memset(out, 0x5A, sizeof out);
      EXPECT_EQ(r.entry(input, options, out), 3) << r.name << " " << options;
      EXPECT_EQ(r.by_address(input, &options, out), 3) << r.name << " " << options;
      for (unsigned char b : out) ASSERT_EQ(b, 0x5A) << r.name << " stored under options " << options;
      std::memset(out, 0x5A, sizeof out);
      EXPECT_EQ(zandor::convert_foreign_values(r.conversion, options, input, out, 1), 3);
      for (unsigned char b : out) ASSERT_EQ(b, 0x5A);
    }
  }
}

// Inputs for a source format: random patterns, exponents at and around every
// format's range limits, and fractions whose low bits are ties, near-ties or
// all ones at every position.
class InputMaker {
 public:
  explicit InputMaker(uint64_t seed) : random_(seed) {}

  // Draws exponent field, fraction and sign apart and joins them. Three draws in ten take a random
  // exponent field, one takes an end of the field, and six aim near a range limit, which uniform
  // patterns would rarely hit.
  std::vector<unsigned char> make(Format f) {
    using namespace foreign_reference;
    Layout l = layout_of(f);
    int n = size_of(f);
    uint64_t max_field = (1ull << l.exponent_bits) - 1;
    uint64_t choice = random_() % 10;
    uint64_t e;
    if (choice < 3) {
      e = random_() & max_field;
    } else if (choice == 3) {
      const uint64_t edges[] = {0, 1, max_field, max_field - 1};
      e = edges[random_() % 4];
    } else {
      // Binary exponents where some format starts or stops holding values, counted for 0.1f * 2^x,
      // so 1.0 has x = 1 in the IBM and Cray branches below. The second draw moves x by up to 3
      // either way.
      static const int kLimits[] = {-1074, -1073, -1022, -1021, 1023, 1024, -149, -148, -126, -125, 127, 128,
                                    -128, -127, -1024, -1023, 252, 253, -260, -256, -8192, 8191, 0, 1, -16383};
      int x = kLimits[random_() % (sizeof kLimits / sizeof kLimits[0])] + static_cast<int>(random_() % 7) - 3;
      int64_t fe;
      // The IBM exponent counts powers of 16 with 64 added, so x is divided by 4, rounding up: x =
      // 1 gives 1 + 64 = 65, the 0x41 of 1.0, and x = -3 gives 0 + 64 = 64.
      if (f == Format::kIbmShort || f == Format::kIbmLong) fe = (x >= 0 ? (x + 3) / 4 : -((-x) / 4)) + 64;
      else if (f == Format::kCray) fe = x + 16384;
      else fe = x + l.bias;
      // Limits of wider formats fall outside a narrow field and are clamped to its ends. The
      // negative test comes first because the cast would turn a negative number into a huge one.
      e = fe < 0 ? 0 : static_cast<uint64_t>(fe) > max_field ? max_field : static_cast<uint64_t>(fe);
    }
    U128 fraction = low_bits({random_(), random_()}, l.fraction_bits);
    // Six draws in ten replace the low k bits with a pattern that is hard to round, since random
    // bits seldom form a tie. For k = 3 the tail is 100, 011, 101, 111 or 000.
    if (random_() % 10 < 6) {
      int k = 1 + static_cast<int>(random_() % static_cast<uint64_t>(l.fraction_bits));
      U128 top = shift_left(shift_right(fraction, k), k);
      U128 half = power_of_two(k - 1), tail;
      switch (random_() % 5) {
        case 0: tail = half; break;
        case 1: tail = subtract(half, from64(1)); break;
        case 2: tail = add_one(half); break;
        case 3: tail = all_ones(k); break;
        default: tail = {}; break;
      }
      // Needed for k = 1: half is 1, one more is 2, and without the cut that bit would spill into
      // the part kept in top.
      tail = low_bits(tail, k);
      fraction = {top.high | tail.high, top.low | tail.low};
    }
    // Cray stores its leading fraction bit, bit 47, and a nonzero fraction without it is invalid.
    // One draw in ten leaves the bit to chance, so the invalid path is tested too.
    if (f == Format::kCray && random_() % 10 != 0) fraction = {fraction.high, fraction.low | (1ull << 47)};
    U128 v = shift_left(from64(e), l.fraction_bits);
    v = {v.high | fraction.high, v.low | fraction.low};
    v = with_sign(f, (random_() & 1) != 0, v);
    std::vector<unsigned char> bytes(static_cast<size_t>(n));
    put(f, v, false, bytes.data());
    return bytes;
  }

 private:
  std::mt19937_64 random_;
};

TEST(ForeignFormats, AgreeWithTheExactModel) {
  const uint32_t kOptions[] = {0, 1, 2, 4, 8, 16, 64 | 2, 64 | 4, 32, 32 | 8 | 64};
  InputMaker maker(20261224);
  for (const Routine& r : kRoutines) {
    int failures = 0;
    // Each input runs under ten options, up to 100000 conversions a routine. Five failing inputs
    // end the routine early, so one broken rule does not flood the log.
    for (int i = 0; i < 10000 && failures < 5; ++i) {
      std::vector<unsigned char> input = maker.make(r.from);
      for (uint32_t options : kOptions) {
        foreign_reference::Result want = foreign_reference::convert(r.from, r.to, options, input.data());
        unsigned char got[16];
        int32_t status = r.entry(input.data(), options, got);
        int size = foreign_reference::size_of(r.to);
        if (status != want.status || std::memcmp(got, want.bytes, static_cast<size_t>(size)) != 0) {
          ++failures;
          ADD_FAILURE() << r.name << " options " << options << " of " << hex(input.data(), static_cast<int>(input.size()))
                        << ": got " << status << " " << hex(got, size) << ", want " << want.status << " "
                        << hex(want.bytes, size);
          break;
        }
      }
    }
  }
}

// IEEE -> foreign -> IEEE is the identity wherever the foreign format holds
// the value exactly.
TEST(ForeignFormats, RoundTripsWhereTheForeignFormatHoldsTheValue) {
  struct Trip {
    Format ieee, foreign;
    int min_exponent, max_exponent;  // binary exponents (0.1f * 2^x) the foreign format holds
  };
  // Only range matters here, because each listed format has room for all the fraction bits. IBM
  // long is the tight one: its 56 bits may start with three zero bits, which leaves the 53 a
  // double needs. The bounds -2000 and 2000 are wider than any IEEE value.
  const Trip kTrips[] = {
      {Format::kIeeeSingle, Format::kKlxF, -127, 127},    {Format::kIeeeDouble, Format::kKlxD, -127, 127},
      {Format::kIeeeDouble, Format::kKlxG, -1023, 1023},  {Format::kIeeeDouble, Format::kKlxH, -2000, 2000},
      {Format::kIeeeSingle, Format::kCray, -2000, 2000},  {Format::kIeeeDouble, Format::kIbmLong, -256, 252},
  };
  InputMaker maker(7);
  for (const Trip& t : kTrips) {
    const Routine& there = routine(t.ieee, t.foreign);
    const Routine& back = routine(t.foreign, t.ieee);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
      std::vector<unsigned char> input = maker.make(t.ieee);
      foreign_reference::Exact x = foreign_reference::decode(t.ieee, input.data(), false);
      if (x.kind != foreign_reference::Kind::kFinite) continue;
      // The value is m * 2^e, so m = 1 and e = 0 give exponent 1 for 1.0. Counting from the top
      // set bit measures subnormals by their true size.
      int exponent = foreign_reference::bit_length(x.m) + x.e;
      if (exponent < t.min_exponent || exponent > t.max_exponent) continue;
      // An exact value needs no rounding, so these four modes must all bring back the same bytes.
      for (uint32_t options : {0u, 2u, 4u, 8u}) {
        unsigned char foreign[16], result[16];
        ASSERT_EQ(there.entry(input.data(), options, foreign), 1) << there.name;
        ASSERT_EQ(back.entry(foreign, options, result), 1) << back.name;
        ASSERT_EQ(std::memcmp(result, input.data(), input.size()), 0)
            << there.name << " and back, options " << options << ": " << hex(input.data(), static_cast<int>(input.size()));
      }
      ++checked;
    }
    // Guards the filters above: if they skipped nearly everything, the test would pass without
    // testing.
    EXPECT_GT(checked, 1000) << there.name;
  }
}

// The same buffer as input and result gives the result of distinct buffers,
// one value at a time and for a whole array.
TEST(ForeignFormats, ConvertInPlace) {
  InputMaker maker(99);
  for (const Routine& r : kRoutines) {
    size_t in_size = zandor::foreign_input_size(r.conversion), out_size = zandor::foreign_result_size(r.conversion);
    ASSERT_EQ(in_size, static_cast<size_t>(foreign_reference::size_of(r.from)));
    ASSERT_EQ(out_size, static_cast<size_t>(foreign_reference::size_of(r.to)));
    constexpr size_t kCount = 41;
    std::vector<unsigned char> inputs, separate(kCount * out_size);
    for (size_t i = 0; i < kCount; ++i) {
      std::vector<unsigned char> one = maker.make(r.from);
      inputs.insert(inputs.end(), one.begin(), one.end());
    }
    // Expected status of the array call: the first one that is not 1, or 1 when all values
    // convert.
    int32_t first = 1;
    for (size_t i = 0; i < kCount; ++i) {
      unsigned char cell[16];
      std::memcpy(cell, &inputs[i * in_size], in_size);
      int32_t status = r.entry(cell, 0, cell);
      int32_t expected = r.entry(&inputs[i * in_size], 0, &separate[i * out_size]);
      ASSERT_EQ(status, expected) << r.name;
      ASSERT_EQ(hex(cell, static_cast<int>(out_size)), hex(&separate[i * out_size], static_cast<int>(out_size)))
          << r.name;
      if (first == 1) first = status;
    }
    // Inputs lie packed at the front of a buffer sized for the wider side. From IEEE double to KLX
    // H, 41 values take 328 bytes and their results 656, so a plain front-to-back loop would
    // overwrite values not read yet.
    std::vector<unsigned char> buffer(kCount * (in_size > out_size ? in_size : out_size));
    std::memcpy(buffer.data(), inputs.data(), inputs.size());
    EXPECT_EQ(zandor::convert_foreign_values(r.conversion, 0, buffer.data(), buffer.data(), kCount), first);
    EXPECT_EQ(hex(buffer.data(), static_cast<int>(separate.size())), hex(separate.data(), static_cast<int>(separate.size())))
        << r.name;
  }
}

TEST(ForeignFormats, OptionsByAddressMatchByValue) {
  InputMaker maker(5);
  for (const Routine& r : kRoutines) {
    for (uint32_t options : {0u, 2u, 16u, 32u | 4u, 64u | 8u}) {
      std::vector<unsigned char> input = maker.make(r.from);
      unsigned char a[16] = {}, b[16] = {};
      EXPECT_EQ(r.entry(input.data(), options, a), r.by_address(input.data(), &options, b)) << r.name;
      EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << r.name;
    }
  }
}

// Puts the x87 control word in the upper half and MXCSR in the lower. MXCSR holds sticky exception
// flags besides the masks and rounding mode, so an SSE exception raised in between shows as well.
unsigned control_words() {
  uint16_t x87 = 0;
  uint32_t sse = 0;
  __asm__ volatile("fnstcw %0" : "=m"(x87));
  __asm__ volatile("stmxcsr %0" : "=m"(sse));
  return (static_cast<unsigned>(x87) << 16) ^ sse;
}

// No conversion raises a floating-point exception or changes the control
// words: every exception is unmasked while they run, so any floating-point
// operation on a NaN, an infinity or a tiny value would trap.
TEST(ForeignFormats, FloatingPointEnvironmentUntouched) {
  InputMaker maker(3);
  // Indexed by the source format's enumerator, which must stay below 9. The lists are filled
  // before the traps go on, so the generator never runs under them, and routines with the same
  // source share 500 inputs.
  std::vector<std::vector<unsigned char>> inputs[9];
  for (const Routine& r : kRoutines) {
    auto& list = inputs[static_cast<int>(r.from)];
    while (list.size() < 500) list.push_back(maker.make(r.from));
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  // A mode other than the default, so that a conversion which sets nearest and leaves it shows as
  // a change.
  std::fesetround(FE_UPWARD);
  // Inexact stays masked: a rounded operation would not trap, but it would still leave the flag
  // that fetestexcept reads below.
  feenableexcept(FE_ALL_EXCEPT & ~FE_INEXACT);
  unsigned before = control_words();
  for (const Routine& r : kRoutines) {
    for (const auto& input : inputs[static_cast<int>(r.from)]) {
      for (uint32_t options : {0u, 1u, 2u, 4u, 8u, 16u}) {
        unsigned char out[16];
        r.entry(input.data(), options, out);
      }
    }
  }
  // Both readings are taken before the environment is put back, and the expectations wait until
  // after, so the test framework runs with traps off.
  unsigned after = control_words();
  int raised = std::fetestexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(before, after);
  EXPECT_EQ(raised, 0);
}

// Published IBM short cases (tests/data/ibm-hfp): to single directly, and to
// double through the long format (the short value with zero digits after it).
// Unnormalised inputs are invalid here (the source normalises them).
TEST(ForeignFormats, IbmCorpusSample) {
  std::FILE* file = std::fopen(ZANDOR_TEST_DATA "/ibm-hfp/sample.csv", "r");
  ASSERT_NE(file, nullptr);
  char line[256];
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);  // header
  int checked = 0, invalid = 0;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    char* rest = nullptr;
    // A row holds the IBM bits as a decimal number, then the expected single and double. The
    // parser leaves rest at the separator, and the + 1 steps over it.
    uint32_t ibm = static_cast<uint32_t>(std::strtoul(line, &rest, 10));
    float want_single = std::strtof(rest + 1, &rest);
    double want_double = std::strtod(rest + 1, &rest);
    // Most significant byte first, as IBM stores it. The zero bytes make a long of equal value,
    // since both formats share the sign and exponent byte: C276A000 becomes C276A00000000000.
    unsigned char bytes[8] = {static_cast<unsigned char>(ibm >> 24), static_cast<unsigned char>(ibm >> 16),
                              static_cast<unsigned char>(ibm >> 8), static_cast<unsigned char>(ibm), 0, 0, 0, 0};
    uint32_t single = 0, single_want = 0;
    uint64_t dbl = 0, dbl_want = 0;
    std::memcpy(&single_want, &want_single, 4);
    std::memcpy(&dbl_want, &want_double, 8);
    int32_t status_single = cvt_ibm_short_to_ieee_single(bytes, 0, &single);
    int32_t status_double = cvt_ibm_long_to_ieee_double(bytes, 0, &dbl);
    // Unnormalised means a nonzero fraction whose first hex digit is 0, as in 41012345 with
    // fraction 012345. An all-zero fraction is a real zero and goes on to the normal checks.
    if ((ibm & 0xFFFFFF) != 0 && (ibm & 0xF00000) == 0) {
      EXPECT_EQ(status_single, 6);
      EXPECT_EQ(single, 0x7FBFFFFFu);
      EXPECT_EQ(status_double, 6);
      ++invalid;
      continue;
    }
    EXPECT_EQ(single, single_want) << "IBM " << std::hex << ibm;
    EXPECT_EQ(dbl, dbl_want) << "IBM " << std::hex << ibm;
    // Dropping the sign bit finds an infinity of either sign; where one is expected, the IBM value
    // was too large for a single and status 9 is due.
    bool overflow = (single_want & 0x7FFFFFFF) == 0x7F800000;
    EXPECT_EQ(status_single, overflow ? 9 : 1) << "IBM " << std::hex << ibm;
    // Double reaches past both ends of the IBM range, so a normalised row converts with status 1.
    EXPECT_EQ(status_double, 1);
    ++checked;
  }
  std::fclose(file);
  // An empty or cut-off sample would otherwise pass unnoticed.
  EXPECT_GT(checked, 1000);
  EXPECT_GT(invalid, 0);
}

}  // namespace
