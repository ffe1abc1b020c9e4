// The sixteen conversions between IEEE and the foreign floating formats, over
// arrays of values: the exported cvt_ routines convert one value, and
// unformatted transfer converts a whole item in its record buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zandor {

// One row per conversion: exported name, enumerator, source and target format.
#define ZANDOR_FOREIGN_CONVERSIONS(X)                                 \
  X(ieee_single_to_klx_f, kIeeeSingleToKlxF, IeeeSingle, KlxF)        \
  X(ieee_double_to_klx_d, kIeeeDoubleToKlxD, IeeeDouble, KlxD)        \
  X(ieee_double_to_klx_g, kIeeeDoubleToKlxG, IeeeDouble, KlxG)        \
  X(ieee_double_to_klx_h, kIeeeDoubleToKlxH, IeeeDouble, KlxH)        \
  X(ieee_single_to_ibm_short, kIeeeSingleToIbmShort, IeeeSingle, IbmShort) \
  X(ieee_double_to_ibm_long, kIeeeDoubleToIbmLong, IeeeDouble, IbmLong) \
  X(ieee_single_to_cray, kIeeeSingleToCray, IeeeSingle, Cray)         \
  X(ieee_double_to_cray, kIeeeDoubleToCray, IeeeDouble, Cray)         \
  X(klx_f_to_ieee_single, kKlxFToIeeeSingle, KlxF, IeeeSingle)        \
  X(klx_d_to_ieee_double, kKlxDToIeeeDouble, KlxD, IeeeDouble)        \
  X(klx_g_to_ieee_double, kKlxGToIeeeDouble, KlxG, IeeeDouble)        \
  X(klx_h_to_ieee_double, kKlxHToIeeeDouble, KlxH, IeeeDouble)        \
  X(ibm_short_to_ieee_single, kIbmShortToIeeeSingle, IbmShort, IeeeSingle) \
  X(ibm_long_to_ieee_double, kIbmLongToIeeeDouble, IbmLong, IeeeDouble) \
  X(cray_to_ieee_single, kCrayToIeeeSingle, Cray, IeeeSingle)         \
  X(cray_to_ieee_double, kCrayToIeeeDouble, Cray, IeeeDouble)

enum class ForeignConversion : std::uint8_t {
#define ZANDOR_FOREIGN_ENUMERATOR(name, enumerator, source, target) enumerator,
  ZANDOR_FOREIGN_CONVERSIONS(ZANDOR_FOREIGN_ENUMERATOR)
#undef ZANDOR_FOREIGN_ENUMERATOR
};

// Bytes of one input value and of one result.
std::size_t foreign_input_size(ForeignConversion conversion);
std::size_t foreign_result_size(ForeignConversion conversion);

// Converts 'count' values from 'input' to 'result' under the options word of
// the cvt_ routines.  Every value is read before its result is stored, and the
// values are taken in the order that makes input == result safe (first to
// last when a result is no larger than an input, last to first otherwise), so
// a buffer converts in place.  Returns 1 when every value converted with
// status 1, otherwise the first other status; every result is stored except
// for invalid options (3), when nothing is.
std::int32_t convert_foreign_values(ForeignConversion conversion, std::uint32_t options, const void* input,
                                    void* result, std::size_t count);

}  // namespace zandor
