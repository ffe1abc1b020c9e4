// The exported start entries and continuations of data-transfer statements.
#include <cstdarg>

#include "io/transfer/data_statement.h"
#include "io/statement/io_statement_block.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "qelvmdd/transfer.h"

namespace zandor {
namespace {

using K = TransferKindId;
using D = Direction;
using A = Access;

// A rule fixes an entry's operation code, transfer kind, direction, access and mask of unit
// checks, and goes to start_statement unchanged. On external units the form check names the
// opposite form: unformatted rules carry kFormattedUnit, the others kUnformattedUnit. The write
// rules among them also carry kReadOnly.
constexpr EntryRule kWriteSeq = {op::kWrite, K::kUnformatted, D::kWrite, A::kSequential,
                                 check::kReadOnly | check::kDirectUnlessCompat | check::kFormattedUnit};
constexpr EntryRule kReadSeq = {op::kRead, K::kUnformatted, D::kRead, A::kSequential,
                                check::kDirectUnlessCompat | check::kFormattedUnit};
// Formatted and list-directed sequential writes share an operation code of their own, while the
// namelist write uses plain kWrite. Only this mask has kDirectFortranCc.
constexpr EntryRule kWriteSeqFmt = {
    op::kSequentialFormattedWrite, K::kFormatted, D::kWrite, A::kSequential,
    check::kReadOnly | check::kDirectUnlessCompat | check::kDirectFortranCc | check::kUnformattedUnit};
constexpr EntryRule kReadSeqFmt = {op::kRead, K::kFormatted, D::kRead, A::kSequential,
                                   check::kDirectUnlessCompat | check::kUnformattedUnit};
constexpr EntryRule kWriteSeqLis = {op::kSequentialFormattedWrite, K::kListDirected, D::kWrite, A::kSequential,
                                    check::kReadOnly | check::kDirectUnlessCompat | check::kUnformattedUnit};
constexpr EntryRule kReadSeqLis = {op::kRead, K::kListDirected, D::kRead, A::kSequential,
                                   check::kKeyed | check::kUnformattedUnit};
// Both namelist rules carry kDirectAlways in place of the kDirectUnlessCompat of the other
// sequential writes, so the two bits are not interchangeable.
constexpr EntryRule kWriteSeqNml = {op::kWrite, K::kNamelist, D::kWrite, A::kSequential,
                                    check::kReadOnly | check::kDirectAlways | check::kUnformattedUnit};
constexpr EntryRule kReadSeqNml = {op::kRead, K::kNamelist, D::kRead, A::kSequential,
                                   check::kDirectAlways | check::kUnformattedUnit};
// An unformatted direct-access statement on a formatted unit would read or
// write record framing that the file does not have: it fails as the
// sequential ones do.
constexpr EntryRule kWriteDir = {op::kWrite, K::kUnformatted, D::kWrite, A::kDirect,
                                 check::kReadOnly | check::kKeyed | check::kFormattedUnit};
constexpr EntryRule kReadDir = {op::kRead, K::kUnformatted, D::kRead, A::kDirect,
                                check::kKeyed | check::kFormattedUnit};
constexpr EntryRule kWriteDirFmt = {op::kWrite, K::kFormatted, D::kWrite, A::kDirect,
                                    check::kReadOnly | check::kKeyed | check::kUnformattedUnit |
                                        check::kCompatNotDirect};
constexpr EntryRule kReadDirFmt = {op::kRead, K::kFormatted, D::kRead, A::kDirect,
                                   check::kKeyed | check::kUnformattedUnit | check::kCompatNotDirect};
// An internal file has no connected unit whose form or access could be tested, so these four rules
// have an empty check mask and their entries pass kInternalFileUnit as the unit.
constexpr EntryRule kWriteIntFmt = {op::kWrite, K::kFormatted, D::kWrite, A::kInternal, 0};
constexpr EntryRule kReadIntFmt = {op::kRead, K::kFormatted, D::kRead, A::kInternal, 0};
constexpr EntryRule kWriteIntLis = {op::kWrite, K::kListDirected, D::kWrite, A::kInternal, 0};
constexpr EntryRule kReadIntLis = {op::kRead, K::kListDirected, D::kRead, A::kInternal, 0};
// REWRITE moves data in the write direction under an access of its own; neither of its entries
// sets call.record.
constexpr EntryRule kRewrite = {op::kRewrite, K::kUnformatted, D::kWrite, A::kRewrite,
                                check::kReadOnly | check::kFormattedUnit};
constexpr EntryRule kRewriteFmt = {op::kRewrite, K::kFormatted, D::kWrite, A::kRewrite,
                                   check::kReadOnly | check::kUnformattedUnit};

// Tells that one more variadic word follows the fixed arguments. The 32-bit direct entries also
// set it in call.flags, but only after the word has been read: with flags 0 nothing is fetched,
// and start_statement still sees the bit, with extension 0.
constexpr std::uint32_t kExtensionFlag = 1U << 31;

// Joins the two halves of a 64-bit record number: low 5 and high 1 give 4294967301. The low half
// must stay unsigned, since a signed one with its top bit set would sign-extend over the high
// half; low 0x80000000 with high 0 has to give 2147483648. Shifting in unsigned arithmetic keeps a
// negative high half well defined.
std::int64_t record_number(std::uint32_t low, std::int32_t high) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | low);
}

