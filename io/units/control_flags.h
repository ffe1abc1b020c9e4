// The control-flag word that compiled code passes to every I/O statement,
// and the compile-time unit defaults it carries into a unit.
#pragma once

#include <cstdint>

#include "io/units/lub_attributes.h"
#include "qelvmdd/transfer.h"
#include "qelvmdd/units.h"

namespace zandor {

struct LUB;

namespace control_flag {
constexpr std::uint32_t kIostat = bit(0);   // ERR= or IOSTAT= present
constexpr std::uint32_t kEnd = bit(1);      // END= present
constexpr std::uint32_t kFormatText = bit(3);
constexpr std::uint32_t kNoRecordNumber = bit(4);  // DELETE without REC=
constexpr std::uint32_t kNamesAsGiven = bit(5);  // namelist: names case-sensitive, written as given
constexpr std::uint32_t kNamesOnly = bit(6);     // namelist output: names without values
constexpr std::uint32_t kUnitDefault7 = bit(7);
constexpr std::uint32_t kConversionGiven = bit(16);
constexpr std::uint32_t kStandard = bit(18);
constexpr std::uint32_t kAdvance = bit(19);
constexpr std::uint32_t kSize = bit(20);
constexpr std::uint32_t kEor = bit(21);
constexpr std::uint32_t kFormatted22To23 = bit(22) | bit(23);
constexpr std::uint32_t kReinterpret = bit(24);
constexpr std::uint32_t kNoConversionErrors = bit(25);
constexpr std::uint32_t kUnitDefault26 = bit(26);
constexpr std::uint32_t kCompatibility = bit(27);
constexpr std::uint32_t kAskForName = bit(28);
constexpr std::uint32_t kUnitDefault29 = bit(29);
constexpr std::uint32_t kExtension = bit(31);

// The public names of the flags are the same bits.
static_assert(kIostat == QELVMDD_FLAG_IOSTAT);
static_assert(kEnd == QELVMDD_FLAG_END);
static_assert(kFormatText == QELVMDD_FLAG_FORMAT_TEXT);
static_assert(kNoRecordNumber == QELVMDD_FLAG_NO_RECORD_NUMBER);
static_assert(kNamesAsGiven == QELVMDD_FLAG_NAMES_AS_GIVEN);
static_assert(kNamesOnly == QELVMDD_FLAG_NAMES_ONLY);
static_assert(kUnitDefault7 == QELVMDD_FLAG_UNIT_DEFAULT_7);
static_assert(kConversionGiven == QELVMDD_FLAG_CONVERSION_GIVEN);
static_assert(kStandard == QELVMDD_FLAG_STANDARD);
static_assert(kAdvance == QELVMDD_FLAG_ADVANCE);
static_assert(kSize == QELVMDD_FLAG_SIZE);
static_assert(kEor == QELVMDD_FLAG_EOR);
static_assert(kReinterpret == QELVMDD_FLAG_REINTERPRET);
static_assert(kNoConversionErrors == QELVMDD_FLAG_NO_CONVERSION_ERRORS);
static_assert(kCompatibility == QELVMDD_FLAG_COMPATIBILITY);
static_assert(kAskForName == QELVMDD_FLAG_ASK_FOR_FILE_NAME);
static_assert(kExtension == QELVMDD_FLAG_EXTENSION);
}  // namespace control_flag

inline void set_bits(std::uint32_t& word, std::uint32_t bits, bool on) { word = on ? word | bits : word & ~bits; }

// Copies the compile-time unit defaults of the control-flag word (bits 7,
// 16, 18, 26 to 29) and of the extension word into the unit; with
// `conversion`, also the data conversion code of bits 8 to 15.
void copy_unit_defaults(LUB& lub, std::uint32_t flags, std::uint32_t extension, bool conversion);

}  // namespace zandor
