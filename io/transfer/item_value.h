// Reading and storing the values of integer and logical items by type code.
#pragma once

#include <cstdint>
#include <cstring>

#include "io/statement/item_descriptor.h"
#include "io/transfer/transfer_kind.h"

namespace zandor {

constexpr bool is_unsigned_type(std::int32_t type) {
  return type == item_type::kUnsigned1 || type == item_type::kUnsigned2 || type == item_type::kUnsigned4 ||
         type == item_type::kUnsigned8;
}

// Bytes of an integer or logical item.
inline std::int32_t integer_size(std::int32_t type) { return kItemTypeSizes[type]; }

inline std::int64_t load_signed(const Element& item, std::int32_t type) {
  switch (integer_size(type)) {
    case 1: { std::int8_t v; std::memcpy(&v, item.address, 1); return v; }
    case 2: { std::int16_t v; std::memcpy(&v, item.address, 2); return v; }
    case 4: { std::int32_t v; std::memcpy(&v, item.address, 4); return v; }
    default: { std::int64_t v; std::memcpy(&v, item.address, 8); return v; }
  }
}

inline std::uint64_t load_unsigned(const Element& item, std::int32_t type) {
  std::uint64_t v = 0;
  std::memcpy(&v, item.address, static_cast<std::size_t>(integer_size(type)));
  return v;
}

inline std::uint32_t load_unsigned32(const Element& item) {
  std::uint32_t v = 0;
  std::memcpy(&v, item.address, static_cast<std::size_t>(item.length < 4 ? item.length : 4));
  return v;
}

// Stores `value` into an integer or logical item in its own width.
inline void store_integer(char* address, std::int32_t type, std::int64_t value) {
  std::memcpy(address, &value, static_cast<std::size_t>(integer_size(type)));
}

// Whether `value` fits the item's width (8-byte items take any value read).
inline bool fits(std::int32_t type, std::int64_t value) {
  switch (integer_size(type)) {
    case 1: return is_unsigned_type(type) ? value >= 0 && value <= 255 : value >= -128 && value <= 127;
    case 2: return is_unsigned_type(type) ? value >= 0 && value <= 65535 : value >= -32768 && value <= 32767;
    case 4:
      return is_unsigned_type(type) ? value >= 0 && value <= 4294967295LL
                                    : value >= -2147483648LL && value <= 2147483647LL;
    default: return true;
  }
}

// Bytes that O, Z and B edit: integers and logicals their size, IEEE reals
// theirs, CHARACTER its length; 0 for the others (their first 32 bits).
inline std::int32_t radix_bytes(const Element& item) {
  std::int32_t t = item.type;
  if (t >= item_type::kInteger1 && t <= item_type::kLogical8) return integer_size(t);
  if (t == item_type::kCharacter) return item.length;
  if ((t >= 26 && t <= 30) || t == 40 || t == 41 || t == 44 || t == 48 || t == 49) return item.length;
  return 0;
}

}  // namespace zandor
