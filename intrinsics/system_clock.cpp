// SYSTEM_CLOCK: a count that runs at a fixed rate from the real-time clock,
// one per integer kind.
#include <cstdint>
#include <limits>

#include "host/clock.h"
#include "qelvmdd/date_time.h"

namespace zandor {
namespace {

// A kind's count is (seconds modulo period) times rate plus the fraction of
// the current second in counts; a period of 0 means the seconds are not cut.
struct ClockKind {
  std::int32_t kind;
  std::int64_t period_seconds;
  std::int64_t rate;
};

constexpr ClockKind kClockKinds[] = {
    {2, 32, 1000},
    {4, 214748, 10000},
    {8, 0, 1000000},
};

const ClockKind* find_kind(std::int32_t kind) {
  for (const ClockKind& entry : kClockKinds)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

std::int64_t count(const ClockKind& kind) {
  host::WallTime now = host::wall_clock();
  std::int64_t seconds = now.seconds;
  if (kind.period_seconds != 0) {
    seconds %= kind.period_seconds;
    if (seconds < 0) seconds += kind.period_seconds;
  }
  return seconds * kind.rate + now.nanoseconds / (1000000000 / kind.rate);
}

// The last count before the clock starts again from 0.
std::int64_t largest_count(const ClockKind& kind) {
  if (kind.period_seconds == 0) return std::numeric_limits<std::int64_t>::max();
  return kind.period_seconds * kind.rate - 1;
}

}  // namespace
}  // namespace zandor

int64_t for_system_clock_count(int32_t kind) {
  const zandor::ClockKind* entry = zandor::find_kind(kind);
  return entry == nullptr ? 0 : zandor::count(*entry);
}

int64_t for_system_clock_rate(int32_t kind) {
  const zandor::ClockKind* entry = zandor::find_kind(kind);
  return entry == nullptr ? 0 : entry->rate;
}

int64_t for_system_clock_max(int32_t kind) {
  const zandor::ClockKind* entry = zandor::find_kind(kind);
  return entry == nullptr ? 0 : zandor::largest_count(*entry);
}
