// The conversions of ZANDOR_FOREIGN_CONVERSIONS, one template instance each:
// the source format reads a ForeignValue, the target format rounds and
// stores it.
#include "convert/foreign_conversion.h"

#include "convert/cray_format.h"
#include "convert/foreign_value.h"
#include "convert/ibm_format.h"
#include "convert/ieee_format.h"
#include "convert/klx_format.h"
#include "qelvmdd/cvt_foreign.h"

namespace zandor {
namespace {

// A source with an intermediate precision (KLX H) is rounded to it first.
template <typename Source>
ForeignValue narrow(const ForeignValue& value, Rounding mode) {
  if constexpr (requires { Source::kIntermediatePrecision; }) {
    // Only finite values have a significand to round, and finite_value below would relabel a zero,
    // infinity or NaN as finite.
    if (value.kind != ForeignClass::kFinite) return value;
    constexpr int kBits = Source::kIntermediatePrecision;
    std::uint64_t kept = round_significand(value.significand, 64 - kBits, mode, value.negative);
    std::int32_t exponent = value.exponent;
    // Rounding up an all-ones significand gives exactly 2^kBits, one bit too long. Halving it
    // drops only a zero bit and the raised exponent keeps the value, so the leading bit is again
    // where finite_value expects it.
    if ((kept >> kBits) != 0) {
      kept >>= 1;
      ++exponent;
    }
    return finite_value(value.negative, exponent, kept, kBits);
  } else {
    (void)mode;
    return value;
  }
}

// The loop for one rounding mode, a constant that the inlined rounding folds.
template <typename Source, typename Target, Rounding kMode>
std::int32_t convert_each(ForeignOptions options, const unsigned char* from, unsigned char* to, std::size_t count) {
  // Target::store takes the mode from the options, so the constant has to be put there too.
  // convert_values chose this instance by the same mode, so the value itself does not change.
  options.rounding = kMode;
  // Holds the first status other than converted in processing order; the loop still runs to the
  // end. When results grow, that is the status of the failing value with the highest index.
  std::int32_t first = QELVMDD_CVT_FOREIGN_CONVERTED;
  for (std::size_t i = 0; i < count; ++i) {
    // Growing results go last to first, so that in place no store reaches an
    // input not yet read.
    std::size_t index = Target::kSize > Source::kSize ? count - 1 - i : i;
    // With 4-byte inputs, 8-byte results and a count of 3, index 2 writes bytes 16 to 23, index 1
    // reads 4 to 7 and writes 8 to 15, and index 0 overwrites only input that is already loaded.
    ForeignValue value = narrow<Source>(Source::load(from + index * Source::kSize, options), kMode);
    std::int32_t status = Target::store(value, options, to + index * Target::kSize);
    if (first == QELVMDD_CVT_FOREIGN_CONVERTED) first = status;
  }
  return first;
}

// Parses the options once for the whole array, before any value is touched, then turns the
// run-time rounding mode into a template argument so that the loop does not test it per value.
template <typename Source, typename Target>
std::int32_t convert_values(std::uint32_t option_word, const void* input, void* result, std::size_t count) {
  ForeignOptions options;
  if (!parse_foreign_options(option_word, Target::kDefaultRounding, &options)) {
    return QELVMDD_CVT_FOREIGN_INVALID_OPTIONS;
  }
  const unsigned char* from = static_cast<const unsigned char*>(input);
  unsigned char* to = static_cast<unsigned char*>(result);
  switch (options.rounding) {
    case Rounding::kNearestEven: return convert_each<Source, Target, Rounding::kNearestEven>(options, from, to, count);
    case Rounding::kTruncate: return convert_each<Source, Target, Rounding::kTruncate>(options, from, to, count);
    case Rounding::kTowardPlus: return convert_each<Source, Target, Rounding::kTowardPlus>(options, from, to, count);
    case Rounding::kTowardMinus: return convert_each<Source, Target, Rounding::kTowardMinus>(options, from, to, count);
    case Rounding::kHalfAway: break;
  }
  return convert_each<Source, Target, Rounding::kHalfAway>(options, from, to, count);
}

using ConvertValues = std::int32_t (*)(std::uint32_t, const void*, void*, std::size_t);

struct ConversionEntry {
  ConvertValues convert;
  std::uint8_t input_size;
  std::uint8_t result_size;
};

// Rows and enumerators expand from the same macro list, so an enumerator's value is the index of
// its row, whatever the order of the list.
constexpr ConversionEntry kConversions[] = {
#define ZANDOR_FOREIGN_ENTRY(name, enumerator, source, target) \
  {&convert_values<source, target>, source::kSize, target::kSize},
    ZANDOR_FOREIGN_CONVERSIONS(ZANDOR_FOREIGN_ENTRY)
#undef ZANDOR_FOREIGN_ENTRY
};

}  // namespace

// The enumerator indexes the table directly, so it must be one that the macro list defines.
std::size_t foreign_input_size(ForeignConversion conversion) {
  return kConversions[static_cast<int>(conversion)].input_size;
}

std::size_t foreign_result_size(ForeignConversion conversion) {
  return kConversions[static_cast<int>(conversion)].result_size;
}

std::int32_t convert_foreign_values(ForeignConversion conversion, std::uint32_t options, const void* input,
                                    void* result, std::size_t count) {
  return kConversions[static_cast<int>(conversion)].convert(options, input, result, count);
}

}  // namespace zandor

// Each row yields two entry points that convert a single value and call their template instance
// directly, without the table. The one with the trailing underscore takes the options by
// reference, as Fortran callers commonly pass arguments.
#define ZANDOR_FOREIGN_EXPORT(name, enumerator, source, target)                                         \
  int32_t cvt_##name(const void* input, uint32_t options, void* result) {                              \
    return zandor::convert_values<zandor::source, zandor::target>(options, input, result, 1);          \
  }                                                                                                    \
  int32_t cvt_##name##_(const void* input, const uint32_t* options, void* result) {                    \
    return cvt_##name(input, *options, result);                                                        \
  }
ZANDOR_FOREIGN_CONVERSIONS(ZANDOR_FOREIGN_EXPORT)
#undef ZANDOR_FOREIGN_EXPORT
