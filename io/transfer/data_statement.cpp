/*
 * Runs a data-transfer statement from its start call to the end of its I/O list. start_statement
 * picks the external or the internal prologue, which takes a LUB, fills its statement state, makes
 * the checks that apply and starts the transfer kind. Both prologues end in continue_statement,
 * which moves items until a terminator: one sort leaves the statement open for another call, the
 * other sends it to finish_statement. What must last between calls sits in the LUB, reached again
 * through the statement block. Once a LUB is held, most failures leave through fail_statement,
 * which releases the format first.
 */
#include "io/transfer/data_statement.h"

#include <cstring>

#include "io/statement/io_error.h"
#include "io/transfer/format_cache.h"
#include "io/transfer/format_compiler.h"
#include "io/transfer/formatted_records.h"
#include "io/transfer/internal_file.h"
#include "io/transfer/transfer_kinds.h"
#include "io/statement/io_statement_block.h"
#include "io/units/control_flags.h"
#include "io/units/implicit_open.h"
#include "io/units/lub.h"
#include "io/units/unit_table.h"

namespace zandor {

namespace {

namespace flag = control_flag;

// Frees what the statement owns before the unit is released.
void release_statement_resources(LUB& lub) {
  // A format that came compiled from the caller is in neither owned_format nor cached_format, so
  // it is only forgotten here, not freed. Clearing all three pointers keeps the unit from holding
  // a released format and makes a second call harmless to an owned one.
  StatementState& state = lub.statement_state;
  if (state.owned_format != nullptr) release_format(state.owned_format);
  return_format(state.cached_format);
  state.owned_format = nullptr;
  state.cached_format = nullptr;
  state.format = nullptr;
}

// The format and the held record are dealt with first because raise_io_error releases the unit,
// after which lub must not be touched. The two codes may differ: code chooses the message and
// iostat_code the IOSTAT value, as when a direct unit refuses sequential access with 259 but gives
// 31.
std::int32_t fail_statement(LUB& lub, ConditionCode code, ConditionCode iostat_code) {
  release_statement_resources(lub);
  give_back_held_record(lub);
  return raise_io_error(IoErrorKind::kEndStatement, code, iostat_code, lub);
}

// A transfer routine that wants another IOSTAT value than its message sets failure_iostat
// beforehand; while that is kSuccess, code serves as both.
std::int32_t fail_statement(LUB& lub, ConditionCode code) {
  ConditionCode iostat = lub.statement_state.failure_iostat;
  return fail_statement(lub, code, iostat != kSuccess ? iostat : code);
}

// The statement's specifiers, kept in the unit for the error path.  The
// statement state must be fresh already.
void store_specifiers(LUB& lub, const EntryRule& rule, std::uint32_t flags) {
  set_bits(lub.attr1, attr1::kErrOrIostat, flags & flag::kIostat);
  set_bits(lub.attr1, attr1::kEndSpecifier, flags & flag::kEnd);
  bool formatted = rule.kind == TransferKindId::kFormatted;
  // Other entries leave this bit as it stands, so finish_statement has to clear it.
  if (formatted && rule.access == Access::kSequential && rule.direction == Direction::kRead)
    set_bits(lub.attr2, attr2::kEorSpecifier, flags & flag::kEor);
  if (rule.direction == Direction::kWrite)
    set_bits(lub.attr2, attr2::kSuppressConversionErrors, flags & flag::kNoConversionErrors);
  if (formatted) {
    // The two-bit field is cleared first because the OR below can only add bits. Flag bit 22 lands
    // in attr2 bit 14 and bit 23 in bit 15: bit 22 alone becomes 1 after the right shift and
    // 0x4000 after the left one.
    set_bits(lub.attr2, attr2::kFormattedFlags22To23, false);
    lub.attr2 |= ((flags & flag::kFormatted22To23) >> 22) << 14;
    set_bits(lub.attr2, attr2::kReinterpret, flags & flag::kReinterpret);
  }
  lub.statement_state.flags = flags;
}

// The connection checks, in order.  Returns the message and IOSTAT
// conditions of the first that fails.
bool check_connection(const LUB& lub, std::uint16_t checks, ConditionCode* message, ConditionCode* iostat) {
  // Only a failure writes the two results, so the caller sets them to kSuccess beforehand. The
  // order matters when several checks would fail: a read-only keyed unit tested for both reports
  // the write to a read-only unit.
  auto fail = [&](ConditionCode m, ConditionCode i) {
    *message = m;
    *iostat = i;
    return false;
  };
  bool compatibility = lub.attr2 & attr2::kCompatibility;
  bool direct = lub.attr1 & attr1::kDirect;
  if ((checks & check::kReadOnly) && (lub.attr1 & attr1::kReadOnly))
    return fail(cond::kWriteToReadOnly, cond::kWriteToReadOnly);
  if ((checks & check::kKeyed) && (lub.attr1 & attr1::kKeyed))
    return fail(cond::kDirectToKeyedUnit, cond::kMixedAccess);
  if (direct) {
    // Compatibility lifts only the kDirectUnlessCompat refusal. A direct unit with compatibility
    // passes that check, yet is still refused under kDirectAlways, or under kDirectFortranCc when
    // its carriage control is Fortran.
    bool refuse = (checks & check::kDirectAlways) || ((checks & check::kDirectUnlessCompat) && !compatibility) ||
                  ((checks & check::kDirectFortranCc) && lub.carriage_control == carriage_control::kFortran);
    if (refuse) return fail(cond::kSequentialToDirectUnit, cond::kMixedAccess);
  }
  // FORM='BINARY' is an unformatted connection too.
  bool unformatted = (lub.attr1 & attr1::kUnformatted) || (lub.attr2 & attr2::kFormBinary);
  if ((checks & check::kUnformattedUnit) && unformatted)
    return fail(cond::kFormattedToUnformattedUnit, cond::kMixedAccess);
  if ((checks & check::kFormattedUnit) && (lub.attr1 & attr1::kFormatted))
    return fail(cond::kUnformattedToFormattedUnit, cond::kMixedAccess);
  if ((checks & check::kCompatNotDirect) && compatibility && !direct)
    return fail(cond::kDirectIoInconsistent, cond::kDirectIoInconsistent);
  return true;
}

// The format, compiled now when it is given as text.
ConditionCode attach_format(LUB& lub, const StartCall& call) {
  StatementState& state = lub.statement_state;
  // Text goes through the thread's cache, which fills in the format and whichever of the lent or
  // owned pointers applies; release_statement_resources later relies on those two to know what to
  // give up. Without the flag the pointer is already a compiled format and stays the caller's.
  if (call.flags & flag::kFormatText) {
    return cached_format(static_cast<const std::uintptr_t*>(call.format), &state.format, &state.cached_format,
                         &state.owned_format);
  } else {
    state.format = static_cast<const CompiledFormat*>(call.format);
  }
  return kSuccess;
}

// ADVANCE= and SIZE= on a unit with standard semantics.
ConditionCode decode_advance(LUB& lub, const EntryRule& rule, ItemCursor& items) {
  // The ADVANCE= and SIZE= items stand ahead of the data items. The cursor is taken by reference
  // so that they are consumed here and the caller goes on at the first data item; when the
  // specifier does not apply, the cursor does not move.
  StatementState& state = lub.statement_state;
  if (!(state.flags & flag::kAdvance) || !(lub.attr2 & attr2::kStandardSemantics)) return kSuccess;
  ItemInfo item;
  ArrayInfo array;
  if (ConditionCode failure = decode_item(items, item, array)) return failure;
  if (item.type != item_type::kCharacter) return cond::kInvalidArgument;
  // Trailing blanks do not count and case is ignored: "no  " shrinks from length 4 to 2 and
  // matches NO. An empty or wholly blank value matches neither word and is an invalid argument.
  std::int32_t length = item.length;
  while (length > 1 && item.address[length - 1] == ' ') --length;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  auto is = [&](const char* word) {
    std::int32_t n = static_cast<std::int32_t>(std::strlen(word));
    // Equal lengths are required before any character is read, which keeps the index inside the
    // item.
    if (length != n) return false;
    for (std::int32_t i = 0; i < n; ++i)
      if (upper(item.address[i]) != word[i]) return false;
    return true;
  };
  if (is("NO")) state.non_advancing = true;
  else if (!is("YES")) return cond::kInvalidArgument;

  if (rule.direction == Direction::kRead && (state.flags & flag::kSize)) {
    if (ConditionCode failure = decode_item(items, item, array)) return failure;
    // Types 5 to 17 all have a positive size in kItemTypeSizes, so the memset below cannot receive
    // the -1 of an invalid code. The variable is zeroed now, and its address and type are kept for
    // the count at the end.
    if (item.type < item_type::kInteger1 || item.type > item_type::kLogical8) return cond::kInvalidArgument;
    std::memset(item.address, 0, static_cast<std::size_t>(kItemTypeSizes[item.type]));
    state.size_variable = item.address;
    state.size_type = item.type;
  }
  return kSuccess;
}

std::int32_t start_external(const EntryRule& rule, const StartCall& call) {
  LUB* found = nullptr;
  // Until a LUB is held there is nothing to release, so this failure goes to begin_failed with the
  // unit number instead of to fail_statement.
  if (ConditionCode failure = begin_statement(call.unit, rule.operation, call.ios, &found))
    return begin_failed(failure, call.unit, call.flags);
  LUB& lub = *found;
  clear_statement_state(lub.statement_state);
  store_specifiers(lub, rule, call.flags);
  lub.statement_state.extension = call.extension;

  bool rewrite = rule.access == Access::kRewrite;
  // REWRITE replaces the record the last READ read; any other statement
  // leaves none for it (a READ sets it again when it ends).
  std::int64_t rewritten = lub.current_record;
  if (!rewrite) lub.current_record = 0;
  // Tested before the implicit open below, so that a REWRITE on an unconnected unit fails without
  // opening a file.
  if (rewrite && !(lub.attr1 & attr1::kConnected)) return fail_statement(lub, cond::kNoCurrentRecord);

  if (!(lub.attr1 & attr1::kConnected)) {
    bool unformatted = rule.kind == TransferKindId::kUnformatted;
    copy_unit_defaults(lub, call.flags, call.extension, unformatted);
    ImplicitOpen how;
    how.direct = rule.access == Access::kDirect;
    how.reading = rule.direction == Direction::kRead;
    how.formatted = !unformatted;
    how.flags = call.flags;
    how.extension = call.extension;
    // No format is attached and no record is held yet, so the error is raised directly, with the
    // kind that undoes the half-made connection.
    if (ConditionCode failure = open_implicitly(lub, how))
      return raise_io_error(IoErrorKind::kUndoConnection, failure, failure, lub);
  }

  ConditionCode message = kSuccess, iostat = kSuccess;
  if (!check_connection(lub, rule.checks, &message, &iostat)) return fail_statement(lub, message, iostat);

  if (rule.access == Access::kDirect) {
    // A maximum_record of zero or less sets no upper limit. With a maximum of 10, record 11 is
    // refused; record 0 is refused whatever the maximum.
    if (call.record < 1 || (lub.maximum_record > 0 && call.record > lub.maximum_record))
      return fail_statement(lub, cond::kRecordOutOfRange);
    lub.record_number = call.record;
  }
  if (rewrite) {
    // Keyed units have no index here, so only direct access has records
    // to replace.
    if (!(lub.attr1 & attr1::kDirect)) return fail_statement(lub, cond::kMixedAccess);
    // finish_statement sets the current record after a READ: one that leaves record_number at 6
    // makes 5 the record replaced here. Below 1 there is none.
    if (rewritten < 1) return fail_statement(lub, cond::kNoCurrentRecord);
    lub.record_number = rewritten;
  }

  StatementState& state = lub.statement_state;
  // continue_statement uses this pointer without a test, so it must be set before any path reaches
  // it.
  state.kind = &transfer_kind(rule.kind);
  state.reading = rule.direction == Direction::kRead;
  if (rule.kind == TransferKindId::kFormatted) {
    if (ConditionCode failure = attach_format(lub, call)) return fail_statement(lub, failure);
    state.blanks_as_zeros = !(lub.attr1 & attr1::kBlankNull);
  }

  ItemCursor items = call.items;
  bool sequential_formatted = rule.access == Access::kSequential && rule.kind == TransferKindId::kFormatted;
  if (sequential_formatted) {
    // Done before the kind's start routine, which then finds non_advancing already settled.
    if (ConditionCode failure = decode_advance(lub, rule, items)) return fail_statement(lub, failure);
  }
  bool record_writer = rule.access == Access::kSequential && rule.direction == Direction::kWrite &&
                       (rule.kind == TransferKindId::kFormatted || rule.kind == TransferKindId::kListDirected);
  if (record_writer && lub.record_type == record_type::kSegmented)
    return fail_statement(lub, cond::kInconsistentRecordType);

  // Comes last because the start routine may rely on the connection, record number, format and
  // specifiers set above.
  if (ConditionCode failure = state.kind->start(lub, rule.direction)) return fail_statement(lub, failure);
  return continue_statement(call.ios, items);
}

// An internal file needs no connection checks, implicit open or record number, and ADVANCE= is not
// decoded for it.
std::int32_t start_internal(const EntryRule& rule, const StartCall& call) {
  LUB* found = nullptr;
  if (ConditionCode failure = begin_internal_statement(rule.operation, call.ios, &found))
    return begin_failed(failure, kInternalFileUnit, call.flags);
  LUB& lub = *found;
  // An internal unit comes fresh from the thread's spare or the allocator:
  // its statement state needs no clearing.
  store_specifiers(lub, rule, call.flags);
  lub.statement_state.extension = call.extension;
  copy_unit_defaults(lub, call.flags, call.extension, false);
  StatementState& state = lub.statement_state;
  state.kind = &transfer_kind(rule.kind);
  state.reading = rule.direction == Direction::kRead;
  bool formatted = rule.kind == TransferKindId::kFormatted;
  set_internal_file_name(lub, formatted, state.reading);
  if (formatted) {
    if (ConditionCode failure = attach_format(lub, call)) return fail_statement(lub, failure);
    // Blank treatment comes from the start call's flags here, whereas an external unit takes it
    // from its connection attributes.
    state.blanks_as_zeros = (call.flags & flag::kUnitDefault7) != 0;
  }
  ItemCursor items = call.items;
  // The variable must be attached before the kind starts on it. The same cursor then carries on
  // into the continuation.
  if (ConditionCode failure = attach_internal_file(lub, items, formatted)) return fail_statement(lub, failure);
  if (ConditionCode failure = state.kind->start(lub, rule.direction)) return fail_statement(lub, failure);
  return continue_statement(call.ios, items);
}

// The end of the I/O list.
std::int32_t finish_statement(LUB& lub) {
  StatementState& state = lub.statement_state;
  // The kind finishes while the format is still attached; on failure fail_statement does the
  // release, so it happens once on either path.
  if (ConditionCode failure = state.kind->finish(lub)) return fail_statement(lub, failure);
  release_statement_resources(lub);
  // A deferred condition is reported (or handed back) with the unit still
  // held; the I/O error path then releases it.
  if (state.deferred != kSuccess)
    return raise_io_error(IoErrorKind::kEndStatement, state.deferred, state.deferred, lub);
  // store_specifiers writes the attr2 pair only for some entries: a suppress bit left by a WRITE
  // would still stand during a later READ.
  lub.attr1 &= ~(attr1::kErrOrIostat | attr1::kEndSpecifier);
  lub.attr2 &= ~(attr2::kEorSpecifier | attr2::kSuppressConversionErrors);
  // A READ makes the last record it read the one REWRITE replaces.
  if (state.reading && lub.unit != kInternalFileUnit && lub.record_number > 1)
    lub.current_record = lub.record_number - 1;
  // Releases the unit, so everything read from lub or state has to come before it.
  end_statement(lub);
  return 0;
}

}  // namespace

// Access alone decides: sequential, direct and REWRITE statements all take the external path.
std::int32_t start_statement(const EntryRule& rule, const StartCall& call) {
  return rule.access == Access::kInternal ? start_internal(rule, call) : start_external(rule, call);
}

// Serves both the start call's own items and those of later calls. At kEndOfCall it returns with
// the unit still held and the format attached, and the next call resumes from the state in the
// LUB.
std::int32_t continue_statement(IoStatementBlock* ios, ItemCursor items) {
  if (ios == nullptr || ios->lub == nullptr) return 0;
  LUB& lub = *ios->lub;
  const TransferKind& kind = *lub.statement_state.kind;
  for (;;) {
    // Only peeked at: the terminators are handled here and never reach decode_item from this loop.
    std::int32_t type = peek_type(items);
    if (type == item_type::kEndOfCall) return 0;
    if (type == item_type::kEndOfList || type == item_type::kReserved) return finish_statement(lub);
    // A kind with an items routine reads the cursor itself. It must move the cursor or fail, or
    // this loop would not end.
    if (kind.items != nullptr) {
      if (ConditionCode failure = kind.items(lub, items)) return fail_statement(lub, failure);
      continue;
    }
    ItemInfo item;
    ArrayInfo array;
    if (ConditionCode failure = decode_item(items, item, array)) return fail_statement(lub, failure);
    // Group markers are decoded only to step the cursor past their argument words; they transfer
    // nothing.
    if (type == item_type::kGroupOpen || type == item_type::kGroupClose) continue;
    // decode_item has already moved past this item, so the element routine is handed a cursor that
    // stands at the item after it.
    ConditionCode failure =
        for_each_value(item, array, [&](const Element& element) { return kind.element(lub, element, items); });
    if (failure) return fail_statement(lub, failure);
  }
}

}  // namespace zandor
