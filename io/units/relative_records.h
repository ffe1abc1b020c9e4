// What FIND and DELETE share: the record number in range and the two entry
// forms of each (direct_record.h places the records).
#pragma once

#include <cstdarg>
#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct IoStatementBlock;
struct LUB;

// Whether an associated variable type code is one the unit can store in.
constexpr bool is_associated_variable_type(std::int32_t type) { return type >= 5 && type <= 17; }

// 25 unless the record number is at least 1 and, with a maximum record,
// at most that.
ConditionCode check_record_number(const LUB& lub, std::int64_t record);

// A statement on one record: the statement block, unit, control flags,
// record number and extension word.
using RecordStatement = std::int32_t (*)(IoStatementBlock* ios, std::int32_t unit, std::uint32_t flags,
                                         std::int64_t record, std::uint32_t extension);

}  // namespace zandor

// The _i8 entry takes the record number as two words; the 32-bit entry
// sign-extends its record number and always passes an extension word on (0
// when the caller gave none).
#define ZANDOR_RECORD_ENTRIES(name, statement)                                                                 \
  int32_t name##_i8(qelvmdd_io_block* ios, int32_t unit, uint32_t flags, uint32_t rec_low, int32_t rec_high,  \
                    ...) {                                                                                     \
    std::uint32_t extension = 0;                                                                               \
    if (flags & QELVMDD_FLAG_EXTENSION) {                                                                      \
      va_list extra;                                                                                           \
      va_start(extra, rec_high);                                                                               \
      extension = static_cast<std::uint32_t>(va_arg(extra, qelvmdd_word));                                     \
      va_end(extra);                                                                                           \
    }                                                                                                          \
    std::int64_t record = static_cast<std::int64_t>(                                                           \
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(rec_high)) << 32) | rec_low);                   \
    return statement(reinterpret_cast<zandor::IoStatementBlock*>(ios), unit, flags, record, extension);        \
  }                                                                                                            \
  int32_t name(qelvmdd_io_block* ios, int32_t unit, uint32_t flags, int32_t rec, ...) {                        \
    std::uint32_t extension = 0;                                                                               \
    if (flags & QELVMDD_FLAG_EXTENSION) {                                                                      \
      va_list extra;                                                                                           \
      va_start(extra, rec);                                                                                    \
      extension = static_cast<std::uint32_t>(va_arg(extra, qelvmdd_word));                                     \
      va_end(extra);                                                                                           \
    }                                                                                                          \
    return statement(reinterpret_cast<zandor::IoStatementBlock*>(ios), unit, flags | QELVMDD_FLAG_EXTENSION,   \
                     rec, extension);                                                                          \
  }
