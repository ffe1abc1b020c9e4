/*
 * Moves, grows and frees the value buffer, changing its pointer and capacity together so that one
 * object owns an allocation.
 */
#include "io/transfer/list_directed_state.h"

#include "runtime/memory.h"

namespace zandor {

ValueBuffer& ValueBuffer::operator=(ValueBuffer&& other) noexcept {
  if (this != &other) {
    release(data_);
    data_ = other.data_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.capacity_ = 0;
  }
  return *this;
}

void ValueBuffer::free_data() { release(data_); }

ConditionCode ValueBuffer::reserve(std::int32_t size) {
  if (size <= capacity_) return kSuccess;
  char* grown = data_;
  // Works on a copy of the pointer: after a failure data_ and capacity_ are unchanged.
  if (ConditionCode failure = reallocate(static_cast<std::size_t>(size), &grown)) return failure;
  data_ = grown;
  capacity_ = size;
  return kSuccess;
}

}  // namespace zandor
