// Flang's description of a derived type, as its compiler lays out the
// tables of the __fortran_type_info module: the type's size, its
// components in order, and for each component its genre, type, kind, rank,
// offset, CHARACTER length and bounds.  Pointer components of those tables
// are descriptors, with room for the derived-type addendum where they
// describe derived types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fronts/flang/flang_api.h"

namespace zandor::flang_front::type_info {

// The addendum of a descriptor of derived type: the type's description and
// one length-parameter word.
constexpr std::size_t kAddendumBytes = 16;
constexpr std::size_t descriptor_bytes(int rank, bool addendum) {
  return kDescriptorHeaderBytes + static_cast<std::size_t>(rank) * sizeof(CFI_dim_t) + (addendum ? kAddendumBytes : 0);
}

// DerivedType: binding(:), name, sizeInBytes, uninstantiated, kindParameter(:),
// lenParameterKind(:), component(:), ...
constexpr std::size_t kNameAt = descriptor_bytes(1, true);
constexpr std::size_t kSizeAt = kNameAt + descriptor_bytes(0, false);
constexpr std::size_t kUninstantiatedAt = kSizeAt + 8;
constexpr std::size_t kKindParametersAt = kUninstantiatedAt + descriptor_bytes(0, true);
constexpr std::size_t kLenParameterKindsAt = kKindParametersAt + descriptor_bytes(1, false);
constexpr std::size_t kComponentsAt = kLenParameterKindsAt + descriptor_bytes(1, false);
constexpr std::size_t kProcedurePointersAt = kComponentsAt + descriptor_bytes(1, true);
constexpr std::size_t kSpecialsAt = kProcedurePointersAt + descriptor_bytes(1, true);
constexpr std::size_t kSpecialBitsAt = kSpecialsAt + descriptor_bytes(1, true);
// Bits of the special bindings that are defined I/O procedures: READ and
// WRITE, formatted and unformatted.
constexpr std::uint32_t kDefinedIoBits = (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6);

// The table of defined I/O procedures that are not bound to their types.
struct NonTbpDefinedIoTable {
  std::size_t items;
  const void* item;
  bool ignore_non_tbp_entries;
};

// Component: name, genre, category, kind, rank, offset, characterLen, ...,
// bounds(:,:).
constexpr std::size_t kGenreAt = descriptor_bytes(0, false);
constexpr std::size_t kCategoryAt = kGenreAt + 1;
constexpr std::size_t kKindAt = kGenreAt + 2;
constexpr std::size_t kRankAt = kGenreAt + 3;
constexpr std::size_t kOffsetAt = kGenreAt + 8;
constexpr std::size_t kCharacterLengthAt = kOffsetAt + 8;  // a Value
constexpr std::size_t kDerivedAt = kCharacterLengthAt + 16;
constexpr std::size_t kLenValuesAt = kDerivedAt + descriptor_bytes(0, true);
constexpr std::size_t kBoundsAt = kLenValuesAt + descriptor_bytes(1, true);

// A Value: its genre (explicit values are 2) and the value.
constexpr std::int8_t kExplicit = 2;
constexpr std::size_t kValueBytes = 16;

enum class Genre : std::int8_t { kData = 1, kPointer = 2, kAllocatable = 3, kAutomatic = 4 };
enum class Category : std::int8_t { kInteger = 0, kReal = 1, kComplex = 2, kCharacter = 3, kLogical = 4, kDerived = 5 };

// The description that a descriptor of derived type carries in its addendum.
inline const char* derived_type_of(const CFI_cdesc_t& d) {
  if (!d.f18Addendum) return nullptr;
  const char* addendum = reinterpret_cast<const char*>(&d) + descriptor_bytes(d.rank, false);
  return *reinterpret_cast<const char* const*>(addendum);
}

template <class T>
T field(const char* record, std::size_t at) {
  T value;
  __builtin_memcpy(&value, record + at, sizeof value);
  return value;
}

inline const CFI_cdesc_t& descriptor_at(const char* record, std::size_t at) {
  return *reinterpret_cast<const CFI_cdesc_t*>(record + at);
}

}  // namespace zandor::flang_front::type_info
