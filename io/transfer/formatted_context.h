// FormattedContext: the state of formatted transfer on one unit, carried
// between the calls of one statement.  Allocated when a FORMATTED file is
// connected and for every internal-file statement; its first word points
// back to the LUB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/real_output.h"
#include "diagnostics/condition_code.h"
#include "io/transfer/edit_descriptor.h"
#include "io/transfer/format_reader.h"

namespace zandor {

struct LUB;

constexpr int kFormatLevels = 8;

namespace ctx {
constexpr std::uint32_t kBlankNull = 1u << 0;   // BN
constexpr std::uint32_t kBlankZero = 1u << 1;   // BZ
constexpr std::uint32_t kPlusSign = 1u << 2;    // SP
constexpr std::uint32_t kNoPlus = 1u << 3;      // SS
constexpr std::uint32_t kPlusDefault = 1u << 4; // S
constexpr std::uint32_t kMinimalReals = 1u << 6;  // F and G of complex parts in list output
constexpr std::uint32_t kDataSeen = 1u << 21;   // a data descriptor ran since the format start
constexpr std::uint32_t kRunTimeFormat = 1u << 25;
constexpr std::uint32_t kListValue = 1u << 26;  // list-directed input of logical or character
constexpr std::uint32_t kListOutput = 1u << 27; // list-directed or namelist output
constexpr std::uint32_t kEmptyFormat = 1u << 31;
}  // namespace ctx

struct FormattedContext {
  LUB* lub = nullptr;
  const std::uint8_t* base = nullptr;  // the format-start element
  std::size_t extent = kExtentUnknown;
  // The format decoded in advance, when it has been: positions then count
  // its elements instead of bytes.
  const FormatElement* decoded = nullptr;
  std::uint32_t decoded_count = 0;
  std::uint32_t position = 0;  // of the next element to read
  const FormatElement* element = nullptr;  // the element being executed
  FormatElement read_element;  // the element read from the bytes
  // The edit that the last item was given, kept for the next item of the
  // same element, type and length (a repeat count or a decoded format's
  // next pass): `edit_element` is null when there is none.
  const FormatElement* edit_element = nullptr;
  std::int32_t edit_type = 0;
  std::int32_t edit_length = 0;
  FieldEdit edit;
  // The conversion of reals under `edit`, prepared for the first real item
  // and kept while the scale factor and the modes stay as they were then.
  bool real_ready = false;
  std::int32_t real_scale = 0;
  std::uint32_t real_flags = 0;
  RealEdit real;
  std::uint32_t repeat = 0;    // remaining uses of the current data descriptor
  bool data_pending = false;   // the current element is a data descriptor with uses left
  std::uint32_t group_count[kFormatLevels] = {};
  std::uint32_t group_start[kFormatLevels] = {};
  std::int32_t scale = 0;
  std::uint8_t level = 0;
  std::uint32_t reversion = 0;  // offset of the last level-1 group start (0: the whole format)
  std::uint32_t flags = 0;
  std::int64_t size_count = 0;      // characters transferred, for SIZE=
  bool pass_without_data = false;   // the last pass through the format ran no data descriptor
  bool record_has_content = false;
  bool end_of_record = false;       // a non-advancing read reached the record end
};

// Gives the unit its own formatted context when it has none (connection of
// a FORMATTED file, an internal-file statement, or a unit connected by other
// means at its first formatted statement).  0 or cond::kInsufficientMemory.
ConditionCode attach_formatted_context(LUB& lub);

// Frees the unit's own context (CLOSE, the end of an internal statement, an
// undone connection).
void release_formatted_context(LUB& lub);

}  // namespace zandor
