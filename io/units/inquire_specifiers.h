// The INQUIRE specifier block: the codes by which compiled code names the
// specifiers (qelvmdd/inquire.h), the block that a specifier list fills, and
// the writing of an answer into the program's variable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/statement/item_descriptor.h"

namespace zandor {

// The place of each specifier in the block, in the order of its words.
enum class InquirySlot : std::uint8_t {
  kDefaultFile, kFile, kExist, kNamed, kNextRec, kNumber, kOpened, kRecl,
  kAccess, kBlank, kCarriageControl, kConvert, kDirect, kForm, kFormatted, kKeyed,
  kName, kOrganization, kRecordType, kSequential, kUnformatted, kAction, kDelim, kPad,
  kPosition, kRead, kReadWrite, kWrite, kBlockSize, kIoFocus, kBinary, kMode,
  kShare, kBuffered,
  kCount,
};

// One specifier of the statement: an answer's variable (a text's length,
// a number's type code) or an input text.  A null address: not given.
struct Specifier {
  char* address = nullptr;
  std::int32_t length = 0;
  std::int32_t type = 0;
  bool given() const { return address != nullptr; }
};

struct InquireParameters {
  Specifier slots[static_cast<std::size_t>(InquirySlot::kCount)];
  // Nothing but FILE, DEFAULTFILE and EXIST was given: INQUIRE by file asks
  // the file system alone.
  bool only_exist = true;

  const Specifier& operator[](InquirySlot slot) const { return slots[static_cast<std::size_t>(slot)]; }
  Specifier& operator[](InquirySlot slot) { return slots[static_cast<std::size_t>(slot)]; }
};

// Fills the block (which the caller zeroed) from a specifier list.  48 for
// a code INQUIRE does not know or a variable that cannot take its answer.
ConditionCode decode_inquire_specifiers(ItemCursor items, InquireParameters* parameters);

// The answer's characters, cut to the variable's length, and blanks to its
// end.
void write_text_answer(const Specifier& variable, const char* text, std::size_t length);

// The value in the variable's own width: cut to 1, 2 or 4 bytes, or all 64
// bits.
void write_number_answer(const Specifier& variable, std::int64_t value);

}  // namespace zandor