// Fills the fields common to the start entries. Record, format and extension keep the values that
// the empty initializer gives them until the entry sets them, so an entry that takes a record
// number or a format must assign it in its setup.
StartCall make_call(qelvmdd_io_block* ios, std::int32_t unit, std::uint32_t flags, qelvmdd_desc desc,
                    qelvmdd_args args) {
  StartCall call{};
  call.ios = reinterpret_cast<IoStatementBlock*>(ios);
  call.unit = unit;
  call.flags = flags;
  call.items = ItemCursor{desc, args};
  return call;
}

// Bit 31 is the only evidence that the caller passed the word; calling va_arg without it would
// read an argument that does not exist. The macro passes the caller's own flags, not call.flags,
// and the result keeps the low 32 bits of the word. After the call `extra` is good only for
// va_end.
std::uint32_t extension_word(std::uint32_t flags, va_list extra) {
  return (flags & kExtensionFlag) ? static_cast<std::uint32_t>(va_arg(extra, qelvmdd_word)) : 0;
}

// One body serves all the continuations, whatever their names say: no rule or unit is passed, so
// the block that the start entry was given is what identifies the statement. Each call brings a
// fresh cursor over its own items.
std::int32_t resume(qelvmdd_io_block* ios, qelvmdd_desc desc, qelvmdd_args args) {
  return continue_statement(reinterpret_cast<IoStatementBlock*>(ios), ItemCursor{desc, args});
}

}  // namespace
}  // namespace zandor

using namespace zandor;

// make_call and resume cast the caller's block to the internal type, so a larger internal block
// would run past the caller's storage. Equal size does not prove equal layout.
static_assert(sizeof(qelvmdd_io_block) == sizeof(IoStatementBlock));
static_assert(sizeof(qelvmdd_word) == sizeof(ArgWord));

// Every start entry: the fixed arguments, then the extension word when flags
// bit 31 is set.  `last` names the last fixed argument; `setup` fills the
// rest of the call.
#define ZANDOR_ENTRY(name, rule, unit_value, last, setup, ...)                         \
  int32_t name(qelvmdd_io_block* ios, __VA_ARGS__, ...) {                               \
    StartCall call = make_call(ios, unit_value, flags, desc, args);                     \
    va_list extra;                                                                      \
    va_start(extra, last);                                                              \
    call.extension = extension_word(flags, extra);                                      \
    va_end(extra);                                                                      \
    setup;                                                                              \
    return start_statement(rule, call);                                                 \
  }

// The macro body uses the names flags, desc and args, and the entries pass unit by name, so
// renaming a parameter here breaks the expansions.
#define ZANDOR_UNIT_ARGS int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args
#define ZANDOR_INTERNAL_ARGS uint32_t flags, qelvmdd_desc desc, qelvmdd_args args

// `last` must be the parameter just before the ellipsis, as va_start requires: args here, fmt or
// the record number where those follow. A setup of several assignments needs its parentheses, or
// the preprocessor would split it at the commas.
ZANDOR_ENTRY(for_write_seq, kWriteSeq, unit, args, (void)0, ZANDOR_UNIT_ARGS)
ZANDOR_ENTRY(for_read_seq, kReadSeq, unit, args, (void)0, ZANDOR_UNIT_ARGS)
ZANDOR_ENTRY(for_write_seq_lis, kWriteSeqLis, unit, args, (void)0, ZANDOR_UNIT_ARGS)
ZANDOR_ENTRY(for_read_seq_lis, kReadSeqLis, unit, args, (void)0, ZANDOR_UNIT_ARGS)
ZANDOR_ENTRY(for_write_seq_nml, kWriteSeqNml, unit, args, (void)0, ZANDOR_UNIT_ARGS)
ZANDOR_ENTRY(for_read_seq_nml, kReadSeqNml, unit, args, (void)0, ZANDOR_UNIT_ARGS)
ZANDOR_ENTRY(for_write_seq_fmt, kWriteSeqFmt, unit, fmt, call.format = fmt, ZANDOR_UNIT_ARGS, const void* fmt)
ZANDOR_ENTRY(for_read_seq_fmt, kReadSeqFmt, unit, fmt, call.format = fmt, ZANDOR_UNIT_ARGS, const void* fmt)

