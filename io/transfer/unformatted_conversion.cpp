#include "io/transfer/unformatted_conversion.h"

#include <cstring>

#include "io/statement/item_descriptor.h"
#include "io/units/conversion_choice.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

using FC = ForeignConversion;

// Floating format of an item type: the column of the tables below.
enum Format : std::int8_t { kKlxF, kKlxD, kKlxG, kKlxH, kIeeeSingle, kIeeeDouble, kFormats, kNoFormat = -1 };

constexpr Format format_of(std::int32_t type) {
  switch (type) {
    case item_type::kRealKlxF:
    case item_type::kComplexKlxF: return kKlxF;
    case item_type::kComplexKlxD:
    case item_type::kRealKlxD: return kKlxD;
    case item_type::kComplexKlxG:
    case item_type::kRealKlxG: return kKlxG;
    case item_type::kReal4:
    case item_type::kComplex4:
    case item_type::kComplex4Alternate: return kIeeeSingle;
    case item_type::kComplex8:
    case item_type::kComplex8Alternate:
    case item_type::kReal8: return kIeeeDouble;
    default: return kNoFormat;
  }
}

// One cell: a routine, or none (the value's bytes are kept).
struct Cell {
  bool present;
  FC routine;
};
constexpr Cell N = {false, FC{}};
constexpr Cell R(FC routine) { return {true, routine}; }

constexpr int kCodes = 7;

// Memory to file, by conversion code (rows) and item format (columns KLX F,
// KLX D, KLX G, KLX H, IEEE single, IEEE double).  Code 0 with conversion on
// is BIG_ENDIAN: KLX items become IEEE, then every real is reversed.  FDX
// (5) reads as its letters: KLX F for 4-byte reals and KLX D for 8-byte
// ones, like KLXD; FGX (6) is KLX F and KLX G, like KLXG.  Both are
// little-endian; 16-byte reals have no column and stay unchanged.
constexpr Cell kWriteRoutines[kCodes][kFormats] = {
    /* 0 BIG_ENDIAN */ {R(FC::kKlxFToIeeeSingle), R(FC::kKlxDToIeeeDouble), R(FC::kKlxGToIeeeDouble), N, N, N},
    /* 1 KLXG */ {N, N, N, N, R(FC::kIeeeSingleToKlxF), R(FC::kIeeeDoubleToKlxG)},
    /* 2 KLXD */ {N, N, N, N, R(FC::kIeeeSingleToKlxF), R(FC::kIeeeDoubleToKlxD)},
    /* 3 IBM */ {N, N, N, N, R(FC::kIeeeSingleToIbmShort), R(FC::kIeeeDoubleToIbmLong)},
    /* 4 CRAY */ {N, N, N, N, N, R(FC::kIeeeDoubleToCray)},
    /* 5 FDX */ {N, N, N, N, R(FC::kIeeeSingleToKlxF), R(FC::kIeeeDoubleToKlxD)},
    /* 6 FGX */ {N, N, N, N, R(FC::kIeeeSingleToKlxF), R(FC::kIeeeDoubleToKlxG)},
};

// File to memory: the inverse of each cell above.
constexpr Cell kReadRoutines[kCodes][kFormats] = {
    /* 0 BIG_ENDIAN */ {R(FC::kIeeeSingleToKlxF), R(FC::kIeeeDoubleToKlxD), R(FC::kIeeeDoubleToKlxG), N, N, N},
    /* 1 KLXG */ {N, N, N, N, R(FC::kKlxFToIeeeSingle), R(FC::kKlxGToIeeeDouble)},
    /* 2 KLXD */ {N, N, N, N, R(FC::kKlxFToIeeeSingle), R(FC::kKlxDToIeeeDouble)},
    /* 3 IBM */ {N, N, N, N, R(FC::kIbmShortToIeeeSingle), R(FC::kIbmLongToIeeeDouble)},
    /* 4 CRAY */ {N, N, N, N, N, R(FC::kCrayToIeeeDouble)},
    /* 5 FDX */ {N, N, N, N, R(FC::kKlxFToIeeeSingle), R(FC::kKlxDToIeeeDouble)},
    /* 6 FGX */ {N, N, N, N, R(FC::kKlxFToIeeeSingle), R(FC::kKlxGToIeeeDouble)},
};

template <class Word, Word (*swap)(Word)>
void reverse_words(char* values, std::size_t count) {
  // Whole words through memcpy: the compiler turns the loop into vector
  // shuffles.
  for (std::size_t i = 0; i < count; ++i) {
    Word word;
    std::memcpy(&word, values + i * sizeof(Word), sizeof(Word));
    word = swap(word);
    std::memcpy(values + i * sizeof(Word), &word, sizeof(Word));
  }
}

std::uint16_t swap16(std::uint16_t v) { return __builtin_bswap16(v); }
std::uint32_t swap32(std::uint32_t v) { return __builtin_bswap32(v); }
std::uint64_t swap64(std::uint64_t v) { return __builtin_bswap64(v); }

}  // namespace

void reverse_values(char* values, std::size_t size, std::size_t count) {
  switch (size) {
    case 2: reverse_words<std::uint16_t, swap16>(values, count); break;
    case 4: reverse_words<std::uint32_t, swap32>(values, count); break;
    case 8: reverse_words<std::uint64_t, swap64>(values, count); break;
    default: break;
  }
}

ValueConversion value_conversion(const LUB& lub, std::int32_t type, Direction direction) {
  ValueConversion result;
  if (!(lub.attr2 & attr2::kConversion) || type < 0 || type > item_type::kHighest) return result;
  const bool swapped = (lub.attr2 & attr2::kBigEndian) != 0;
  if (type >= item_type::kInteger1 && type <= item_type::kLogical8) {
    result.size = static_cast<std::uint8_t>(kItemTypeSizes[type]);
    result.reverse = swapped && result.size > 1;
    return result;
  }
  const Format format = format_of(type);
  if (format == kNoFormat || lub.conversion >= kCodes) return result;
  const std::int32_t size = kItemTypeSizes[type];
  result.size = static_cast<std::uint8_t>(item_type::is_complex(type) ? size / 2 : size);
  const Cell& cell = (direction == Direction::kWrite ? kWriteRoutines : kReadRoutines)[lub.conversion][format];
  result.convert = cell.present;
  result.routine = cell.routine;
  result.reverse = swapped && lub.conversion == conversion::kNative;
  return result;
}

std::int32_t convert_values(const ValueConversion& conversion, Direction direction, char* values, std::size_t count) {
  std::int32_t status = 1;
  if (direction == Direction::kRead && conversion.reverse) reverse_values(values, conversion.size, count);
  if (conversion.convert) status = convert_foreign_values(conversion.routine, 0, values, values, count);
  if (direction == Direction::kWrite && conversion.reverse) reverse_values(values, conversion.size, count);
  return status;
}

}  // namespace zandor
