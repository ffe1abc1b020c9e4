/*
 * Keeps one process-wide list of the unit numbers last noted as connected for stream access; the
 * functions that read or change it hold the same mutex throughout.
 */
#include "fronts/flang/stream_units.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace zandor::flang_front {

namespace {

std::mutex lock;
std::vector<std::int32_t>& stream_units() {
  static std::vector<std::int32_t> units;
  return units;
}

}  // namespace

void note_unit_access(std::int32_t unit, bool stream) {
  std::lock_guard<std::mutex> hold(lock);
  std::vector<std::int32_t>& units = stream_units();
  auto at = std::find(units.begin(), units.end(), unit);
  // Adding a unit only when absent keeps it in the list once, so the single erase below forgets it
  // completely.
  if (stream && at == units.end()) units.push_back(unit);
  if (!stream && at != units.end()) units.erase(at);
}

void forget_unit_access(std::int32_t unit) { note_unit_access(unit, false); }

bool is_stream_unit(std::int32_t unit) {
  std::lock_guard<std::mutex> hold(lock);
  const std::vector<std::int32_t>& units = stream_units();
  return std::find(units.begin(), units.end(), unit) != units.end();
}

}  // namespace zandor::flang_front
