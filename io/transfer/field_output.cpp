/*
 * Edits one item into the characters of an output field. output_field sends reals through
 * prepare_real_edit and write_real, integers of a given width straight to integer_field, and
 * everything else to other_field, which also converts minimal-width integers and O, Z and B fields
 * at a scratch width and then shifts the text left. The prepared real edit depends on the unit,
 * the context, the edit and the value length but not on the value, so a run of values can share it
 * while those stay the same.
 */
#include "io/transfer/field_output.h"

#include <cstring>

#include "convert/integer_text.h"
#include "convert/logical_text.h"
#include "convert/radix_text.h"
#include "convert/real_output.h"
#include "io/transfer/format_codes.h"
#include "io/transfer/formatted_context.h"
#include "io/transfer/item_value.h"
#include "io/transfer/transfer_kind.h"
#include "io/units/lub.h"
#include "qelvmdd/cvt_integer.h"

namespace zandor {

namespace {

using namespace element;

// Conversion statuses that still mean a complete field: 10 and 12 are the
// NaN and infinity texts.
ConditionCode field_status(std::int32_t status) {
  if (status == 0 || status == 10 || status == 12) return kSuccess;
  if (status == QELVMDD_CVT_INPUT_OVERFLOW) return cond::kInputConversion;
  return cond::kOutputConversion;
}

std::int32_t real_layout(std::uint8_t code, const LUB& lub, const FormattedContext& context) {
  switch (code) {
    case kE: case kEwd: return real_flags::kExponential;
    case kEwdEe: return real_flags::kExponential | real_flags::kExplicitExponent;
    case kD: case kDwd: return real_flags::kExponential | real_flags::kLetterD;
    case kEN: case kENwd: return real_flags::kEngineering;
    case kENwdEe: return real_flags::kEngineering | real_flags::kExplicitExponent;
    case kES: case kESwd: return real_flags::kScientific;
    case kESwdEe: return real_flags::kScientific | real_flags::kExplicitExponent;
    case kF: case kFwd: return real_flags::kFixed;
    default: {  // G
      std::int32_t flags = code == kGwdEe ? real_flags::kExplicitExponent : 0;
      // Affects G alone, and list output is exempt even on a unit with standard semantics.
      if ((lub.attr2 & attr2::kStandardSemantics) && !(context.flags & ctx::kListOutput))
        flags |= real_flags::kZeroFixed;
      return flags;
    }
  }
}

ConditionCode real_field(const LUB& lub, const FormattedContext& context, const FieldEdit& edit,
                         const Element& item, char* field, std::int32_t* written) {
  RealEdit real;
  // On a mismatch the field is left unwritten, and *written still holds the edit.w that
  // output_field stored.
  if (ConditionCode failure = prepare_real_edit(lub, context, edit, item.length, &real)) return failure;
  return write_real(real, item, field, written);
}

// O, Z and B: the item's bytes as one number.
ConditionCode radix_field(const FieldEdit& edit, const Element& item, char* field) {
  std::int32_t radix = edit.family == Family::kO ? 8 : edit.family == Family::kZ ? 16 : 2;
  std::int32_t bytes = radix_bytes(item);
  // Zero from radix_bytes selects the 32-bit number path, otherwise the item's bytes are converted
  // in place. In both, edit.d carries the minimum digits m.
  if (bytes == 0)
    return field_status(unsigned_to_text(load_unsigned32(item), edit.w, radix, edit.d, field));
  return field_status(data_to_text(item.address, edit.w, bytes, radix, edit.d, field));
}

ConditionCode integer_field(const FormattedContext& context, const FieldEdit& edit, const Element& item,
                            char* field) {
  // Unsigned values take no sign flag, so SP has no effect on them. edit.d is the minimum digits
  // m: I5.3 writes 7 as two blanks and 007.
  if (is_unsigned_type(edit.type))
    return field_status(unsigned_to_text(load_unsigned(item, edit.type), edit.w, 10, edit.d, field));
  std::int32_t flags = (context.flags & ctx::kPlusSign) ? QELVMDD_CVT_PLUS_SIGN : 0;
  return field_status(signed_to_text(load_signed(item, edit.type), edit.w, edit.d, flags, field));
}

// Drops the leading blanks of a field produced at its default width.
std::int32_t drop_leading_blanks(char* field, std::int32_t width) {
  // The scan stops at width - 1, so an all-blank field keeps one blank. With "   42" and width 5,
  // start is 3, two characters move to the front and 2 is returned. The source and target may
  // overlap, hence memmove. Characters beyond the returned length are leftovers and must not be
  // used.
  std::int32_t start = 0;
  while (start < width - 1 && field[start] == ' ') ++start;
  std::memmove(field, field + start, static_cast<std::size_t>(width - start));
  return width - start;
}

// The fields other than reals and integers at their width.
[[gnu::noinline]] ConditionCode other_field(const LUB& lub, const FormattedContext& context, const FieldEdit& edit,
                                            const Element& item, char* field, std::int32_t* written) {
  // The copy lets the integer and radix conversions see the scratch width while the caller's edit
  // keeps w = 0. The buffer at `field` must therefore hold minimal_scratch_width characters, not
  // edit.w.
  FieldEdit sized = edit;
  if (edit.minimal) sized.w = minimal_scratch_width(edit, item.length);
  ConditionCode result = kSuccess;
  switch (edit.family) {
    case Family::kA:
      // A CHARACTER*0 item may come without an address: nothing is copied.
      if (edit.w > item.length) {
        // The value is right-justified: "AB" under A5 becomes three blanks and AB.
        std::memset(field, ' ', static_cast<std::size_t>(edit.w - item.length));
        if (item.length > 0)
          std::memcpy(field + edit.w - item.length, item.address, static_cast<std::size_t>(item.length));
      } else if (edit.w > 0) {
        // A field no wider than the item takes its leftmost characters: "ABCDE" under A2 gives
        // "AB".
        std::memcpy(field, item.address, static_cast<std::size_t>(edit.w));
      }
      // Returns before the blank dropping below, because leading blanks in character data belong
      // to the field.
      return kSuccess;
    case Family::kI: result = integer_field(context, sized, item, field); break;
    case Family::kL:
      result = field_status(logical_to_text(load_unsigned(item, edit.type), edit.w, QELVMDD_CVT_LOGICAL_LETTER,
                                            (lub.attr3 & attr3::kLogicalTrueIsOne) != 0, field));
      break;
    case Family::kO:
    case Family::kZ:
    case Family::kB: result = radix_field(sized, item, field); break;
    default: return cond::kInvalidArgument;
  }
  // Done even when the conversion failed, so *written matches what the field then holds.
  if (edit.minimal) *written = drop_leading_blanks(field, sized.w);
  return result;
}

}  // namespace

ConditionCode prepare_real_edit(const LUB& lub, const FormattedContext& context, const FieldEdit& edit,
                                std::int32_t length, RealEdit* prepared) {
  // The type must agree with the length, and only 4 and 8 bytes pass; otherwise *prepared is left
  // unchanged.
  bool single = length == 4;
  bool ieee = single ? (edit.type >= 26 && edit.type <= 30)
                     : (edit.type == 40 || edit.type == 41 || edit.type == 44 || edit.type == 48 || edit.type == 49);
  if (!ieee || (length != 4 && length != 8)) return cond::kTypeMismatch;
  RealEdit real{};
  real.width = edit.w;
  // The scale factor is copied here, so a later change of context.scale needs a new prepared edit.
  real.scale = context.scale;
  real.digits = edit.d;
  real.exponent_digits = edit.e;
  real.flags = real_layout(edit.code, lub, context);
  // True for F and G, as G sets none of these three layout bits. Only these two receive an integer
  // limit and respond to kMinimalReals.
  bool fixed_or_general = (real.flags & (real_flags::kExponential | real_flags::kEngineering | real_flags::kScientific)) == 0;
  if (fixed_or_general) real.integer_limit = edit.w;
  if (context.flags & ctx::kPlusSign) real.flags |= real_flags::kPlusSign;
  if (fixed_or_general && (context.flags & ctx::kMinimalReals)) real.flags |= real_flags::kMinimalWidth;
  if (lub.attr3 & attr3::kKeepNegativeZeroSign) real.options |= real_options::kKeepMinus;
  if (edit.general && (lub.attr3 & attr3::kUnitDefault29)) real.options |= real_options::kListChoice;
  // Comes after the general settings because it replaces the width and integer limit taken from
  // edit.w. Unlike kMinimalReals, it applies to the exponent layouts as well.
  if (edit.minimal) {
    real.width = minimal_scratch_width(edit, length);
    real.integer_limit = 0;
    real.flags |= real_flags::kMinimalWidth;
  }
  *prepared = real;
  return kSuccess;
}

// item.length must be the length the edit was prepared for: it alone decides here between float
// and double, and the type is not checked again.
ConditionCode write_real(const RealEdit& real, const Element& item, char* field, std::int32_t* written) {
  // Starts as the full width and may be changed by edit_real. The result is reported only for
  // minimal-width edits; otherwise *written is real.width.
  std::int32_t length = real.width;
  std::int32_t status;
  if (item.length == 4) {
    float value;
    // Copying the bytes avoids any alignment demand on the item's address.
    std::memcpy(&value, item.address, 4);
    status = edit_real(value, real, field, &length);
  } else {
    double value;
    std::memcpy(&value, item.address, 8);
    status = edit_real(value, real, field, &length);
  }
  *written = (real.flags & real_flags::kMinimalWidth) ? length : real.width;
  return field_status(status);
}

ConditionCode output_field(const LUB& lub, const FormattedContext& context, const FieldEdit& edit,
                           const Element& item, char* field, std::int32_t* written) {
  *written = edit.w;
  if (edit.family == Family::kReal) return real_field(lub, context, edit, item, field, written);
  // An integer of given width fills exactly edit.w characters, so the *written set above stands; a
  // minimal one needs the scratch width and blank dropping of other_field.
  if (edit.family == Family::kI && !edit.minimal) return integer_field(context, edit, item, field);
  return other_field(lub, context, edit, item, field, written);
}

}  // namespace zandor
