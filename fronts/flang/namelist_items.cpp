// NAMELIST statements: Flang's group (its name, and each variable's name
// and descriptor) laid out as the library's group description and sent in
// the statement's one call.  Variables go as scalars or arrays with their
// bounds; a derived-type variable as a structure group of its components
// (from the type description), nested types in the same way.  Internal
// files are refused.
#include <climits>
#include <cstddef>

#include "fronts/flang/derived_type_info.h"
#include "fronts/flang/descriptor_walk.h"
#include "fronts/flang/item_types.h"
#include "fronts/flang/statement.h"
#include "fronts/flang/unsupported.h"
#include "qelvmdd/statement_builder.hpp"

namespace zandor::flang_front {

namespace {

// Flang's group: the names are NUL-terminated and lower case, the items in
// their order in the NAMELIST statement.
struct GroupItem {
  const char* name;
  const Descriptor* descriptor;
};
// namelist casts the address of Flang's group to this type, so the order and widths of the members
// here and in GroupItem are a binary contract: a changed member still compiles but reads the wrong
// memory.
struct Group {
  const char* name;
  std::size_t items;
  const GroupItem* item;
  const void* defined_io;
};

using namespace type_info;

// Bounds, strides and sizes travel as 32-bit words, so a wider value is refused, not wrapped. Code
// after a report relies on the report not returning.
std::int32_t word32(const Statement& s, std::int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX)
    report_unsupported(s, "a NAMELIST variable whose bounds, strides or sizes pass 32 bits");
  return static_cast<std::int32_t>(value);
}

// Declared early because the two functions call each other, one level deeper for each nested type.
void add_components(Statement& s, qelvmdd::ItemStream& stream, const char* type, char* base);

// One component of the structure at `base`: its name, then its item (or,
// for a derived type, its own structure group).  Array components are
// contiguous, with the bounds of the type.
void add_component(Statement& s, qelvmdd::ItemStream& stream, const char* component, char* base) {
  auto genre = static_cast<Genre>(component[kGenreAt]);
  auto category = static_cast<Category>(component[kCategoryAt]);
  int kind = component[kKindAt];
  int rank = component[kRankAt];
  // The item sent below is an offset into the structure, which describes data held in place and
  // nothing else.
  if (genre != Genre::kData) report_unsupported(s, "a NAMELIST variable with a POINTER or ALLOCATABLE component");
  const CFI_cdesc_t& name = descriptor_at(component, 0);
  stream.chars(static_cast<char*>(name.base_addr), word32(s, static_cast<std::int64_t>(name.elem_len)));
  char* at = base + field<std::int64_t>(component, kOffsetAt);

  std::int64_t lower[CFI_MAX_RANK], upper[CFI_MAX_RANK];
  if (rank > 0) {
    const char* value = static_cast<const char*>(descriptor_at(component, kBoundsAt).base_addr);
    // Each dimension takes two entries, lower then upper, hence the double step. An entry has its
    // tag in byte 0 and its number 8 bytes in.
    for (int k = 0; k < rank; ++k, value += 2 * kValueBytes) {
      if (value[0] != kExplicit || value[kValueBytes] != kExplicit)
        report_unsupported(s, "a NAMELIST variable whose component has bounds set by a type parameter");
      lower[k] = field<std::int64_t>(value, 8);
      upper[k] = field<std::int64_t>(value, kValueBytes + 8);
    }
  }
  // A COMPLEX kind is that of one part, so kind 8 takes 16 bytes. For the other intrinsic numeric
  // types the kind is the size.
  std::int64_t element = category == Category::kComplex ? 2 * kind : kind;
  const char* nested = nullptr;
  if (category == Category::kDerived) {
    nested = static_cast<const char*>(descriptor_at(component, kDerivedAt).base_addr);
    element = field<std::int64_t>(nested, kSizeAt);
  } else if (category == Category::kCharacter) {
    if (component[kCharacterLengthAt] != kExplicit)
      report_unsupported(s, "a NAMELIST variable with a CHARACTER component of deferred length");
    // A length in characters, which is also bytes: CHARACTER kinds other than 1 are refused below.
    element = field<std::int64_t>(component, kCharacterLengthAt + 8);
  }
  // Dimensions with their bounds and the strides of a contiguous array.
  auto dimensions = [&] {
    // For a 4-byte component with bounds (1:2, 0:2) the words are 1, 2, 4 and then 0, 2, 8. An
    // empty dimension makes the strides after it 0.
    std::int64_t stride = element;
    for (int k = 0; k < rank; ++k) {
      stream.word(word32(s, lower[k])).word(word32(s, upper[k])).word(word32(s, stride));
      stride *= upper[k] >= lower[k] ? upper[k] - lower[k] + 1 : 0;
    }
  };
  if (nested != nullptr) {
    std::int32_t size = word32(s, element);
    auto count = static_cast<qelvmdd_word>(element_count(descriptor_at(nested, kComponentsAt)));
    if (rank == 0) {
      stream.structure(static_cast<std::int32_t>(count), size);
    } else {
      // Count, size and rank come first, then three words per dimension; the components must
      // follow those, since they belong to the opened group.
      stream.raw(type::kStructureOpen, pass::kArray, {count, static_cast<qelvmdd_word>(size), static_cast<qelvmdd_word>(rank)});
      dimensions();
    }
    // The addresses sent are those of the first element; for an array the strides stand for the
    // rest.
    add_components(s, stream, nested, at);
    stream.end_structure();
    return;
  }
  ItemType item = item_type_of_kind(static_cast<int>(category), kind);
  if (item.code == 0) report_unsupported(s, item.unsupported);
  bool characters = item.code == type::kCharacter;
  if (rank == 0) {
    if (characters) stream.chars(at, word32(s, element));
    else stream.raw(item.code, pass::kAddress, {reinterpret_cast<qelvmdd_word>(at)});
    return;
  }
  // Rank and address, then the element length for CHARACTER alone, then the dimensions:
  // add_variable writes the same order, so change both together.
  stream.raw(item.code, characters ? pass::kCharacterArray : pass::kArray,
             {static_cast<qelvmdd_word>(rank), reinterpret_cast<qelvmdd_word>(at)});
  if (characters) stream.word(word32(s, element));
  dimensions();
}

void add_components(Statement& s, qelvmdd::ItemStream& stream, const char* type, char* base) {
  // Tested here so that the check covers nested types as well as the variable's own type.
  if (field<std::uint32_t>(type, kSpecialBitsAt) & kDefinedIoBits)
    report_unsupported(s, "a NAMELIST variable with defined I/O");
  // One item or group goes out per component, which matches the count the caller put in the
  // group's opening.
  for_each_element(descriptor_at(type, kComponentsAt),
                   [&](char* component) { add_component(s, stream, component, base); });
}

// A derived-type variable: the structure group over its first element,
// with the shape of the array for an array of structures.
void add_structure(Statement& s, qelvmdd::ItemStream& stream, const CFI_cdesc_t& d) {
  const char* type = derived_type_of(d);
  if (type == nullptr) report_unsupported(s, "a derived-type NAMELIST variable without its type description");
  std::int32_t size = word32(s, static_cast<std::int64_t>(d.elem_len));
  auto count = static_cast<qelvmdd_word>(element_count(descriptor_at(type, kComponentsAt)));
  if (d.rank == 0) {
    stream.structure(static_cast<std::int32_t>(count), size);
  } else {
    stream.raw(type::kStructureOpen, pass::kArray, {count, static_cast<qelvmdd_word>(size), static_cast<qelvmdd_word>(d.rank)});
    for (int k = 0; k < d.rank; ++k) {
      std::int64_t lower = d.dim[k].lower_bound;
      // The stride is the descriptor's own, so an array with gaps between its elements is
      // described correctly. A lower bound of 1 with extent 0 gives an upper bound of 0, an empty
      // dimension.
      stream.word(word32(s, lower)).word(word32(s, lower + d.dim[k].extent - 1)).word(word32(s, d.dim[k].sm));
    }
  }
  add_components(s, stream, type, static_cast<char*>(d.base_addr));
  stream.end_structure();
}

// The library's true (-1) as Flang keeps it (1), in every LOGICAL
// component of the structure at `base`.
void normalise_components(const char* type, char* base) {
  // Nothing is refused here: add_component has already stopped the statement for pointer or
  // allocatable components and for bounds that are not explicit, so this must run only after the
  // group was built.
  for_each_element(descriptor_at(type, kComponentsAt), [&](char* component) {
    auto category = static_cast<Category>(component[kCategoryAt]);
    int kind = component[kKindAt];
    int rank = component[kRankAt];
    char* at = base + field<std::int64_t>(component, kOffsetAt);
    std::int64_t count = 1;
    const char* value = rank > 0 ? static_cast<const char*>(descriptor_at(component, kBoundsAt).base_addr) : nullptr;
    for (int k = 0; k < rank; ++k, value += 2 * kValueBytes) {
      // Bounds 0:2 count 3 elements; 5:4 gives 0, and the loops below then touch nothing.
      std::int64_t extent = field<std::int64_t>(value, kValueBytes + 8) - field<std::int64_t>(value, 8) + 1;
      count *= extent > 0 ? extent : 0;
    }
    if (category == Category::kLogical) {
      for (std::int64_t i = 0; i < count; ++i) normalise_logical(at + i * kind, static_cast<std::size_t>(kind));
    } else if (category == Category::kDerived) {
      const char* nested = static_cast<const char*>(descriptor_at(component, kDerivedAt).base_addr);
      std::int64_t size = field<std::int64_t>(nested, kSizeAt);
      // Elements of a nested array lie one type size apart, and each is walked with its own base.
      for (std::int64_t i = 0; i < count; ++i) normalise_components(nested, at + i * size);
    }
  });
}

void add_variable(Statement& s, qelvmdd::ItemStream& stream, const GroupItem& variable) {
  const CFI_cdesc_t& d = layout(*variable.descriptor);
  if (d.type == CFI_type_struct) {
    stream.name(variable.name);
    add_structure(s, stream, d);
    return;
  }
  ItemType item = item_type_of(d);
  if (item.code == 0) report_unsupported(s, item.unsupported);
  // Tested before the casts to 32 bits below, which then lose nothing.
  if (d.elem_len > INT32_MAX) report_unsupported(s, "a CHARACTER item longer than 2147483647 characters");
  // The limit is on bytes, not elements: 536870912 elements of 4 bytes make 2147483648, one too
  // many.
  std::int64_t total = static_cast<std::int64_t>(d.elem_len) * element_count(d);
  if (total > INT32_MAX) report_unsupported(s, "a NAMELIST variable of more than 2147483647 bytes");
  stream.name(variable.name);
  bool characters = item.code == type::kCharacter;
  if (d.rank == 0) {
    if (characters)
      stream.chars(static_cast<char*>(d.base_addr), static_cast<std::int32_t>(d.elem_len));
    else
      stream.raw(item.code, pass::kAddress, {reinterpret_cast<qelvmdd_word>(d.base_addr)});
    return;
  }
  // An array with its own bounds, so that input subscripts name its elements.
  stream.raw(item.code, characters ? pass::kCharacterArray : pass::kArray,
             {static_cast<qelvmdd_word>(d.rank), reinterpret_cast<qelvmdd_word>(d.base_addr)});
  if (characters) stream.word(static_cast<std::int32_t>(d.elem_len));
  for (int k = 0; k < d.rank; ++k) {
    // The upper bound is derived: lower -1 with extent 3 gives 1. The stride may be negative, so
    // it is tested at both ends.
    std::int64_t lower = d.dim[k].lower_bound, upper = lower + d.dim[k].extent - 1;
    if (lower < INT32_MIN || upper > INT32_MAX || d.dim[k].sm > INT32_MAX || d.dim[k].sm < INT32_MIN)
      report_unsupported(s, "a NAMELIST array whose bounds or strides pass 32 bits");
    stream.word(static_cast<std::int32_t>(lower))
        .word(static_cast<std::int32_t>(upper))
        .word(static_cast<std::int32_t>(d.dim[k].sm));
  }
}

bool namelist(Cookie cookie, const void* flang_group) {
  Statement& s = statement_of(cookie);
  const Group& group = *static_cast<const Group*>(flang_group);
  if (s.internal()) report_unsupported(s, "a NAMELIST statement on an internal file");
  qelvmdd::ItemStream stream;
  stream.name(group.name);
  for (std::size_t k = 0; k < group.items; ++k) add_variable(s, stream, group.item[k]);
  stream.terminator(type::kEndOfList);
  // The stream carries the variables' addresses, so input lands directly in Flang's storage and
  // can be corrected in place afterwards.
  bool ok = s.run_namelist(stream);
  // Done whether or not the statement succeeded, as a failed read may already have stored some
  // values. Variables the input did not name are rewritten too, which leaves 1 and 0 as they were.
  if (s.input()) {
    // The library's true (-1) as Flang keeps it (1).
    for (std::size_t k = 0; k < group.items; ++k) {
      const CFI_cdesc_t& d = layout(*group.item[k].descriptor);
      if (d.type == CFI_type_struct) {
        if (const char* type = derived_type_of(d))
          for_each_element(d, [&](char* e) { normalise_components(type, e); });
      } else if (item_type_of(d).logical) {
        // The walk follows the descriptor's strides, so gaps between elements stay untouched and
        // an empty array is skipped.
        for_each_element(d, [&](char* e) { normalise_logical(e, d.elem_len); });
      }
    }
  }
  return ok;
}

}  // namespace

}  // namespace zandor::flang_front

namespace Fortran::runtime::io {

using zandor::flang_front::Cookie;

// Both entries share one path; the direction comes from the statement behind the cookie, not from
// which entry was called.
bool IODEF(OutputNamelist)(Cookie cookie, const NamelistGroup& group) {
  return zandor::flang_front::namelist(cookie, &group);
}
bool IODEF(InputNamelist)(Cookie cookie, const NamelistGroup& group) {
  return zandor::flang_front::namelist(cookie, &group);
}

}  // namespace Fortran::runtime::io
