// Data items: each Output... or Input... call is one item sent to the
// statement's entry.  Scalars go by value (output) or by address (input);
// arrays in one array item when their shape fits the item's 32-bit words,
// element by element otherwise.  INQUIRE (IOLENGTH=) counts their bytes.
#include <climits>
#include <cstring>

#include "fronts/flang/derived_items.h"
#include "fronts/flang/derived_type_info.h"
#include "fronts/flang/descriptor_walk.h"
#include "fronts/flang/item_types.h"
#include "fronts/flang/statement.h"
#include "fronts/flang/unsupported.h"

namespace zandor::flang_front {

namespace {

// For INQUIRE (IOLENGTH=) adds the item's bytes to the statement's total and returns true, which
// callers hand back as success. They ask before begin_call(), so no item is built for such a
// statement; false means the item still has to be sent.
bool counted(Statement& s, std::size_t bytes) {
  if (s.kind() != Kind::kIoLength) return false;
  s.add_io_length(static_cast<std::int64_t>(bytes));
  return true;
}

// A value is copied into the call: it goes with the next item or the end.
bool send_value(Cookie cookie, std::int8_t code, const void* value, std::size_t size) {
  Statement& s = statement_of(cookie);
  if (counted(s, size)) return true;
  s.begin_call().value(code, value, size);
  return s.queue();
}

// Uses send() where send_value uses queue(): the item refers to the caller's variable, and
// InputLogical reads its local variable as soon as this returns.
bool send_address(Cookie cookie, std::int8_t code, void* variable, std::size_t size) {
  Statement& s = statement_of(cookie);
  if (counted(s, size)) return true;
  s.begin_call().address(code, variable);
  return s.send();
}

std::int32_t character_length(const Statement& s, std::size_t length) {
  if (length > INT32_MAX) report_unsupported(s, "a CHARACTER item longer than 2147483647 characters");
  return static_cast<std::int32_t>(length);
}

// Serves input as well as output, since the item carries the text's address and length either way.
// The kind is tested before counting, so a wide CHARACTER item ends the program even in INQUIRE
// (IOLENGTH=).
bool send_characters(Cookie cookie, const char* text, std::size_t length, int kind) {
  Statement& s = statement_of(cookie);
  if (kind != 1) report_unsupported(s, kind == 2 ? "a CHARACTER(KIND=2) item" : "a CHARACTER(KIND=4) item");
  if (counted(s, length)) return true;
  s.begin_call().characters(text, character_length(s, length));
  return s.send();
}

// An array whose extents, strides and total length fit 32-bit words goes
// as one item: class 7 (class 8 with the element length for CHARACTER).
bool fits_array_item(const CFI_cdesc_t& d) {
  // The product is tested after every dimension, so the 64-bit total cannot overflow:
  // send_descriptor has already limited elem_len, and both factors stay within 2147483647. A
  // REAL(8) array of 20000 by 20000 gives 8 * 20000 = 160000, then 3200000000, and is refused.
  std::int64_t total = static_cast<std::int64_t>(d.elem_len);
  for (int k = 0; k < d.rank; ++k) {
    if (d.dim[k].extent > INT32_MAX || d.dim[k].sm > INT32_MAX || d.dim[k].sm < INT32_MIN) return false;
    total *= d.dim[k].extent;
    if (total > INT32_MAX) return false;
  }
  return d.elem_len <= INT32_MAX;
}

// Sends one element as an item of its own. CHARACTER is tested first because it takes address and
// length in both directions; other types go by address for input and by value for output.
bool send_element(Statement& s, std::int8_t code, char* element, std::size_t size, bool input) {
  ItemCall& call = s.begin_call();
  if (code == type::kCharacter)
    call.characters(element, static_cast<std::int32_t>(size));
  else if (input)
    call.address(code, element);
  else
    call.value(code, element, size);
  return s.send();
}

// Common path of whole arrays, scalars with a descriptor and derived types. The order matters:
// derived types leave before item_type_of, unsupported types and lengths end the program before
// anything is counted or sent, and IOLENGTH is answered before the test for an empty array.
bool send_descriptor(Cookie cookie, const Descriptor& descriptor, bool input) {
  Statement& s = statement_of(cookie);
  const CFI_cdesc_t& d = layout(descriptor);
  if (d.type == CFI_type_struct) {
    if (s.kind() == Kind::kIoLength) return counted(s, static_cast<std::size_t>(element_count(d)) * d.elem_len);
    return send_derived(s, d, input);
  }
  ItemType item = item_type_of(d);
  if (item.code == 0) report_unsupported(s, item.unsupported);
  if (d.elem_len > INT32_MAX) report_unsupported(s, "a CHARACTER item longer than 2147483647 characters");
  std::int64_t count = element_count(d);
  // The byte count is elements times element length, whatever the strides: a section of 10 REAL(8)
  // elements adds 80.
  if (counted(s, static_cast<std::size_t>(count) * d.elem_len)) return true;
  // An array without elements sends no item; the result then only tells whether the statement can
  // still take items.
  if (count == 0) return !s.over();

  bool ok = true;
  if (d.rank == 0 || !fits_array_item(d)) {
    // A scalar, or an array too large for one item: element by element.
    for_each_element(d, [&](char* element) {
      // The walk cannot be broken off, so after the first failure the remaining elements are
      // visited but not sent.
      if (ok) ok = send_element(s, item.code, element, d.elem_len, input);
    });
  } else {
    ItemCall& call = s.begin_call();
    bool characters = item.code == type::kCharacter;
    call.descriptor(item.code, characters ? pass::kCharacterArray : pass::kArray);
    call.number(d.rank);
    call.word(d.base_addr);
    if (characters) call.number(static_cast<std::int64_t>(d.elem_len));
    // Each dimension adds three numbers: 1, the extent and the stride in bytes. A contiguous
    // REAL(4) array of 3 by 5 sends rank 2, its base address, then 1, 3, 4 and 1, 5, 12.
    for (int k = 0; k < d.rank; ++k) {
      call.number(1);
      call.number(d.dim[k].extent);
      call.number(d.dim[k].sm);
    }
    ok = s.send();
  }
  // Runs after the transfer, when the elements have been handed over for input, and also when it
  // failed, as earlier elements may already have been stored.
  if (input && item.logical) for_each_element(d, [&](char* element) { normalise_logical(element, d.elem_len); });
  return ok;
}

}  // namespace

}  // namespace zandor::flang_front

