/*
 * Runs the OPEN statement, from the call's flags and keyword list to a connected unit. for_open
 * fetches the optional extension word and calls open_statement, which readies the unit, copies the
 * flags into it and decodes the list into one OpenParameters block by way of the rule table. A
 * unit without a connection goes straight to connect. A connected one passes through reopen first,
 * which either finds the same file, so that only the changeable settings are applied, or closes
 * the old connection so that connect can make a new one.
 */
#include "io/units/open_statement.h"

#include "io/units/control_flags.h"

#include <cstdarg>
#include <cstring>

#include "io/statement/io_error.h"
#include "diagnostics/report.h"
#include "host/host.h"
#include "io/statement/io_statement_block.h"
#include "io/units/connection.h"
#include "io/units/conversion_choice.h"
#include "io/units/file_names.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/units.h"

namespace zandor {

namespace {

namespace flag = control_flag;

// What a keyword's value is and where it goes.
enum class ValueKind : std::uint8_t { kNone, kNumber, kWord, kText, kAddress, kIgnored };

// The kind decides which member pointer, if any, is set; the others are null and must not be used.
// kWord shares number with kNumber, since a word is stored as its code.
struct KeywordRule {
  std::uint8_t code;
  ValueKind kind;
  std::int32_t OpenParameters::*number;
  OpenText OpenParameters::*text;
  void* OpenParameters::*address;
};

constexpr KeywordRule number(std::uint8_t code, std::int32_t OpenParameters::*field) {
  return {code, ValueKind::kNumber, field, nullptr, nullptr};
}
constexpr KeywordRule word(std::uint8_t code, std::int32_t OpenParameters::*field) {
  return {code, ValueKind::kWord, field, nullptr, nullptr};
}
constexpr KeywordRule text(std::uint8_t code, OpenText OpenParameters::*field) {
  return {code, ValueKind::kText, nullptr, field, nullptr};
}
constexpr KeywordRule address(std::uint8_t code, void* OpenParameters::*field) {
  return {code, ValueKind::kAddress, nullptr, nullptr, field};
}
constexpr KeywordRule ignored(std::uint8_t code) { return {code, ValueKind::kIgnored, nullptr, nullptr, nullptr}; }

using P = OpenParameters;
// Codes must be unique, because rule_of returns the first match. A word() row also needs a table
// in keyword_words: without one, character values would fail with kKeywordValueError. FILE= and
// NAME= fill the same field, so the later one in the list wins.
constexpr KeywordRule kKeywordRules[] = {
    word(keyword::kAccess, &P::access),
    address(keyword::kAssociateVariable, &P::associated_variable),
    number(keyword::kAssociateVariableType, &P::associated_type),
    word(keyword::kBlank, &P::blank),
    word(keyword::kCarriageControl, &P::carriage_control),
    text(keyword::kDefaultFile, &P::default_file),
    word(keyword::kDispose, &P::dispose),
    text(keyword::kFile, &P::file),
    word(keyword::kForm, &P::form),
    word(keyword::kOrganization, &P::organization),
    number(keyword::kReadOnly, &P::read_only),
    number(keyword::kRecl, &P::record_length),
    word(keyword::kRecordType, &P::record_type),
    number(keyword::kShared, &P::shared),
    word(keyword::kStatus, &P::status),
    text(keyword::kName, &P::file),
    number(keyword::kMaxRec, &P::max_record),
    number(keyword::kBlockSize, &P::block_size),
    number(keyword::kBufferCount, &P::buffer_count),
    word(keyword::kConvert, &P::convert),
    ignored(keyword::kUnused54),
    ignored(keyword::kUnused55),
    ignored(keyword::kUnused56),
    address(keyword::kUserOpen, &P::user_open),
    word(keyword::kAction, &P::action),
    word(keyword::kDelim, &P::delim),
    word(keyword::kPad, &P::pad),
    word(keyword::kPosition, &P::position),
    number(keyword::kReclInBytes, &P::record_length),
    number(keyword::kIoFocus, &P::iofocus),
    word(keyword::kMode, &P::mode),
    word(keyword::kShare, &P::share),
    text(keyword::kTitle, &P::title),
    word(keyword::kBuffered, &P::buffered),
};

const KeywordRule* rule_of(std::uint8_t code) {
  for (const KeywordRule& rule : kKeywordRules)
    if (rule.code == code) return &rule;
  return nullptr;
}

// A numeric value in its own width, sign-extended.
std::int64_t integer_value(const ItemInfo& item) {
  // The smaller of the type's size and the item's length counts. A 4-byte type with length 2
  // holding 0xFFFF gives -1, a size of 3 reads only 2 bytes, and a size of 0 or less gives 0. The
  // type indexes the size table unchecked, so decode_open_keywords must reject group and end types
  // first.
  std::int32_t size = kItemTypeSizes[item.type];
  if (item.length < size) size = item.length;
  if (size >= 8) {
    std::int64_t v;
    std::memcpy(&v, item.address, 8);
    return v;
  }
  if (size >= 4) {
    std::int32_t v;
    std::memcpy(&v, item.address, 4);
    return v;
  }
  if (size >= 2) {
    std::int16_t v;
    std::memcpy(&v, item.address, 2);
    return v;
  }
  return size == 1 ? static_cast<std::int8_t>(item.address[0]) : 0;
}

ConditionCode store_value(const KeywordRule& rule, const ItemInfo& item, OpenParameters* p) {
  bool character = item.type == item_type::kCharacter;
  switch (rule.kind) {
    case ValueKind::kNone: return cond::kInvalidArgument;
    case ValueKind::kIgnored: return kSuccess;
    case ValueKind::kText:
      if (character) {
        // The block keeps the caller's address and copies nothing, so the argument must outlive
        // the use of the block. A negative length becomes 0.
        p->*rule.text = OpenText{item.address, item.length > 0 ? item.length : 0};
      } else {
        // A NUL-terminated text; nothing past what a name can use is read.
        std::size_t length = strnlen(item.address, kMaxFileName + 1);
        // A name that is too long comes out as kMaxFileName + 1, so it cannot be mistaken for one
        // that just fits.
        p->*rule.text = OpenText{item.address, static_cast<std::int32_t>(length)};
      }
      return kSuccess;
    case ValueKind::kWord:
      if (character) {
        std::int32_t code = look_up_word(keyword_words(rule.code), item.address, item.length);
        if (code == 0) return cond::kKeywordValueError;
        p->*rule.number = code;
      } else {
        // A number is taken as the code itself, without a check against the word table. ACCESS=9
        // is stored here, and on a connected unit it is reopen that refuses it with
        // kIllegalAccessValue.
        p->*rule.number = static_cast<std::int32_t>(integer_value(item));
        // In the block 0 means not given, so an explicit numeric 0 becomes kNative (9) to keep it
        // apart from an absent CONVERT=.
        if (rule.code == keyword::kConvert && p->convert == 0) p->convert = open_convert::kNative;
      }
      return kSuccess;
    case ValueKind::kNumber:
    case ValueKind::kAddress:
      if (character) return cond::kInternalConsistency;
      if (rule.kind == ValueKind::kAddress) {
        p->*rule.address = reinterpret_cast<void*>(static_cast<std::uintptr_t>(integer_value(item)));
        return kSuccess;
      }
      p->*rule.number = static_cast<std::int32_t>(integer_value(item));
      // Both RECL codes write record_length, so the last one decides value and unit together: code
      // 21 with 80, then code 65 with 320, leaves 320 and recl_in_bytes true.
      if (rule.code == keyword::kRecl || rule.code == keyword::kReclInBytes) {
        p->record_length_given = true;
        p->recl_in_bytes = rule.code == keyword::kReclInBytes;
      }
      // The flag makes IOFOCUS=0 count as given, so reopen rejects it like any other value.
      if (rule.code == keyword::kIoFocus) p->iofocus_given = true;
      return kSuccess;
  }
  return cond::kInvalidArgument;
}

// Re-OPEN of a connected unit: *same when the OPEN names the unit's file;
// otherwise the old connection is closed (the LUB stays, empty).
ConditionCode reopen(const OpenParameters& p, LUB& lub, bool* same, ResolvedName* resolved) {
  *same = false;
  if (ConditionCode failure = resolve_file_name(lub, p.status, p.file, p.default_file, resolved)) return failure;

  // The checks from here to the comparison of names return before close_connection is reached, so
  // a value refused by them does not take that path.
  if (p.access < 0 || p.access > open_access::kKeyed) return illegal_value(lub, cond::kIllegalAccessValue);
  std::int32_t form = p.form;
  if (form != 0 && form != open_form::kFormatted && form != open_form::kUnformatted && form != open_form::kBinary)
    return illegal_value(lub, cond::kIllegalFormValue);
  // DIRECT (2) and KEYED (4) default to unformatted; other values, including 0 for no ACCESS=,
  // default to formatted. ACCESS='DIRECT' alone thus gives form 2, and the unit's attr3 bit then
  // picks between the two unformatted kinds.
  if (form == 0)
    form = p.access == open_access::kDirect || p.access == open_access::kKeyed ? open_form::kUnformatted
                                                                             : open_form::kFormatted;
  FormKind kind = form == open_form::kFormatted ? FormKind::kFormatted
                  : form == open_form::kBinary  ? FormKind::kBinary
                  : (lub.attr3 & attr3::kUnitDefault29Binary) ? FormKind::kUnformattedBinaryLayout
                                                               : FormKind::kUnformatted;
  StructureKind structure = structure_kind(p.access, kind);

  if (p.iofocus_given) return cond::kIoFocusIllegal;
  if (p.title.given()) return cond::kTitleIllegal;

  // A device is recognised by its stored name, and a null lub.file_name counts as a different
  // file. A disk file is recognised by comparing the open handle with the resolved name.
  bool device = resolved->device != device::kFile;
  if (device) {
    if (structure == StructureKind::kFormattedSequential) structure = StructureKind::kTerminal;
    if ((lub.attr2 & attr2::kCompatibility) && structure != StructureKind::kTerminal &&
        structure != StructureKind::kBinarySequential)
      return illegal_value(lub, cond::kTerminalIoInconsistent, cond::kInconsistentOrganization);
  }

  *same = device ? lub.file_name != nullptr && same_device_name(lub.file_name, resolved->name)
                 : host::same_file(lub.handle, resolved->name);
  // Success with *same false tells open_statement that the unit is free for connect.
  if (!*same) {
    lub.attr3 |= attr3::kReopenClosing;
    return close_connection(lub);
  }
  // Without FORM= and ACCESS= the structure comes from defaults alone, so comparing it would
  // refuse a plain repeated OPEN of, say, a direct-access unit.
  if ((lub.attr2 & attr2::kCompatibility) && (p.form != 0 || p.access != 0) && structure != lub.structure)
    return cond::kParameterMismatch;
  return kSuccess;
}

// The settings that an OPEN of the unit's own file may change; a given
// DISPOSE= replaces the unit's disposition.
ConditionCode apply_changeable_settings(const OpenParameters& p, LUB& lub) {
  // Settings are stored one by one, so a failure partway leaves the earlier ones in the unit; the
  // caller raises it with kUndoConnection.
  if (ConditionCode failure = apply_blank(lub, p.blank)) return failure;
  if (p.carriage_control != 0) {
    if (p.carriage_control < carriage_control::kFortran || p.carriage_control > carriage_control::kNone)
      return illegal_value(lub, cond::kIllegalCarriageControlValue);
    lub.carriage_control = static_cast<std::uint8_t>(p.carriage_control);
  }
  if (ConditionCode failure = apply_delim(lub, p.delim)) return failure;
  std::uint32_t disposition = 0;
  if (ConditionCode failure = disposition_bits(lub, p.dispose, &disposition)) return failure;
  // The three disposition bits are cleared together before the new ones go in, so DELETE does not
  // linger under a later KEEP. Without DISPOSE= the old bits stay.
  if (p.dispose != 0)
    lub.attr1 = (lub.attr1 & ~(attr1::kDisposeDelete | attr1::kDisposePrint | attr1::kDisposeSubmit)) | disposition;
  if (ConditionCode failure = apply_pad(lub, p.pad)) return failure;
  if (!lub.formatted()) return choose_conversion(lub, p);
  return kSuccess;
}

std::int32_t finish_open(LUB& lub) {
  lub.attr1 &= ~attr1::kStatementBits;
  lub.attr2 &= ~attr2::kStatementBits;
  end_statement(lub);
  return 0;
}

std::int32_t open_statement(IoStatementBlock* ios, std::int32_t unit, std::uint32_t flags, ItemCursor items,
                            std::uint32_t extension) {
  LUB* found = nullptr;
  if (ConditionCode failure = begin_statement(unit, op::kOpen, ios, &found))
    return begin_failed(failure, unit, flags);
  LUB& lub = *found;
  // raise_io_error gets the unit but not the flags, so the ERR/IOSTAT bit has to be in the unit
  // before the first failure is raised below.
  copy_open_flags(lub, flags, extension);
  if (lub.attr1 & attr1::kDefinedNotOpened)
    return raise_io_error(IoErrorKind::kEndStatement, cond::kDuplicateFileSpecifications, cond::kDuplicateFileSpecifications, lub);
  lub.current_record = 0;
  OpenParameters parameters;
  if (ConditionCode failure = decode_open_keywords(items, &parameters))
    return raise_io_error(IoErrorKind::kEndStatement, failure, failure, lub);

  ResolvedName resolved;
  if (lub.attr1 & attr1::kConnected) {
    bool same = false;
    if (ConditionCode failure = reopen(parameters, lub, &same, &resolved))
      return raise_io_error(IoErrorKind::kEndStatement, failure, failure, lub);
    if (same) {
      if (ConditionCode failure = apply_changeable_settings(parameters, lub))
        return raise_io_error(IoErrorKind::kUndoConnection, failure, failure, lub);
      // The statement's start unbound a "CON" unit; it stays bound per
      // statement.
      if (resolved.console_per_operation) lub.attr3 |= attr3::kConsolePerOperation;
      return finish_open(lub);
    }
    copy_open_flags(lub, flags, extension);
    // A name typed in or taken from the command line is not asked for again.
    if (resolved.asked) {
      // The text refers to resolved.name, so resolved is declared outside this block and lives
      // until connect returns. The default file is cleared because the name is already resolved.
      parameters.file = OpenText{resolved.name, static_cast<std::int32_t>(std::strlen(resolved.name))};
      parameters.default_file = OpenText{};
    }
  }
  if (ConditionCode failure = connect(parameters, lub))
    return raise_io_error(IoErrorKind::kUndoConnection, failure, failure, lub);
  return finish_open(lub);
}

}  // namespace

// The cursor is passed by value, so the caller's own position does not move. Keywords are stored
// as they are met: on a failure the block holds those decoded before it.
ConditionCode decode_open_keywords(ItemCursor items, OpenParameters* parameters) {
  for (;;) {
    std::int32_t type = peek_type(items);
    if (type == item_type::kEndOfList) return kSuccess;
    ItemInfo item;
    ArrayInfo array;
    if (ConditionCode failure = decode_item(items, item, array)) return failure;
    if (type == item_type::kEndOfCall || type >= item_type::kGroupOpen) return cond::kInvalidArgument;
    if (item.address == nullptr) {
      // An empty text may come without an address; no other value may.
      if (type != item_type::kCharacter || item.length > 0) return cond::kInvalidArgument;
      // The address is non-null on purpose: given() tests only the pointer, so an empty text still
      // counts as given.
      item.address = const_cast<char*>("");
    }
    // The keyword's code follows its value descriptor and is read once decode_item has moved past
    // that. The step of 2 also skips the byte after the code, which is not examined.
    auto code = static_cast<std::uint8_t>(items.desc[0]);
    items.desc += 2;
    const KeywordRule* rule = rule_of(code);
    if (rule == nullptr) return cond::kInvalidArgument;
    if (ConditionCode failure = store_value(*rule, item, parameters)) return failure;
  }
}

void copy_open_flags(LUB& lub, std::uint32_t flags, std::uint32_t extension) {
  set_bits(lub.attr1, attr1::kErrOrIostat, flags & flag::kIostat);
  copy_unit_defaults(lub, flags, extension, true);
}

}  // namespace zandor

using namespace zandor;

int32_t for_open(qelvmdd_io_block* ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args, ...) {
  std::uint32_t extension = 0;
  // The extension word is fetched only when the flag announces it, since reading a variadic
  // argument that was not passed is undefined behaviour. Without the flag it stays 0.
  if (flags & flag::kExtension) {
    va_list extra;
    va_start(extra, args);
    extension = static_cast<std::uint32_t>(va_arg(extra, qelvmdd_word));
    va_end(extra);
  }
  return open_statement(reinterpret_cast<IoStatementBlock*>(ios), unit, flags, ItemCursor{desc, args}, extension);
}
