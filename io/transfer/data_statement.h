// The framing of a data-transfer statement: the start entries' common
// prologue and the continuation protocol.
#pragma once

#include <cstdint>

#include "io/statement/item_descriptor.h"
#include "io/transfer/transfer_kind.h"

namespace zandor {

struct IoStatementBlock;

enum class Access : std::uint8_t { kSequential, kDirect, kInternal, kRewrite };

// Connection checks a start entry makes, in the order they are made.
namespace check {
constexpr std::uint16_t kReadOnly = 1 << 0;             // 47
constexpr std::uint16_t kKeyed = 1 << 1;                // 258 / 31
constexpr std::uint16_t kDirectUnlessCompat = 1 << 2;   // 259 / 31
constexpr std::uint16_t kDirectAlways = 1 << 3;         // 259 / 31
constexpr std::uint16_t kDirectFortranCc = 1 << 4;      // 259 / 31 even with compatibility
constexpr std::uint16_t kUnformattedUnit = 1 << 5;      // 257 / 31
constexpr std::uint16_t kFormattedUnit = 1 << 6;        // 256 / 31
constexpr std::uint16_t kCompatNotDirect = 1 << 7;      // 554
}  // namespace check

// What distinguishes one start entry from another.
struct EntryRule {
  std::uint8_t operation;
  TransferKindId kind;
  Direction direction;
  Access access;
  std::uint16_t checks;
};

struct StartCall {
  IoStatementBlock* ios;
  std::int32_t unit;
  std::uint32_t flags;
  std::uint32_t extension;
  ItemCursor items;
  const void* format;   // formatted entries
  std::int64_t record;  // direct access
};

// Runs the prologue of a start entry and then its continuation.
std::int32_t start_statement(const EntryRule& rule, const StartCall& call);

// The continuation protocol: transfers the items of this call; ends the
// statement at the end of the I/O list.
std::int32_t continue_statement(IoStatementBlock* ios, ItemCursor items);

}  // namespace zandor
