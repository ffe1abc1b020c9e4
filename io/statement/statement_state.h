// StatementState: what a data-transfer statement keeps in its unit between
// the start call and the end of the I/O list.  Lives in the LUB, so that a
// statement allocates nothing of its own.
#pragma once

#include <cstdint>
#include <type_traits>

#include "diagnostics/condition_code.h"
#include "io/transfer/list_directed_state.h"

namespace zandor {

struct CachedFormat;
struct CompiledFormat;
struct TransferKind;

struct StatementState {
  const TransferKind* kind = nullptr;
  std::uint32_t flags = 0;      // the control-flag word of the start call
  std::uint32_t extension = 0;  // the extension word (flags bit 31)
  bool reading = false;

  const CompiledFormat* format = nullptr;
  CompiledFormat* owned_format = nullptr;  // compiled at run time: freed at the end
  CachedFormat* cached_format = nullptr;   // compiled at run time: lent by the thread's cache

  bool non_advancing = false;  // ADVANCE='NO'
  void* size_variable = nullptr;  // SIZE=, set to the count at the end
  std::int32_t size_type = 0;

  // Internal files: the variable that the records are copied back into.
  char* internal_variable = nullptr;
  std::int32_t internal_record_length = 0;
  std::int32_t internal_records = 0;

  bool blanks_as_zeros = false;  // formatted input: BZ in effect at the start

  // A WRITE that went on in the record an earlier non-advancing WRITE held:
  // where that record's position and end stood (offsets from the buffer
  // start), so that a failure gives the record back as it was; -1 otherwise.
  std::int64_t held_current = -1;
  std::int64_t held_end = -1;

  ConditionCode deferred = kSuccess;  // reported when the statement ends
  bool conversion_failure_shown = false;  // unformatted: 95 is shown once a statement
  bool record_written = false;            // unformatted: the last item ended the record in the file
  // When set, the IOSTAT value of a failure whose message is another one.
  ConditionCode failure_iostat = kSuccess;

  ListDirectedState list;

  // Text shown after the report of the condition that ends the statement:
  // the namelist input at a syntax error, the name of a bad reference.
  static constexpr std::int32_t kDetailSize = 32;
  char detail[kDetailSize];
  std::int32_t detail_length = 0;
};

static_assert(std::is_trivially_copyable_v<StatementState>);
inline constexpr StatementState kFreshStatementState{};

// Gives a unit a fresh statement state: plain data, one block copy.
inline void clear_statement_state(StatementState& state) { state = kFreshStatementState; }

}  // namespace zandor
