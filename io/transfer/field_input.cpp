/*
 * Converts the characters of one input field into the bytes of one item. input_field chooses the
 * path by the edit's family: character data is copied directly, while integers, logicals, reals
 * and O, Z or B fields go through a text conversion whose status is then mapped to a condition
 * code. Nothing is kept between calls; the blank treatment, the scale factor and the list-value
 * switch are read from the context each time. An error does not mean that the item is untouched,
 * since several paths store a value first.
 */
#include "io/transfer/field_input.h"

#include <cstring>

#include "convert/integer_text.h"
#include "convert/logical_text.h"
#include "convert/radix_text.h"
#include "convert/real_input.h"
#include "io/transfer/field_output.h"
#include "io/transfer/formatted_context.h"
#include "io/transfer/item_value.h"
#include "io/transfer/transfer_kind.h"
#include "qelvmdd/cvt_integer.h"

namespace zandor {

namespace {

ConditionCode field_status(std::int32_t status) {
  return status == 0 || status == 10 || status == 12 ? kSuccess : cond::kInputConversion;
}

std::uint32_t blank_mode(const FormattedContext& context) {
  return (context.flags & ctx::kBlankZero) ? QELVMDD_CVT_BLANKS_AS_ZEROS : QELVMDD_CVT_SKIP_BLANKS;
}

// Stores an integer or logical value read from the field.  A 1- or 2-byte
// item receives only a value that fits (else 0, and the error); a field that
// did not convert leaves such an item unchanged but clears a wider one.
ConditionCode store_read_integer(const Element& item, std::int32_t type, std::int32_t status, std::int64_t value) {
  bool narrow = integer_size(type) < 4;
  if (status != 0) {
    if (!narrow) store_integer(item.address, type, 0);
    return cond::kInputConversion;
  }
  // The check runs for wide types too. A 300 read into a 1-byte item fits neither signed nor
  // unsigned, so the item becomes 0 and the error is returned.
  if (!fits(type, value)) {
    store_integer(item.address, type, 0);
    return cond::kInputConversion;
  }
  store_integer(item.address, type, value);
  return kSuccess;
}

ConditionCode integer_input(const FormattedContext& context, std::int32_t type, const char* field,
                            std::int32_t length, const Element& item) {
  // Under kListValue a signed integer item takes its value from a logical text; unsigned types
  // skip this branch and are still read as decimal numbers.
  if ((context.flags & ctx::kListValue) && !is_unsigned_type(type)) {
    std::int64_t value = 0;
    std::int32_t status = text_to_logical(field, length, QELVMDD_CVT_LOGICAL_LETTER, &value);
    return store_read_integer(item, type, status, value);
  }
  if (is_unsigned_type(type)) {
    std::uint64_t value = 0;
    std::int32_t status = text_to_unsigned(field, length, 10, static_cast<std::int32_t>(blank_mode(context)), &value);
    // The cast keeps the 64 bits, so 2^64 - 1 reaches store_read_integer as -1.
    return store_read_integer(item, type, status, static_cast<std::int64_t>(value));
  }
  std::int64_t value = 0;
  std::int32_t status = text_to_signed(field, length, static_cast<std::int32_t>(blank_mode(context)), &value);
  return store_read_integer(item, type, status, value);
}

ConditionCode real_input(const FormattedContext& context, const FieldEdit& edit, const char* field,
                         std::int32_t length, const Element& item) {
  // The accepted type codes depend on the item length. The length is tested again below because a
  // 16-byte item of type 40 would pass the type test alone. A mismatch returns before the item is
  // written.
  bool single = item.length == 4;
  bool ieee = single ? (edit.type >= 26 && edit.type <= 30)
                     : (edit.type == 40 || edit.type == 41 || edit.type == 44 || edit.type == 48 || edit.type == 49);
  if (!ieee || (item.length != 4 && item.length != 8)) return cond::kTypeMismatch;
  if (context.flags & ctx::kListValue) {
    // An F or f gives 0.0; any other first character, or an empty field, gives -1.0. The length
    // test keeps field[0] from being read in an empty field.
    double value = length > 0 && (field[0] == 'F' || field[0] == 'f') ? 0.0 : -1.0;
    if (single) {
      float narrow = static_cast<float>(value);
      std::memcpy(item.address, &narrow, 4);
    } else {
      std::memcpy(item.address, &value, 8);
    }
    return kSuccess;
  }
  // Here blanks as zeros is expressed by leaving the skip flag out, so blank_mode does not serve
  // for this conversion.
  std::uint32_t flags = (context.flags & ctx::kBlankZero) ? 0 : QELVMDD_CVT_SKIP_BLANKS;
  RealInputStatus status;
  if (single) {
    // The value is stored whatever the status, so a field that does not convert still overwrites
    // the item, with 0 if the conversion leaves the variable alone.
    float value = 0;
    status = text_to_real(field, length, context.scale, edit.d, flags, &value);
    std::memcpy(item.address, &value, 4);
  } else {
    double value = 0;
    status = text_to_real(field, length, context.scale, edit.d, flags, &value);
    std::memcpy(item.address, &value, 8);
  }
  return status == RealInputStatus::kConverted ? kSuccess : cond::kInputConversion;
}

ConditionCode radix_input(const FormattedContext& context, const FieldEdit& edit, const char* field,
                          std::int32_t length, const Element& item) {
  std::int32_t radix = edit.family == Family::kO ? 8 : edit.family == Family::kZ ? 16 : 2;
  std::int32_t bytes = radix_bytes(item);
  std::int32_t flags = static_cast<std::int32_t>(blank_mode(context));
  // A non-zero byte count converts the digits straight into the item's storage; zero means the
  // item is handled as a number of at most 32 bits.
  if (bytes != 0) return field_status(text_to_data(field, length, bytes, radix, flags, item.address));
  std::uint64_t value = 0;
  std::int32_t status = text_to_unsigned(field, length, radix, flags, &value);
  std::uint32_t low = static_cast<std::uint32_t>(value);
  // Written only for status 0, and never more than 4 bytes: a 2-byte item receives the first two
  // bytes of `low` in memory order.
  if (status == 0) std::memcpy(item.address, &low, item.length < 4 ? static_cast<std::size_t>(item.length) : 4);
  return field_status(status);
}

}  // namespace

ConditionCode input_field(const FormattedContext& context, const FieldEdit& edit, const char* field,
                          std::int32_t length, const Element& item) {
  switch (edit.family) {
    case Family::kA: {
      std::int32_t size = item.length;
      if (size == 0) return kSuccess;  // CHARACTER*0, perhaps without an address
      // A field "ABC" read into a 5-byte item is stored as "ABC" and two blanks.
      if (size >= length) {
        std::memcpy(item.address, field, static_cast<std::size_t>(length));
        std::memset(item.address + length, ' ', static_cast<std::size_t>(size - length));
      } else {
        // A field longer than the item loses its left part: "ABCDE" into 2 bytes gives "DE". For a
        // list value the left part is kept instead, giving "AB".
        const char* from = (context.flags & ctx::kListValue) ? field : field + length - size;
        std::memcpy(item.address, from, static_cast<std::size_t>(size));
      }
      return kSuccess;
    }
    case Family::kI: return integer_input(context, edit.type, field, length, item);
    case Family::kL: {
      std::int64_t value = 0;
      std::int32_t status = text_to_logical(field, length, QELVMDD_CVT_LOGICAL_LETTER, &value);
      return store_read_integer(item, edit.type, status, value);
    }
    case Family::kReal: return real_input(context, edit, field, length, item);
    case Family::kO:
    case Family::kZ:
    case Family::kB: return radix_input(context, edit, field, length, item);
    // G has to be resolved to another family before the call; kG and kQ end here.
    default: return cond::kInvalidArgument;
  }
}

}  // namespace zandor
