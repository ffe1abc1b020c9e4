// The CLOSE statement.
#include <cstring>

#include "io/statement/io_error.h"
#include "diagnostics/report.h"
#include "io/statement/io_statement_block.h"
#include "io/statement/item_descriptor.h"
#include "io/units/close_unit.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "io/units/standard_units.h"
#include "qelvmdd/units.h"

namespace zandor {

namespace {

constexpr std::uint8_t kDispositionKeyword = 12;

struct DispositionWord {
  const char* word;
  Disposition code;
};
// Matching folds the program's text and not these words, so an entry has to be upper case to be
// found. SAVE and KEEP give the same code.
constexpr DispositionWord kDispositionWords[] = {
    {"SAVE", Disposition::kKeep},         {"KEEP", Disposition::kKeep},
    {"DELETE", Disposition::kDelete},     {"PRINT", Disposition::kPrint},
    {"SUBMIT", Disposition::kSubmit},     {"PRINT/DELETE", Disposition::kPrintDelete},
    {"SUBMIT/DELETE", Disposition::kSubmitDelete},
};

// A keyword's character value: upper case, trailing blanks dropped (one
// character is always kept), then an exact match with a table word.
bool disposition_of(const char* text, std::int32_t length, Disposition* code) {
  while (length > 1 && text[length - 1] == ' ') --length;
  // Lengths are compared before characters, so PRINT does not stop at the front of PRINT/DELETE. A
  // value of blanks shrinks to one blank and matches nothing.
  for (const DispositionWord& entry : kDispositionWords) {
    std::int32_t n = static_cast<std::int32_t>(std::strlen(entry.word));
    if (n != length) continue;
    bool same = true;
    for (std::int32_t i = 0; i < n && same; ++i) {
      // Folds ASCII letters only: 'd' is 100, and 100 - 32 gives 68, 'D'.
      char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 32) : text[i];
      same = c == entry.word[i];
    }
    if (same) {
      *code = entry.code;
      return true;
    }
  }
  // `*code` is written only on a match, so the caller's kNotGiven survives a failure here.
  return false;
}

// CLOSE takes one keyword, the disposition, as a word or a number.
ConditionCode decode_close_keywords(ItemCursor cursor, Disposition* disposition) {
  *disposition = Disposition::kNotGiven;
  // Runs until the end-of-list type. When the keyword is repeated the last value wins, and an
  // empty list leaves kNotGiven.
  for (;;) {
    if (peek_type(cursor) == item_type::kEndOfList) return kSuccess;
    ItemInfo item;
    ArrayInfo array;
    if (ConditionCode failure = decode_item(cursor, item, array)) return failure;
    std::uint8_t keyword = static_cast<std::uint8_t>(cursor.desc[0]);
    cursor.desc += 2;
    if (keyword != kDispositionKeyword) return cond::kInvalidArgument;
    if (item.type == item_type::kCharacter) {
      if (!disposition_of(item.address, item.length, disposition)) return cond::kInvalidArgument;
    } else {
      // The number is cast without a range check; set_disposition() answers a code it does not
      // know with kInvalidArgument.
      std::int32_t value;
      std::memcpy(&value, item.address, 4);
      *disposition = static_cast<Disposition>(value);
    }
  }
}

constexpr std::uint32_t kIostatFlag = 1;

}  // namespace

}  // namespace zandor

using namespace zandor;

int32_t for_close(qelvmdd_io_block* ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args) {
  auto* statement = reinterpret_cast<IoStatementBlock*>(ios);
  LUB* found = nullptr;
  if (ConditionCode failure = begin_statement(unit, op::kClose, statement, &found))
    return begin_failed(failure, unit, flags);
  LUB& lub = *found;
  // A unit that is not connected has no file to close, so its keyword list is not even decoded and
  // control goes straight to the discard.
  if (lub.attr1 & attr1::kConnected) {
    // Set from this statement's flags before the first error that can be raised against the unit;
    // the bit may still hold an earlier statement's choice.
    lub.attr1 = (flags & kIostatFlag) ? lub.attr1 | attr1::kErrOrIostat : lub.attr1 & ~attr1::kErrOrIostat;
    Disposition disposition;
    if (ConditionCode failure = decode_close_keywords(ItemCursor{desc, args}, &disposition))
      return raise_io_error(IoErrorKind::kEndStatement, failure, failure, lub);
    // Makes close_file() leave the unit's fields in place instead of emptying them, since the unit
    // itself is discarded below.
    lub.attr2 |= attr2::kDiscardAfterClose;
    if (ConditionCode failure = close_file(lub, disposition)) {
      // The error is raised while the unit still exists, and its result is kept across the
      // discard.
      std::int32_t result = raise_io_error(IoErrorKind::kNone, failure, failure, lub);
      discard_unit(unit);
      return result;
    }
  }
  if (ConditionCode failure = discard_unit(unit)) return begin_failed(failure, unit, flags);
  // The unit is gone by now, so the statement must not keep a pointer to it.
  if (statement != nullptr) statement->lub = nullptr;
  if (is_preconnected(unit)) {
    // A standard unit the program closed no longer counts as preconnected.
    LUB* fresh = nullptr;
    // The discard removed the old entry, so the mark goes on a unit taken anew under the same
    // number. If that fails, CLOSE still returns 0.
    if (begin_statement(unit, op::kClose, nullptr, &fresh) == kSuccess) {
      fresh->attr3 |= attr3::kStandardUnitClosed;
      end_statement(*fresh);
    }
  }
  return 0;
}