ZANDOR_ENTRY(for_write_dir_i8, kWriteDir, unit, rec_high, call.record = record_number(rec_low, rec_high),
             ZANDOR_UNIT_ARGS, uint32_t rec_low, int32_t rec_high)
ZANDOR_ENTRY(for_read_dir_i8, kReadDir, unit, rec_high, call.record = record_number(rec_low, rec_high),
             ZANDOR_UNIT_ARGS, uint32_t rec_low, int32_t rec_high)
ZANDOR_ENTRY(for_write_dir_fmt_i8, kWriteDirFmt, unit, fmt,
             (call.record = record_number(rec_low, rec_high), call.format = fmt), ZANDOR_UNIT_ARGS,
             uint32_t rec_low, int32_t rec_high, const void* fmt)
ZANDOR_ENTRY(for_read_dir_fmt_i8, kReadDirFmt, unit, fmt,
             (call.record = record_number(rec_low, rec_high), call.format = fmt), ZANDOR_UNIT_ARGS,
             uint32_t rec_low, int32_t rec_high, const void* fmt)

// The 32-bit record-number forms sign-extend the record number and always
// pass an extension word on (0 when the caller gave none).
ZANDOR_ENTRY(for_write_dir, kWriteDir, unit, rec, (call.record = rec, call.flags |= kExtensionFlag),
             ZANDOR_UNIT_ARGS, int32_t rec)
ZANDOR_ENTRY(for_read_dir, kReadDir, unit, rec, (call.record = rec, call.flags |= kExtensionFlag),
             ZANDOR_UNIT_ARGS, int32_t rec)
ZANDOR_ENTRY(for_write_dir_fmt, kWriteDirFmt, unit, fmt,
             (call.record = rec, call.format = fmt, call.flags |= kExtensionFlag), ZANDOR_UNIT_ARGS, int32_t rec,
             const void* fmt)
ZANDOR_ENTRY(for_read_dir_fmt, kReadDirFmt, unit, fmt,
             (call.record = rec, call.format = fmt, call.flags |= kExtensionFlag), ZANDOR_UNIT_ARGS, int32_t rec,
             const void* fmt)

ZANDOR_ENTRY(for_write_int_fmt, kWriteIntFmt, kInternalFileUnit, fmt, call.format = fmt, ZANDOR_INTERNAL_ARGS,
             const void* fmt)
ZANDOR_ENTRY(for_read_int_fmt, kReadIntFmt, kInternalFileUnit, fmt, call.format = fmt, ZANDOR_INTERNAL_ARGS,
             const void* fmt)
ZANDOR_ENTRY(for_write_int_lis, kWriteIntLis, kInternalFileUnit, args, (void)0, ZANDOR_INTERNAL_ARGS)
ZANDOR_ENTRY(for_read_int_lis, kReadIntLis, kInternalFileUnit, args, (void)0, ZANDOR_INTERNAL_ARGS)

int32_t for_rewrite(qelvmdd_io_block* ios, int32_t unit, uint32_t flags, qelvmdd_desc desc, qelvmdd_args args) {
  // Has no variadic tail, so no extension word is read and flags go on as given.
  return start_statement(kRewrite, make_call(ios, unit, flags, desc, args));
}

ZANDOR_ENTRY(for_rewrite_fmt, kRewriteFmt, unit, fmt, call.format = fmt, ZANDOR_UNIT_ARGS, const void* fmt)

#define ZANDOR_CONTINUATION(name) \
  int32_t name(qelvmdd_io_block* ios, qelvmdd_desc desc, qelvmdd_args args) { return resume(ios, desc, args); }

ZANDOR_CONTINUATION(for_write_seq_xmit)
ZANDOR_CONTINUATION(for_read_seq_xmit)
ZANDOR_CONTINUATION(for_write_seq_fmt_xmit)
ZANDOR_CONTINUATION(for_read_seq_fmt_xmit)
ZANDOR_CONTINUATION(for_write_seq_lis_xmit)
ZANDOR_CONTINUATION(for_read_seq_lis_xmit)
ZANDOR_CONTINUATION(for_write_dir_xmit)
ZANDOR_CONTINUATION(for_read_dir_xmit)
ZANDOR_CONTINUATION(for_write_dir_fmt_xmit)
ZANDOR_CONTINUATION(for_read_dir_fmt_xmit)
ZANDOR_CONTINUATION(for_write_int_fmt_xmit)
ZANDOR_CONTINUATION(for_read_int_fmt_xmit)
ZANDOR_CONTINUATION(for_write_int_lis_xmit)
ZANDOR_CONTINUATION(for_read_int_lis_xmit)
ZANDOR_CONTINUATION(for_rewrite_xmit)
ZANDOR_CONTINUATION(for_rewrite_fmt_xmit)
