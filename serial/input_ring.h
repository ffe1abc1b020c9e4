// The input ring of a serial connection: 16384 bytes that the reader thread
// fills and the connecting thread empties.  The reader alone moves the write
// position and the caller alone the read position; each is published after
// the bytes it covers.  Equal positions mean empty, so the ring holds at most
// kSize - 1 bytes, and the reader never adds more than space() allows: bytes
// not yet read are never overwritten.
#pragma once

#include <atomic>
#include <cstdint>

namespace zandor::serial {

class InputRing {
 public:
  static constexpr std::uint32_t kSize = 16384;

  // Heap storage; false when there is none.  Positions start at the start.
  bool allocate();
  void release();
  bool allocated() const { return bytes_ != nullptr; }

  // Reader side: the bytes it may add, and adding them (count <= space()).
  std::uint32_t space() const;
  void put(const std::uint8_t* bytes, std::uint32_t count);

  // Caller side.
  bool empty() const;
  // Takes the oldest byte; false when the ring is empty.
  bool take(std::uint8_t* byte);
  // Passes the unread bytes in order to visit(byte) without taking them,
  // until visit returns false.
  template <class Visit>
  void scan(Visit visit) const {
    std::uint32_t end = write_.load(std::memory_order_acquire);
    for (std::uint32_t at = read_.load(std::memory_order_relaxed); at != end; at = (at + 1) % kSize)
      if (!visit(bytes_[at])) return;
  }
  // Drops every unread byte (only while no reader runs).
  void drop_unread();

 private:
  std::uint8_t* bytes_ = nullptr;
  std::atomic<std::uint32_t> write_{0};
  std::atomic<std::uint32_t> read_{0};
};

}  // namespace zandor::serial
