/*
 * Moves bytes from one reader thread to one caller without a lock: each side loads its own
 * position relaxed and the other's with acquire, which pairs with the release store made after the
 * bytes are handled.
 */
#include "serial/input_ring.h"

#include <cstdlib>

namespace zandor::serial {

bool InputRing::allocate() {
  bytes_ = static_cast<std::uint8_t*>(std::malloc(kSize));
  write_.store(0);
  read_.store(0);
  return bytes_ != nullptr;
}

void InputRing::release() {
  std::free(bytes_);
  bytes_ = nullptr;
}

std::uint32_t InputRing::space() const {
  // Adding kSize keeps the unsigned difference from going below zero: write 10 and read 16380 give
  // 14 used and 16369 free.
  std::uint32_t used = (write_.load(std::memory_order_relaxed) + kSize - read_.load(std::memory_order_acquire)) % kSize;
  return kSize - 1 - used;
}

void InputRing::put(const std::uint8_t* bytes, std::uint32_t count) {
  std::uint32_t at = write_.load(std::memory_order_relaxed);
  for (std::uint32_t i = 0; i < count; ++i, at = (at + 1) % kSize) bytes_[at] = bytes[i];
  write_.store(at, std::memory_order_release);
}

bool InputRing::empty() const {
  return read_.load(std::memory_order_relaxed) == write_.load(std::memory_order_acquire);
}

bool InputRing::take(std::uint8_t* byte) {
  std::uint32_t at = read_.load(std::memory_order_relaxed);
  if (at == write_.load(std::memory_order_acquire)) return false;
  *byte = bytes_[at];
  // Published only after the byte is copied out, since the reader may then reuse its place.
  read_.store((at + 1) % kSize, std::memory_order_release);
  return true;
}

void InputRing::drop_unread() { read_.store(write_.load()); }

}  // namespace zandor::serial
