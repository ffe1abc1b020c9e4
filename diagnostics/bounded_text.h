// Text appended to a fixed buffer without the C library, so that a fault
// handler can format with it: what does not fit is cut, and the text always
// ends in a NUL.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zandor {

class BoundedText {
 public:
  // `capacity` counts the NUL; the text so far is buffer[0..used).
  BoundedText(char* buffer, std::size_t capacity, std::size_t used = 0)
      : buffer_(buffer), capacity_(capacity), used_(capacity == 0 ? 0 : used < capacity ? used : capacity - 1) {
    terminate();
  }

  void put(char c) {
    if (used_ + 1 < capacity_) {
      buffer_[used_++] = c;
      buffer_[used_] = '\0';
    }
  }
  void put(const char* text) {
    while (text != nullptr && *text != '\0') put(*text++);
  }
  // "%-W.Ps" (or "%W.Ps" when not `left`): at most `precision` characters,
  // padded with blanks to `width`.
  void put_field(const char* text, std::size_t width, std::size_t precision, bool left = true) {
    std::size_t length = 0;
    while (text[length] != '\0' && length < precision) ++length;
    if (!left) pad(width, length);
    for (std::size_t i = 0; i < length; ++i) put(text[i]);
    if (left) pad(width, length);
  }
  // "%0NlX": upper-case hexadecimal, at least `digits` digits.
  void put_hex(std::uint64_t value, int digits) { put_digits(value, 16, digits, "0123456789ABCDEF"); }
  // A signed number in `base` (10 or 16, lower case).
  void put_number(std::int64_t value, unsigned base) {
    bool negative = base == 10 && value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (negative) put('-');
    put_digits(magnitude, base, 1, "0123456789abcdef");
  }
  // A closing message: at the end when it fits with its NUL, else over the
  // last bytes of the buffer, so that it still ends the text.
  void end_with(const char* message) {
    std::size_t length = 0;
    while (message[length] != '\0') ++length;
    if (capacity_ == 0) return;
    if (length > capacity_ - 1) {
      message += length - (capacity_ - 1);
      length = capacity_ - 1;
    }
    if (room() < length) used_ = capacity_ - 1 - length;
    put(message);
  }

  // Takes the text back to its first `used` bytes.
  void cut_to(std::size_t used) {
    if (used < used_) {
      used_ = used;
      terminate();
    }
  }

  std::size_t used() const { return used_; }
  // Bytes that can still be appended before the NUL.
  std::size_t room() const { return capacity_ == 0 ? 0 : capacity_ - 1 - used_; }

 private:
  void terminate() {
    if (capacity_ != 0) buffer_[used_] = '\0';
  }
  void pad(std::size_t width, std::size_t length) {
    for (; length < width; ++length) put(' ');
  }
  void put_digits(std::uint64_t value, unsigned base, int digits, const char* symbols) {
    char reversed[64];
    int count = 0;
    do {
      reversed[count++] = symbols[value % base];
      value /= base;
    } while (value != 0);
    while (count < digits && count < 64) reversed[count++] = '0';
    while (count > 0) put(reversed[--count]);
  }

  char* buffer_;
  std::size_t capacity_;
  std::size_t used_;
};

}  // namespace zandor
