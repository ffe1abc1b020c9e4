/*
 * Breaks a derived-type item into calls for its intrinsic components, using the type tables that
 * the compiler emitted. send_derived walks the item's elements, send_components walks the
 * component table for one element, and send_component either sends the data or recurses into a
 * nested type. A false result from a send is passed back up and stops further sends. Layouts that
 * cannot be handled are reported as unsupported.
 */
#include "fronts/flang/derived_items.h"

#include <climits>

#include "fronts/flang/derived_type_info.h"
#include "fronts/flang/descriptor_walk.h"
#include "fronts/flang/item_types.h"
#include "fronts/flang/statement.h"
#include "fronts/flang/unsupported.h"

namespace zandor::flang_front {

namespace {

using namespace type_info;

// Element count of a component from its explicit bounds.
std::int64_t component_elements(const Statement& s, const char* component, int rank) {
  if (rank == 0) return 1;
  const CFI_cdesc_t& bounds = descriptor_at(component, kBoundsAt);
  const char* value = static_cast<const char*>(bounds.base_addr);
  std::int64_t count = 1;
  // Each dimension holds two Values, lower bound then upper, so the step is 32 bytes.
  for (int k = 0; k < rank; ++k, value += 2 * kValueBytes) {
    if (value[0] != kExplicit || value[kValueBytes] != kExplicit)
      report_unsupported(s, "a derived-type item whose component has bounds set by a type parameter");
    // The number sits 8 bytes into its Value. Bounds 0:4 give 5 elements; an upper bound below the
    // lower gives 0, never a negative count.
    std::int64_t extent = field<std::int64_t>(value, kValueBytes + 8) - field<std::int64_t>(value, 8) + 1;
    count *= extent > 0 ? extent : 0;
  }
  return count;
}

// Declared early because nested types make the two functions call each other.
bool send_components(Statement& s, const char* type, char* base, bool input);

bool send_component(Statement& s, const char* component, char* base, bool input) {
  auto genre = static_cast<Genre>(component[kGenreAt]);
  auto category = static_cast<Category>(component[kCategoryAt]);
  int kind = component[kKindAt];
  int rank = component[kRankAt];
  char* at = base + field<std::int64_t>(component, kOffsetAt);
  if (genre != Genre::kData) report_unsupported(s, "a derived-type item with a POINTER or ALLOCATABLE component");
  std::int64_t count = component_elements(s, component, rank);

  if (category == Category::kDerived) {
    const char* nested = static_cast<const char*>(descriptor_at(component, kDerivedAt).base_addr);
    std::int64_t size = field<std::int64_t>(nested, kSizeAt);
    // Nested elements lie sizeInBytes apart, starting at the component's own offset.
    for (std::int64_t i = 0; i < count; ++i)
      if (!send_components(s, nested, at + i * size, input)) return false;
    return true;
  }

  ItemType item = item_type_of_kind(static_cast<int>(category), kind);
  if (item.code == 0) report_unsupported(s, item.unsupported);
  // A complex value is two reals, so kind 8 takes 16 bytes.
  std::int64_t element = category == Category::kComplex ? 2 * kind : kind;
  if (category == Category::kCharacter) {
    if (component[kCharacterLengthAt] != kExplicit)
      report_unsupported(s, "a derived-type item with a CHARACTER component of deferred length");
    element = field<std::int64_t>(component, kCharacterLengthAt + 8);
  }
  // An empty component sends nothing.
  if (count == 0) return !s.over();
  if (count * element > INT32_MAX) report_unsupported(s, "a derived-type component longer than 2147483647 bytes");

  ItemCall& call = s.begin_call();
  if (rank > 0) {
    call.contiguous(item.code, at, static_cast<std::int32_t>(count * element), static_cast<std::int32_t>(element));
  } else if (category == Category::kCharacter) {
    call.characters(at, static_cast<std::int32_t>(element));
  } else {
    call.address(item.code, at);
  }
  bool ok = s.send();
  // Must follow send(), which is what puts the input values in memory.
  if (input && item.logical)
    for (std::int64_t i = 0; i < count; ++i) normalise_logical(at + i * element, static_cast<std::size_t>(element));
  return ok;
}

bool send_components(Statement& s, const char* type, char* base, bool input) {
  if (field<std::uint32_t>(type, kSpecialBitsAt) & kDefinedIoBits)
    report_unsupported(s, "a derived-type item with defined I/O");
  const CFI_cdesc_t& components = descriptor_at(type, kComponentsAt);
  bool ok = true;
  // The walk cannot be cut short, so the flag makes the remaining components do nothing.
  for_each_element(components, [&](char* component) {
    if (ok) ok = send_component(s, component, base, input);
  });
  return ok;
}

}  // namespace

bool send_derived(Statement& s, const CFI_cdesc_t& item, bool input) {
  const char* type = derived_type_of(item);
  if (type == nullptr) report_unsupported(s, "a derived-type item without its type description");
  bool ok = true;
  for_each_element(item, [&](char* element) {
    if (ok) ok = send_components(s, type, element, input);
  });
  return ok;
}

}  // namespace zandor::flang_front
