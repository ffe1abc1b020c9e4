// What the options of a connection do to input bytes: which are kept, and
// which end a line.
#pragma once

#include <cstdint>

namespace zandor::serial {

constexpr std::uint32_t kDropCarriageReturn = 0x1;
constexpr std::uint32_t kDropLineFeed = 0x2;
constexpr std::uint32_t kCarriageReturnEndsLine = 0x4;
constexpr std::uint32_t kLineFeedEndsLine = 0x8;
constexpr std::uint32_t kWriteCarriageReturn = 0x10;
constexpr std::uint32_t kWriteLineFeed = 0x20;
constexpr std::uint32_t kDefaultOptions = kDropCarriageReturn | kDropLineFeed | kCarriageReturnEndsLine | kWriteCarriageReturn;

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;

// The byte is stored by reads (the options may drop CR and LF).
constexpr bool keeps(std::uint8_t byte, std::uint32_t options) {
  if (byte == kCarriageReturn) return !(options & kDropCarriageReturn);
  if (byte == kLineFeed) return !(options & kDropLineFeed);
  return true;
}

// The byte, after `previous`, ends an input line: a CR, an LF, or an LF after
// a CR when the options name both.
constexpr bool ends_line(std::uint8_t byte, std::uint8_t previous, std::uint32_t options) {
  switch (options & (kCarriageReturnEndsLine | kLineFeedEndsLine)) {
    case kCarriageReturnEndsLine: return byte == kCarriageReturn;
    case kLineFeedEndsLine: return byte == kLineFeed;
    case kCarriageReturnEndsLine | kLineFeedEndsLine: return byte == kLineFeed && previous == kCarriageReturn;
    default: return false;
  }
}

}  // namespace zandor::serial
