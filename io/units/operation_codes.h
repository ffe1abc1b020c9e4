// Operation codes: how every entry point tells the unit layer which
// statement it runs, and what preparing a unit for each one does.
#pragma once

#include <cstdint>

namespace zandor {

namespace op {
constexpr std::uint8_t kClose = 1;
constexpr std::uint8_t kWrite = 2;
constexpr std::uint8_t kEndfile = 3;
constexpr std::uint8_t kInquire = 4;
constexpr std::uint8_t kOpen = 6;
constexpr std::uint8_t kRead = 7;
constexpr std::uint8_t kRewind = 8;
constexpr std::uint8_t kBackspace = 9;
constexpr std::uint8_t kEof = 10;
constexpr std::uint8_t kDelete = 19;
constexpr std::uint8_t kDefineFile = 20;
constexpr std::uint8_t kFind = 21;
constexpr std::uint8_t kDiscard = 22;
constexpr std::uint8_t kLastErrorQuery = 23;
constexpr std::uint8_t kCharacterRead = 25;
constexpr std::uint8_t kPause = 28;
constexpr std::uint8_t kRewrite = 31;
constexpr std::uint8_t kSeek = 32;
constexpr std::uint8_t kHandleQuery = 33;
constexpr std::uint8_t kStop = 34;
constexpr std::uint8_t kPositionQuery = 35;
constexpr std::uint8_t kUnlock = 37;
constexpr std::uint8_t kSequentialFormattedWrite = 38;
}  // namespace op

// What Prepare for operation does with a record that another unit on the
// same file holds unwritten.
enum class HeldRecordAction : std::uint8_t {
  kInvalid,       // not an operation code
  kLeave,         // leave the held record alone
  kWriteIfOther,  // write it out when another unit holds it
  kWrite,         // always write it out
};

// Which standard handle a unit connected to "CON" takes for the operation.
// Positioning and the other statements that neither read nor write leave
// the handle as it is.
enum class ConsoleBinding : std::uint8_t {
  kInvalid,
  kNothing,
  kOutput,
  kInput,
  kRebind,  // OPEN: the unit is bound anew
};

struct OperationRule {
  HeldRecordAction held;
  ConsoleBinding console;
};

constexpr std::uint8_t kHighestOperation = 38;

namespace detail {
using H = HeldRecordAction;
using C = ConsoleBinding;
}  // namespace detail

// Indexed by operation code.
inline constexpr OperationRule kOperationRules[kHighestOperation + 1] = {
    /* 0 */ {detail::H::kInvalid, detail::C::kInvalid},
    /* 1 CLOSE */ {detail::H::kWrite, detail::C::kNothing},
    /* 2 WRITE */ {detail::H::kWrite, detail::C::kOutput},
    /* 3 ENDFILE */ {detail::H::kWrite, detail::C::kOutput},
    /* 4 INQUIRE */ {detail::H::kLeave, detail::C::kInput},
    /* 5 */ {detail::H::kInvalid, detail::C::kInvalid},
    /* 6 OPEN */ {detail::H::kWrite, detail::C::kRebind},
    /* 7 READ */ {detail::H::kWrite, detail::C::kInput},
    /* 8 REWIND */ {detail::H::kWrite, detail::C::kNothing},
    /* 9 BACKSPACE */ {detail::H::kWrite, detail::C::kNothing},
    /* 10 EOF */ {detail::H::kWrite, detail::C::kNothing},
    /* 11 */ {detail::H::kInvalid, detail::C::kInvalid},
    /* 12 */ {detail::H::kInvalid, detail::C::kInvalid},
    /* 13 */ {detail::H::kInvalid, detail::C::kInvalid},
    /* 14 */ {detail::H::kInvalid, detail::C::kInvalid},
    /* 15 */ {detail::H::kInvalid, detail::C::kInvalid},
    /* 16 */ {detail::H::kInvalid, detail::C::kInvalid},
    /* 17 */ {detail::H::kInvalid, detail::C::kInvalid},
    /* 18 */ {detail::H::kInvalid, detail::C::kInvalid},
    /* 19 DELETE */ {detail::H::kWrite, detail::C::kNothing},
    /* 20 DEFINE FILE */ {detail::H::kWrite, detail::C::kNothing},
    /* 21 FIND */ {detail::H::kWrite, detail::C::kNothing},
    /* 22 discard, commit, flush */ {detail::H::kLeave, detail::C::kOutput},
    /* 23 last-error query */ {detail::H::kLeave, detail::C::kNothing},
    /* 24 */ {detail::H::kWrite, detail::C::kNothing},
    /* 25 character read */ {detail::H::kWrite, detail::C::kNothing},
    /* 26 */ {detail::H::kLeave, detail::C::kNothing},
    /* 27 */ {detail::H::kLeave, detail::C::kNothing},
    /* 28 PAUSE */ {detail::H::kWrite, detail::C::kOutput},
    /* 29 */ {detail::H::kLeave, detail::C::kNothing},
    /* 30 */ {detail::H::kWrite, detail::C::kOutput},
    /* 31 REWRITE */ {detail::H::kWrite, detail::C::kNothing},
    /* 32 seek */ {detail::H::kWrite, detail::C::kNothing},
    /* 33 handle query */ {detail::H::kWrite, detail::C::kNothing},
    /* 34 STOP */ {detail::H::kWrite, detail::C::kOutput},
    /* 35 position query */ {detail::H::kWrite, detail::C::kNothing},
    /* 36 */ {detail::H::kLeave, detail::C::kNothing},
    /* 37 UNLOCK */ {detail::H::kWrite, detail::C::kNothing},
    /* 38 sequential formatted WRITE */ {detail::H::kWriteIfOther, detail::C::kOutput},
};

constexpr OperationRule operation_rule(std::uint8_t code) {
  return code <= kHighestOperation ? kOperationRules[code]
                                   : OperationRule{HeldRecordAction::kInvalid, ConsoleBinding::kInvalid};
}

}  // namespace zandor