namespace Fortran::runtime::io {

using namespace zandor::flang_front;

bool IODEF(OutputDescriptor)(Cookie cookie, const Descriptor& descriptor) {
  return send_descriptor(cookie, descriptor, false);
}
bool IODEF(InputDescriptor)(Cookie cookie, const Descriptor& descriptor) {
  return send_descriptor(cookie, descriptor, true);
}

bool IODEF(OutputInteger8)(Cookie cookie, std::int8_t n) { return send_value(cookie, type::kInteger1, &n, sizeof n); }
bool IODEF(OutputInteger16)(Cookie cookie, std::int16_t n) { return send_value(cookie, type::kInteger2, &n, sizeof n); }
bool IODEF(OutputInteger32)(Cookie cookie, std::int32_t n) { return send_value(cookie, type::kInteger4, &n, sizeof n); }
bool IODEF(OutputInteger64)(Cookie cookie, std::int64_t n) { return send_value(cookie, type::kInteger8, &n, sizeof n); }
bool IODEF(OutputInteger128)(Cookie cookie, common::int128_t n) {
  // The test comes before the cast, which would otherwise drop the high bits: 2**63 ends the
  // program instead of being written as a negative number.
  if (n < INT64_MIN || n > INT64_MAX)
    report_unsupported(statement_of(cookie), "an INTEGER(16) value beyond INTEGER(8)");
  return IONAME(OutputInteger64)(cookie, static_cast<std::int64_t>(n));
}
bool IODEF(InputInteger)(Cookie cookie, std::int64_t& n, int kind) {
  // Indexed by kind, with 0 where there is no such integer. The range test runs first, so kind 16
  // never reads past the table. The reference is 64-bit for every kind; the code sent with the
  // address tells the variable's real width.
  static constexpr std::int8_t kCodes[] = {0, type::kInteger1, type::kInteger2, 0, type::kInteger4, 0, 0,
                                           0, type::kInteger8};
  if (kind < 1 || kind > 8 || kCodes[kind] == 0) report_unsupported(statement_of(cookie), "an INTEGER(16) item");
  return send_address(cookie, kCodes[kind], &n, static_cast<std::size_t>(kind));
}

bool IODEF(OutputReal32)(Cookie cookie, float x) { return send_value(cookie, type::kReal4, &x, sizeof x); }
bool IODEF(InputReal32)(Cookie cookie, float& x) { return send_address(cookie, type::kReal4, &x, sizeof x); }
bool IODEF(OutputReal64)(Cookie cookie, double x) { return send_value(cookie, type::kReal8, &x, sizeof x); }
bool IODEF(InputReal64)(Cookie cookie, double& x) { return send_address(cookie, type::kReal8, &x, sizeof x); }

// The two parts are laid side by side so that they go as one complex item of 8 bytes, not as two
// reals.
bool IODEF(OutputComplex32)(Cookie cookie, float re, float im) {
  float z[2] = {re, im};
  return send_value(cookie, type::kComplex4, z, sizeof z);
}
bool IODEF(InputComplex32)(Cookie cookie, float z[2]) {
  return send_address(cookie, type::kComplex4, z, 2 * sizeof *z);
}
bool IODEF(OutputComplex64)(Cookie cookie, double re, double im) {
  double z[2] = {re, im};
  return send_value(cookie, type::kComplex8, z, sizeof z);
}
bool IODEF(InputComplex64)(Cookie cookie, double z[2]) {
  return send_address(cookie, type::kComplex8, z, 2 * sizeof *z);
}

bool IODEF(OutputCharacter)(Cookie cookie, const char* text, std::size_t length, int kind) {
  return send_characters(cookie, text, length, kind);
}
bool IODEF(OutputAscii)(Cookie cookie, const char* text, std::size_t length) {
  return send_characters(cookie, text, length, 1);
}
bool IODEF(InputCharacter)(Cookie cookie, char* text, std::size_t length, int kind) {
  return send_characters(cookie, text, length, kind);
}
bool IODEF(InputAscii)(Cookie cookie, char* text, std::size_t length) {
  return send_characters(cookie, text, length, 1);
}

// True is sent as a 32-bit -1, all bits set, and false as 0.
bool IODEF(OutputLogical)(Cookie cookie, bool truth) {
  std::int32_t value = truth ? -1 : 0;
  return send_value(cookie, type::kLogical4, &value, sizeof value);
}
// A bool is narrower than the four-byte item, so the library gets a local word, which starts from
// the current truth value: if the transfer stores nothing, the variable keeps its value. Any
// nonzero word counts as true, and a failed transfer leaves the variable untouched.
bool IODEF(InputLogical)(Cookie cookie, bool& truth) {
  std::int32_t value = truth ? -1 : 0;
  bool ok = send_address(cookie, type::kLogical4, &value, sizeof value);
  if (ok) truth = value != 0;
  return ok;
}

// Derived-type items.  Defined I/O procedures (named by the table or bound
// to the type) are not called: the library has no child statements.
namespace {
// A null table or one without entries lets the item go on to send_descriptor; one entry is enough
// to end the program, whichever type or direction it is for.
bool derived_item(Cookie cookie, const Descriptor& descriptor, const NonTbpDefinedIoTable* table, bool input) {
  auto* procedures = reinterpret_cast<const zandor::flang_front::type_info::NonTbpDefinedIoTable*>(table);
  if (procedures != nullptr && procedures->items != 0)
    report_unsupported(statement_of(cookie), "a derived-type item with defined I/O");
  return send_descriptor(cookie, descriptor, input);
}
}  // namespace

bool IODEF(OutputDerivedType)(Cookie cookie, const Descriptor& descriptor, const NonTbpDefinedIoTable* table) {
  return derived_item(cookie, descriptor, table, false);
}
bool IODEF(InputDerivedType)(Cookie cookie, const Descriptor& descriptor, const NonTbpDefinedIoTable* table) {
  return derived_item(cookie, descriptor, table, true);
}

}  // namespace Fortran::runtime::io
