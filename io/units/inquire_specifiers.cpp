/*
 * Turns the item list of an INQUIRE statement into a block of slots, one per specifier, and later
 * puts the answers into the program's variables. The decoder takes one item at a time, finds the
 * rule for its code in a table, and lets that rule decide which types and addresses are
 * acceptable. What passes is kept as address, length and type, and the two writers rely on those
 * checks, testing nothing themselves. Decoding therefore has to succeed before an answer is
 * written.
 */
#include "io/units/inquire_specifiers.h"

#include <cstring>

#include "io/units/file_names.h"

namespace zandor {

namespace {

enum class SpecifierKind : std::uint8_t {
  kInput,   // FILE, DEFAULTFILE: a text the statement reads
  kText,    // a CHARACTER variable
  kNumber,  // an INTEGER or LOGICAL variable
};

struct SpecifierRule {
  std::uint8_t code;
  InquirySlot slot;
  SpecifierKind kind;
};

using S = InquirySlot;
using K = SpecifierKind;
// Each slot appears in exactly one row and no code is repeated. The lookup goes by value, so the
// gaps between codes are harmless.
constexpr SpecifierRule kSpecifierRules[] = {
    {2, S::kAccess, K::kText},          {6, S::kBlank, K::kText},
    {8, S::kCarriageControl, K::kText}, {10, S::kDefaultFile, K::kInput},
    {13, S::kFile, K::kInput},          {15, S::kForm, K::kText},
    {18, S::kOrganization, K::kText},   {21, S::kRecl, K::kNumber},
    {23, S::kRecordType, K::kText},     {27, S::kExist, K::kNumber},
    {29, S::kNamed, K::kNumber},        {31, S::kNextRec, K::kNumber},
    {33, S::kNumber, K::kNumber},       {35, S::kOpened, K::kNumber},
    {37, S::kDirect, K::kText},         {39, S::kFormatted, K::kText},
    {41, S::kKeyed, K::kText},          {43, S::kName, K::kText},
    {45, S::kSequential, K::kText},     {47, S::kUnformatted, K::kText},
    {50, S::kBlockSize, K::kNumber},    {52, S::kConvert, K::kText},
    {58, S::kAction, K::kText},         {59, S::kDelim, K::kText},
    {60, S::kPad, K::kText},            {61, S::kPosition, K::kText},
    {62, S::kRead, K::kText},           {63, S::kReadWrite, K::kText},
    {64, S::kWrite, K::kText},          {66, S::kIoFocus, K::kNumber},
    {67, S::kMode, K::kText},           {68, S::kShare, K::kText},
    {70, S::kBinary, K::kText},         {71, S::kBuffered, K::kText},
};

const SpecifierRule* rule_of(std::uint8_t code) {
  for (const SpecifierRule& rule : kSpecifierRules)
    if (rule.code == code) return &rule;
  return nullptr;
}

// An answer goes into a scalar variable that the program owns: one given by
// value lives in the argument block, and an array has no single place.
bool scalar_variable(std::int32_t passing_class) {
  return passing_class == passing::kAddress || passing_class == passing::kAddressAlternate ||
         passing_class == passing::kCharacter || passing_class == passing::kLengthAddress;
}

// Fills the slot only after the checks for its kind pass; on failure the slot keeps what it had.
ConditionCode store(const SpecifierRule& rule, const ItemInfo& item, const ArrayInfo& array, Specifier* specifier) {
  bool character = item.type == item_type::kCharacter;
  switch (rule.kind) {
    case SpecifierKind::kInput:
      // A null address with no length becomes an empty text with a real address, so given() is
      // still true. Without a character type the length comes from the NUL, and the scan bound of
      // kMaxFileName + 1 lets an overlong name still measure as too long.
      if (item.address == nullptr) {
        if (item.length > 0) return cond::kInvalidArgument;
        *specifier = Specifier{const_cast<char*>(""), 0, item.type};
      } else if (character) {
        *specifier = Specifier{item.address, item.length > 0 ? item.length : 0, item.type};
      } else {
        // A NUL-terminated text; nothing past what a name can use is read.
        std::size_t length = strnlen(item.address, kMaxFileName + 1);
        *specifier = Specifier{item.address, static_cast<std::int32_t>(length), item.type};
      }
      return kSuccess;
    case SpecifierKind::kText:
      // A null address passes when the length is zero, and given() is then false for that slot.
      if (!character || !scalar_variable(array.passing_class) || item.length < 0 ||
          (item.address == nullptr && item.length > 0))
        return cond::kInvalidArgument;
      *specifier = Specifier{item.address, item.length, item.type};
      return kSuccess;
    case SpecifierKind::kNumber:
      // The width stored comes from the type, not from the item's length, and later serves as the
      // byte count of the copy.
      if (!(item_type::is_integer(item.type) || item_type::is_logical(item.type)) ||
          !scalar_variable(array.passing_class) || item.address == nullptr)
        return cond::kInvalidArgument;
      *specifier = Specifier{item.address, kItemTypeSizes[item.type], item.type};
      return kSuccess;
  }
  return cond::kInvalidArgument;
}

}  // namespace

ConditionCode decode_inquire_specifiers(ItemCursor items, InquireParameters* parameters) {
  for (;;) {
    std::int32_t type = peek_type(items);
    if (type == item_type::kEndOfList) return kSuccess;
    if (type == item_type::kEndOfCall || type >= item_type::kGroupOpen) return cond::kInvalidArgument;
    ItemInfo item;
    ArrayInfo array;
    if (ConditionCode failure = decode_item(items, item, array)) return failure;
    // The code follows the item, so decode_item must first move the cursor past it.
    auto code = static_cast<std::uint8_t>(items.desc[0]);
    items.desc += 2;
    const SpecifierRule* rule = rule_of(code);
    if (rule == nullptr) return cond::kInvalidArgument;
    // A specifier given twice overwrites its slot, so the last one counts.
    if (ConditionCode failure = store(*rule, item, array, &(*parameters)[rule->slot])) return failure;
    // Once cleared, this makes an INQUIRE by file also search the units for one connected to the
    // file.
    if (rule->slot != InquirySlot::kFile && rule->slot != InquirySlot::kDefaultFile &&
        rule->slot != InquirySlot::kExist)
      parameters->only_exist = false;
  }
}

void write_text_answer(const Specifier& variable, const char* text, std::size_t length) {
  auto size = static_cast<std::size_t>(variable.length);
  // With a length of 3, "YES" fits exactly and "UNKNOWN" becomes "UNK"; with 5, "YES" gets two
  // blanks.
  if (length > size) length = size;
  std::memcpy(variable.address, text, length);
  std::memset(variable.address + length, ' ', size - length);
}

// The width must not exceed the value's eight bytes. In one byte 300 is stored as 44, while -1
// stays -1 at every width.
void write_number_answer(const Specifier& variable, std::int64_t value) {
  // Little-endian: the low bytes of the value are the narrower integer.
  std::memcpy(variable.address, &value, static_cast<std::size_t>(variable.length));
}

}  // namespace zandor
