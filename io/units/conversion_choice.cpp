/*
 * Settles how numbers are represented on an unformatted connection by letting later sources
 * overwrite earlier ones: the keyword first, then a variable named after the file's extension,
 * then one named after the unit number. The result is kept in the unit's conversion code and two
 * bits of attribute word 2. The unit's file name must be settled before this runs, because the
 * extension is taken from it.
 */
#include "io/units/conversion_choice.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

void set_conversion(LUB& lub, std::uint8_t code, bool big_endian) {
  lub.conversion = code;
  lub.attr2 |= attr2::kConversion;
  if (big_endian) lub.attr2 |= attr2::kBigEndian;
  else lub.attr2 &= ~attr2::kBigEndian;
}

// A value of 0 means CONVERT= was not given and leaves standing what the compile-time flags put
// into the unit.
ConditionCode apply_keyword(LUB& lub, std::int32_t convert) {
  switch (convert) {
    case 0: break;
    case open_convert::kBigEndian: lub.attr2 |= attr2::kConversion | attr2::kBigEndian; break;
    case open_convert::kLittleEndian:
      lub.conversion = conversion::kNative;
      lub.attr2 &= ~(attr2::kConversion | attr2::kBigEndian);
      break;
    case open_convert::kKlxD: lub.conversion = conversion::kKlxD; lub.attr2 |= attr2::kConversion; break;
    case open_convert::kKlxG: lub.conversion = conversion::kKlxG; lub.attr2 |= attr2::kConversion; break;
    case open_convert::kIbm: set_conversion(lub, conversion::kIbm, true); break;
    case open_convert::kCray: set_conversion(lub, conversion::kCray, true); break;
    case open_convert::kFdx: lub.conversion = conversion::kFdx; lub.attr2 |= attr2::kConversion; break;
    case open_convert::kFgx: lub.conversion = conversion::kFgx; lub.attr2 |= attr2::kConversion; break;
    case open_convert::kNative: lub.attr2 &= ~attr2::kConversion; break;
    default: return cond::kInternalConsistency;
  }
  return kSuccess;
}

struct VariableValue {
  const char* value;
  std::uint8_t code;
  bool big_endian;
  bool native;
};

constexpr VariableValue kVariableValues[] = {
    {"NATIVE", conversion::kNative, false, true},      {"LITTLE_ENDIAN", conversion::kNative, false, true},
    {"BIG_ENDIAN", conversion::kNative, true, false},  {"KLXD", conversion::kKlxD, false, false},
    {"KLXG", conversion::kKlxG, false, false},         {"FDX", conversion::kFdx, false, false},
    {"FGX", conversion::kFgx, false, false},           {"IBM", conversion::kIbm, true, false},
    {"CRAY", conversion::kCray, true, false},
};

// The value of a FORT_CONVERT variable: its first 20 characters, upper-cased.
ConditionCode apply_variable(LUB& lub, const char* value) {
  char word[21];
  std::size_t length = 0;
  // The accepted words are all shorter than 20 characters, so a value cut here matches none of
  // them and fails below.
  for (; length < 20 && value[length] != '\0'; ++length)
    word[length] = upper_case(value[length]);
  word[length] = '\0';
  for (const VariableValue& entry : kVariableValues) {
    if (std::strcmp(entry.value, word) != 0) continue;
    set_conversion(lub, entry.code, entry.big_endian);
    // set_conversion has just set the conversion bit; NATIVE and LITTLE_ENDIAN take it off again
    // and end with both bits clear, while BIG_ENDIAN shares their code 0 but keeps both bits set.
    if (entry.native) lub.attr2 &= ~attr2::kConversion;
    return kSuccess;
  }
  return cond::kInconsistentOpenParameters;
}

// FORT_CONVERT.<ext> or FORT_CONVERT_<ext> for the file name's extension:
// the characters after its last dot (one that is not the last character),
// up to the end or the next separator of path components.  Names of the environment are matched as
// given and then in upper case.
const char* extension_variable(const char* name) {
  if (name == nullptr) return nullptr;
  std::size_t length = std::strlen(name);
  std::size_t dot = length;
  // The search runs backwards, and dot still equal to length afterwards means that no usable dot
  // was found. For "run.1/data" it stops at the directory's dot, and the extension is "1".
  for (std::size_t i = length; i-- > 0;) {
    if (name[i] == '.' && i + 1 < length) {
      dot = i;
      break;
    }
  }
  if (dot == length) return nullptr;
  const char* extension = name + dot + 1;
  std::size_t extension_length = 0;
  while (extension[extension_length] != '\0' && !host::is_path_separator(extension[extension_length]))
    ++extension_length;
  char variable[32 + 256];
  // With at most 256 characters the prefix, separator and terminator also fit the buffer, so n
  // below is the number of characters really written.
  if (extension_length > 256) return nullptr;
  // For "x.dat" the order is FORT_CONVERT.dat, FORT_CONVERT.DAT, FORT_CONVERT_dat,
  // FORT_CONVERT_DAT, and the first one that is set wins.
  for (char separator : {'.', '_'}) {
    for (bool upper : {false, true}) {
      int n = std::snprintf(variable, sizeof variable, "FORT_CONVERT%c%.*s", separator,
                            static_cast<int>(extension_length), extension);
      if (upper)
        for (int i = 0; i < n; ++i) variable[i] = upper_case(variable[i]);
      if (const char* value = host::env_get(variable)) return value;
    }
  }
  return nullptr;
}

}  // namespace

ConditionCode choose_conversion(LUB& lub, const OpenParameters& parameters) {
  if (ConditionCode failure = apply_keyword(lub, parameters.convert)) return failure;
  if (const char* value = extension_variable(lub.file_name)) {
    // A bad value stops here, even if the unit's own variable would have replaced it.
    if (ConditionCode failure = apply_variable(lub, value)) return failure;
  }
  char variable[32];
  std::snprintf(variable, sizeof variable, "FORT_CONVERT%d", lub.unit);
  if (const char* value = host::env_get(variable)) return apply_variable(lub, value);
  return kSuccess;
}

}  // namespace zandor
