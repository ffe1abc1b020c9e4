/*
 * Finds message texts by condition code and converts between catalog, compatibility and legacy
 * numbers. The text lookup scans the sorted table, and the number conversions work from run bases
 * and offsets alone.
 */
#include "diagnostics/message_catalog.h"

#include <cstring>

#include "diagnostics/message_table.h"

namespace zandor {

namespace {

// Each run of catalog numbers carries legacy numbers from its own base.
struct LegacyRun {
  std::uint32_t first, last, legacy_first;
};
constexpr LegacyRun kLegacyRuns[] = {
    {540, 550, 6096}, {551, 565, 6200}, {566, 585, 6300}, {586, 611, 6400}, {612, 628, 6500},
    {629, 631, 6600}, {632, 633, 6700}, {634, 636, 6970}, {637, 656, 6980}, {657, 759, 6702},
};
constexpr std::uint32_t kFirstCompatibility = 540;
constexpr std::int32_t kCompatibilityCount = 220;

}  // namespace

const char* catalog_text(ConditionCode code) {
  // Linear over the whole table: the order of the entries is not relied on.
  for (const CatalogEntry& entry : kMessageCatalog)
    if (entry.code == code) return entry.text;
  // The class is part of the code, so a known number under another class also ends here.
  return nullptr;
}

std::size_t catalog_lookup(ConditionCode code, char* buffer) {
  const char* text = catalog_text(code);
  if (text == nullptr) text = kMessageNotFound;
  std::size_t length = std::strlen(text);
  // Leaves room for the terminator: a longer text is cut to 392 characters.
  if (length >= kMessageBufferSize) length = kMessageBufferSize - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return length;
}

std::uint32_t compatibility_number(std::int32_t index) {
  if (index < 0 || index >= kCompatibilityCount) return number_of(cond::kInternalConsistency);
  return kFirstCompatibility + static_cast<std::uint32_t>(index);
}

// The ten runs cover 540 to 759 without gaps. For example 570 lies in the run from 566, so it
// gives 6300 + 4 = 6304.
std::uint32_t legacy_number(std::uint32_t catalog_number) {
  for (const LegacyRun& run : kLegacyRuns)
    if (catalog_number >= run.first && catalog_number <= run.last)
      return run.legacy_first + (catalog_number - run.first);
  return 0;
}

}  // namespace zandor
