/*
 * Settles how one list item is edited under one format descriptor. resolve_edit looks the
 * descriptor's code up in a table built at compile time, may swap the item's type for one of the
 * same size, turns G into the family that suits the type, and fills in default widths. When it
 * marks a field as minimal, minimal_scratch_width gives a working width for it. Nothing is kept
 * between calls: the results go into the caller's FieldEdit.
 */
#include "io/transfer/edit_descriptor.h"

#include <array>

#include "io/transfer/format_codes.h"
#include "io/statement/item_descriptor.h"
#include "io/transfer/transfer_kind.h"

namespace zandor {

namespace {

using namespace element;

// The range 25 to 52 takes in the complex codes, such as 28 and 52, so they count as real here.
bool is_real_type(std::int32_t type) { return type >= item_type::kRealKlxF && type <= item_type::kComplex16; }
bool is_integer_or_logical(std::int32_t type) { return type >= item_type::kInteger1 && type <= item_type::kLogical8; }

// Default sizes by item size.
struct SizedDefaults {
  std::int32_t size;
  std::int32_t integer_w;  // I, G of integers
  std::int32_t real_w, real_d, real_e;
  std::int32_t octal_w;  // O and Z
  std::int32_t binary_w;
};
// Rows must stay in ascending size, since defaults_for takes the first that is large enough. The
// O, Z and B widths leave one column beyond the digits: 4 bytes are 32 bits, hence 33 for binary
// and 11 octal digits plus one, 12.
constexpr SizedDefaults kDefaultsBySize[] = {
    {1, 7, 15, 7, 2, 7, 17},      {2, 7, 15, 7, 2, 7, 17},       {4, 12, 15, 7, 2, 12, 33},
    {8, 23, 25, 16, 2, 23, 65},  {16, 23, 42, 33, 3, 44, 129},
};
constexpr std::int32_t kLogicalWidth = 2;
constexpr std::int32_t kMinimalRealExtra4 = 41;
constexpr std::int32_t kMinimalRealExtra8 = 311;

const SizedDefaults& defaults_for(std::int32_t size) {
  // Sizes between rows round up, so 3 bytes use the 4-byte row; anything above 16 falls through to
  // the last row.
  for (const SizedDefaults& row : kDefaultsBySize)
    if (row.size >= size) return row;
  return kDefaultsBySize[4];
}

// The reinterpretation option reads integer bits as reals and real bits as
// integers of the same size.
std::int32_t reinterpreted(Family family, std::int32_t type) {
  // G arrives as its own family, before it is resolved, so its items keep their type. So do types
  // not listed here, such as the 1- and 2-byte integers.
  if (family == Family::kReal) {
    if (type == 9 || type == 10 || type == 16) return item_type::kReal4;
    if (type == 11 || type == 12 || type == 17) return item_type::kReal8;
  } else if (family == Family::kI || family == Family::kL) {
    if (type == 25 || type == 26) return item_type::kInteger4;
    if (type == 45 || type == 46 || type == 48) return item_type::kInteger8;
  }
  return type;
}

constexpr Family family_of(std::uint8_t code) {
  switch (code) {
    case kA: case kAw: return Family::kA;
    case kI: case kIw: case kIwm: return Family::kI;
    case kL: case kLw: return Family::kL;
    case kG: case kGwd: case kGwdEe: return Family::kG;
    case kO: case kOw: case kOwm: return Family::kO;
    case kZ: case kZw: case kZwm: return Family::kZ;
    case kB: case kBw: case kBwm: return Family::kB;
    case kQ: return Family::kQ;
    default: return Family::kReal;
  }
}

// What a descriptor's code alone says about its edits, looked up once per
// item.
struct CodeEdit {
  Family family;
  bool width_given;
};

// Depends on the numeric order of the codes: from kAw up they carry a width, apart from the three
// named. A new code has to be placed with this in mind.
constexpr bool has_width(std::uint8_t code) { return code >= kAw && code != kB && code != kEN && code != kES; }

constexpr std::array<CodeEdit, kLongCodeCount> kCodeEdits = [] {
  std::array<CodeEdit, kLongCodeCount> edits{};
  for (std::uint8_t code = 0; code < kLongCodeCount; ++code) edits[code] = {family_of(code), has_width(code)};
  return edits;
}();

}  // namespace

ConditionCode resolve_edit(const FormatElement& descriptor, const Element& item, bool reinterpret,
                           FieldEdit* edit) {
  // Codes beyond the table are taken as real edits with an explicit width.
  CodeEdit code_edit = descriptor.code < kLongCodeCount ? kCodeEdits[descriptor.code] : CodeEdit{Family::kReal, true};
  Family family = code_edit.family;
  std::int32_t type = reinterpret ? reinterpreted(family, item.type) : item.type;
  bool width_given = code_edit.width_given;
  edit->code = descriptor.code;
  edit->general = family == Family::kG;
  edit->w = descriptor.w;
  edit->d = descriptor.d;
  edit->e = descriptor.e;

  if (family == Family::kG) {
    if (type == item_type::kCharacter) family = Family::kA;
    else if (item_type::is_logical(type)) family = Family::kL;
    else if (item_type::is_integer(type)) family = Family::kI;
    else if (is_real_type(type)) family = Family::kReal;
    else return cond::kTypeMismatch;
    // For integers the d of a G descriptor is dropped: G10.4 gives w 10 and d 1.
    if (family == Family::kI) edit->d = 1;
  }
  if (family == Family::kReal && !is_real_type(type)) return cond::kTypeMismatch;
  if ((family == Family::kI || family == Family::kL) && !is_integer_or_logical(type)) return cond::kTypeMismatch;
  edit->family = family;
  edit->type = type;

  std::int32_t size = item.length;
  if (!width_given) {
    const SizedDefaults& sized = defaults_for(size);
    switch (family) {
      case Family::kA: edit->w = item.length; break;
      case Family::kI: edit->w = sized.integer_w; break;
      case Family::kL: edit->w = kLogicalWidth; break;
      case Family::kReal:
        edit->w = sized.real_w;
        edit->d = sized.real_d;
        edit->e = sized.real_e;
        break;
      case Family::kO:
      case Family::kZ:
        // Characters get three columns per byte but at least 7: 4 bytes give 12, 2 bytes give 7.
        // Binary below uses eight per byte, at least 17.
        edit->w = type == item_type::kCharacter ? (3 * size > 7 ? 3 * size : 7) : sized.octal_w;
        break;
      case Family::kB:
        edit->w = type == item_type::kCharacter ? (8 * size > 17 ? 8 * size : 17) : sized.binary_w;
        break;
      default: break;
    }
  }
  // Only an explicit zero width asks for a minimal field; an omitted one has just received its
  // default.
  edit->minimal = width_given && edit->w == 0 && family != Family::kA && family != Family::kL;
  // Widens the field to hold the d digits asked for, so Z4.8 becomes width 8. A minimal field
  // keeps its zero.
  if ((family == Family::kO || family == Family::kZ || family == Family::kB) && !edit->minimal && edit->w < edit->d)
    edit->w = edit->d;
  return kSuccess;
}

std::int32_t minimal_scratch_width(const FieldEdit& edit, std::int32_t item_length) {
  // With d of 7, a 4-byte real gets 48 columns and an 8-byte one 318.
  if (edit.family == Family::kReal)
    return edit.d + (item_length <= 4 ? kMinimalRealExtra4 : kMinimalRealExtra8);
  const SizedDefaults& sized = defaults_for(item_length);
  switch (edit.family) {
    case Family::kI: return sized.integer_w;
    // Character items have no lower limit here, unlike the defaults in resolve_edit: one byte
    // gives 8, or 3 for O and Z below.
    case Family::kB: return edit.type == item_type::kCharacter ? 8 * item_length : sized.binary_w;
    default: return edit.type == item_type::kCharacter ? 3 * item_length : sized.octal_w;
  }
}

}  // namespace zandor
