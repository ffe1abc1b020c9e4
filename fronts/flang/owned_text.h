// A growable byte buffer owned by a statement (copies of specifier texts, a
// rewritten format, the temporary of a non-contiguous internal file).  Its
// capacity is kept when the statement object is reused.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace zandor::flang_front {

class OwnedText {
 public:
  OwnedText() = default;
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  ~OwnedText() { std::free(data_); }

  void clear() { used_ = 0; }
  // Appends bytes; returns the offset where they start.
  std::size_t append(const void* bytes, std::size_t length) {
    reserve(used_ + length);
    std::memcpy(data_ + used_, bytes, length);
    std::size_t at = used_;
    used_ += length;
    return at;
  }
  // Room for `length` more bytes at the end, to be filled by the caller.
  char* extend(std::size_t length) {
    reserve(used_ + length);
    char* at = data_ + used_;
    used_ += length;
    return at;
  }
  char* data() { return data_; }
  std::size_t size() const { return used_; }

 private:
  void reserve(std::size_t needed) {
    if (needed <= capacity_) return;
    std::size_t capacity = capacity_ == 0 ? 256 : capacity_;
    while (capacity < needed) capacity *= 2;
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr) std::abort();  // the statement cannot go on without its texts
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }

  char* data_ = nullptr;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace zandor::flang_front
