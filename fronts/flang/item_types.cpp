/*
 * Turns a Flang descriptor's type, or a category and kind pair, into the library's item type code,
 * and rewrites LOGICAL values into Flang's form. Both lookups end in the same two size switches
 * for INTEGER and LOGICAL, so the flag that asks for rewriting after input is set in one place. A
 * type that cannot be taken yields code 0 and a phrase for the caller's report, so a caller must
 * test the code before it uses it.
 */
#include "fronts/flang/item_types.h"

#include <cstring>

#include "fronts/flang/item_call.h"

namespace zandor::flang_front {

namespace {

// Chosen by storage bytes, which for INTEGER equal the kind, so a descriptor's elem_len and a type
// description's kind both fit.
ItemType integer_of(std::size_t size) {
  switch (size) {
    case 1:
      return {type::kInteger1, false, nullptr};
    case 2:
      return {type::kInteger2, false, nullptr};
    case 4:
      return {type::kInteger4, false, nullptr};
    case 8:
      return {type::kInteger8, false, nullptr};
    default:
      return {0, false, "an INTEGER(16) item"};
  }
}

// The flag is true just for the supported sizes; an unsupported item is never sent, so nothing
// would need rewriting.
ItemType logical_of(std::size_t size) {
  switch (size) {
    case 1:
      return {type::kLogical1, true, nullptr};
    case 2:
      return {type::kLogical2, true, nullptr};
    case 4:
      return {type::kLogical4, true, nullptr};
    case 8:
      return {type::kLogical8, true, nullptr};
    default:
      return {0, false, "a LOGICAL item of this kind"};
  }
}

}  // namespace

ItemType item_type_of(const CFI_cdesc_t& d) {
  switch (d.type) {
    case CFI_type_signed_char:
    case CFI_type_short:
    case CFI_type_int:
    case CFI_type_long:
    case CFI_type_long_long:
    case CFI_type_size_t:
    case CFI_type_int8_t:
    case CFI_type_int16_t:
    case CFI_type_int32_t:
    case CFI_type_int64_t:
    case CFI_type_int_fast8_t:
    case CFI_type_int_fast16_t:
    case CFI_type_int_fast32_t:
    case CFI_type_int_fast64_t:
    case CFI_type_intmax_t:
    case CFI_type_intptr_t:
    case CFI_type_ptrdiff_t:
      // The width comes from elem_len, not from the code: a C long has 4 bytes on some platforms
      // and 8 on others.
      return integer_of(d.elem_len);
    case CFI_type_int128_t:
    case CFI_type_int_least128_t:
    case CFI_type_int_fast128_t:
      // These codes fix the width themselves; 16 reaches the default there and yields the
      // INTEGER(16) phrase.
      return integer_of(16);
    // Flang describes LOGICAL(1) as _Bool and the wider kinds with the
    // int_least codes.
    case CFI_type_Bool:
    case CFI_type_int_least8_t:
    case CFI_type_int_least16_t:
    case CFI_type_int_least32_t:
    case CFI_type_int_least64_t:
      return logical_of(d.elem_len);
    case CFI_type_float:
      return {type::kReal4, false, nullptr};
    case CFI_type_double:
      return {type::kReal8, false, nullptr};
    case CFI_type_float_Complex:
      return {type::kComplex4, false, nullptr};
    case CFI_type_double_Complex:
      return {type::kComplex8, false, nullptr};
    case CFI_type_half_float:
    case CFI_type_half_float_Complex:
      return {0, false, "a REAL(2) or COMPLEX(2) item"};
    case CFI_type_bfloat:
    case CFI_type_bfloat_Complex:
      return {0, false, "a REAL(3) or COMPLEX(3) item"};
    case CFI_type_extended_double:
    case CFI_type_extended_double_Complex:
      return {0, false, "a REAL(10) or COMPLEX(10) item"};
    case CFI_type_long_double:
    case CFI_type_long_double_Complex:
    case CFI_type_float128:
    case CFI_type_float128_Complex:
      return {0, false, "a REAL(16) or COMPLEX(16) item"};
    case CFI_type_char:
      // The length is not part of the result; callers take it from elem_len.
      return {type::kCharacter, false, nullptr};
    case CFI_type_char16_t:
      return {0, false, "a CHARACTER(KIND=2) item"};
    case CFI_type_char32_t:
      return {0, false, "a CHARACTER(KIND=4) item"};
    case CFI_type_struct:
      return {0, false, "a derived-type item"};
    default:
      return {0, false, "an item of this type"};
  }
}

ItemType item_type_of_kind(int category, int kind) {
  switch (category) {
    case 0:
      return integer_of(static_cast<std::size_t>(kind));
    case 1:
      if (kind == 4) return {type::kReal4, false, nullptr};
      if (kind == 8) return {type::kReal8, false, nullptr};
      return {0, false, "a REAL item of kind 2, 3, 10 or 16"};
    case 2:
      if (kind == 4) return {type::kComplex4, false, nullptr};
      if (kind == 8) return {type::kComplex8, false, nullptr};
      return {0, false, "a COMPLEX item of kind 2, 3, 10 or 16"};
    case 3:
      if (kind == 1) return {type::kCharacter, false, nullptr};
      return {0, false, "a CHARACTER item of kind 2 or 4"};
    case 4:
      return logical_of(static_cast<std::size_t>(kind));
    default:
      return {0, false, "an item of this type"};
  }
}

// Any nonzero pattern becomes 1, so a second pass changes nothing. The size must be at most 8, and
// the zeroed upper bytes keep stray bits out of the test. On a little-endian machine a LOGICAL(4)
// of -1 is read as 0xFFFFFFFF and stored back as the bytes 01 00 00 00.
void normalise_logical(void* value, std::size_t size) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, value, size);
  std::uint64_t flang = bits != 0 ? 1 : 0;
  std::memcpy(value, &flang, size);
}

}  // namespace zandor::flang_front
