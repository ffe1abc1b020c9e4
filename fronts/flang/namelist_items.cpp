// NAMELIST statements: Flang's group (its name, and each variable's name
// and descriptor) laid out as the library's group description and sent in
// the statement's one call.  Variables of intrinsic types go as scalars or
// arrays with their bounds; derived types and internal files are refused.
#include <climits>
#include <cstddef>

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
struct Group {
  const char* name;
  std::size_t items;
  const GroupItem* item;
  const void* defined_io;
};

void add_variable(Statement& s, qelvmdd::ItemStream& stream, const GroupItem& variable) {
  const CFI_cdesc_t& d = layout(*variable.descriptor);
  if (d.type == CFI_type_struct) report_unsupported(s, "a derived-type NAMELIST variable");
  ItemType item = item_type_of(d);
  if (item.code == 0) report_unsupported(s, item.unsupported);
  if (d.elem_len > INT32_MAX) report_unsupported(s, "a CHARACTER item longer than 2147483647 characters");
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
  bool ok = s.run_namelist(stream);
  if (s.input()) {
    // The library's true (-1) as Flang keeps it (1).
    for (std::size_t k = 0; k < group.items; ++k) {
      const CFI_cdesc_t& d = layout(*group.item[k].descriptor);
      if (item_type_of(d).logical) for_each_element(d, [&](char* e) { normalise_logical(e, d.elem_len); });
    }
  }
  return ok;
}

}  // namespace

}  // namespace zandor::flang_front

namespace Fortran::runtime::io {

using zandor::flang_front::Cookie;

bool IODEF(OutputNamelist)(Cookie cookie, const NamelistGroup& group) {
  return zandor::flang_front::namelist(cookie, &group);
}
bool IODEF(InputNamelist)(Cookie cookie, const NamelistGroup& group) {
  return zandor::flang_front::namelist(cookie, &group);
}

}  // namespace Fortran::runtime::io
