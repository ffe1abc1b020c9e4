/*
 * Moves the defaults a program was compiled with from a statement's flag words into the unit's
 * attribute words. A default passed through set_bits is cleared when its flag is absent, so a
 * reused unit does not keep the earlier value.
 */
#include "io/units/control_flags.h"

#include "io/units/lub.h"

namespace zandor {

void copy_unit_defaults(LUB& lub, std::uint32_t flags, std::uint32_t extension, bool conversion) {
  using namespace control_flag;
  set_bits(lub.attr1, attr1::kUnitDefault7, flags & kUnitDefault7);
  set_bits(lub.attr2, attr2::kStandardSemantics, flags & kStandard);
  set_bits(lub.attr2, attr2::kCompatibility | attr2::kAlternativeOpenMessages, flags & kCompatibility);
  set_bits(lub.attr3, attr3::kCompatibility, flags & kCompatibility);
  set_bits(lub.attr2, attr2::kUnitDefault26, flags & kUnitDefault26);
  set_bits(lub.attr3, attr3::kAskForFileName, flags & kAskForName);
  set_bits(lub.attr3, attr3::kUnitDefault29 | attr3::kUnitDefault29Binary, flags & kUnitDefault29);
  set_bits(lub.attr2, attr2::kBigEndian, flags & kConversionGiven);
  std::uint32_t code = (flags >> 8) & 0xFF;
  // Without bit 16, codes 0 and 255 leave the unit's conversion as it was.
  if (conversion && ((flags & kConversionGiven) || (code != 0 && code != 255))) {
    lub.attr2 |= attr2::kConversion;
    lub.conversion = static_cast<std::uint8_t>(code);
  }
  if (flags & kExtension) {
    set_bits(lub.attr3, attr3::kKeepNegativeZeroSign, extension & 0x1);
    set_bits(lub.attr3, attr3::kExtensionDefault1, extension & 0x2);
    // An extension of 8 gives (8 >> 2) & 3 = 2, which sets 0x400000.
    lub.attr3 = (lub.attr3 & ~attr3::kDefaultCarriageControl) | (((extension >> 2) & 0x3) << 21);
  }
}

}  // namespace zandor
