/*
 * Builds a message from a printf-style text, one unit number and one file name. fill_unit_message
 * copies plain runs through Output and rebuilds each conversion in a small spec buffer, keeping
 * only what suits the argument it will pass, before snprintf writes straight into the output.
 * Output tracks the position and holds back one byte, which finish needs for the NUL.
 */
#include "diagnostics/unit_message.h"

#include <cstdio>
#include <cstring>

namespace zandor {

namespace {

class Output {
 public:
  Output(char* out, std::size_t size) : out_(out), size_(size) {}
  // Bytes left, the closing NUL included (at least 1).
  std::size_t room() const { return size_ - length_; }
  char* end() { return out_ + length_; }
  // snprintf returns the length it wanted, not the length it wrote: with room for 10, a result of
  // 25 moves on by 9. An error returns a negative number and adds nothing.
  void advance(int written) {
    if (written <= 0) return;
    std::size_t room_left = room() - 1;
    length_ += static_cast<std::size_t>(written) < room_left ? static_cast<std::size_t>(written) : room_left;
  }
  void put(const char* text, std::size_t length) {
    std::size_t room_left = room() - 1;
    if (length > room_left) length = room_left;
    std::memcpy(end(), text, length);
    length_ += length;
  }
  std::size_t finish() {
    out_[length_] = '\0';
    return length_;
  }

 private:
  char* out_;
  std::size_t size_;
  std::size_t length_ = 0;
};

// strchr also finds the set's own NUL, so without the first test the flag loop would run past the
// end of the text.
bool one_of(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace

std::size_t fill_unit_message(const char* format, std::int32_t unit, const char* file_name, char* out,
                              std::size_t size) {
  if (size == 0) return 0;
  Output output(out, size);
  if (file_name == nullptr) file_name = "";
  const char* at = format;
  while (*at != '\0') {
    if (*at != '%') {
      const char* next = std::strchr(at, '%');
      std::size_t length = next != nullptr ? static_cast<std::size_t>(next - at) : std::strlen(at);
      output.put(at, length);
      at += length;
      continue;
    }
    // One conversion: flags, width, precision, length modifiers, letter.
    const char* start = at++;
    char spec[32] = "%";
    std::size_t spec_length = 1;
    auto keep = [&](char c) {
      // Leaves two places for the letter and the NUL; surplus characters are dropped.
      if (spec_length + 2 < sizeof spec) spec[spec_length++] = c;
    };
    while (one_of(*at, "-+ #0")) keep(*at++);
    auto digits_or_star = [&] {
      if (*at == '*') {
        ++at;
        return;
      }
      while (*at >= '0' && *at <= '9') keep(*at++);
    };
    digits_or_star();
    if (*at == '.') {
      const char* dot = at++;
      bool star = *at == '*';
      // The dot goes with its star, since a bare dot means precision 0 and would hide the name:
      // %.*s becomes %s.
      if (!star) keep(*dot);
      digits_or_star();
    }
    while (one_of(*at, "hljztL")) ++at;
    // Length modifiers were skipped because the numbers passed are plain int and unsigned, so %lld
    // becomes %d.
    char letter = *at;
    // A text ending inside a conversion leaves at on the NUL, and the default case copies the
    // fragment.
    if (letter != '\0') ++at;
    spec[spec_length++] = letter == 'i' ? 'd' : letter;
    spec[spec_length] = '\0';
    switch (letter) {
      case 'd':
      case 'i': output.advance(std::snprintf(output.end(), output.room(), spec, static_cast<int>(unit))); break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        output.advance(std::snprintf(output.end(), output.room(), spec, static_cast<unsigned>(unit)));
        break;
      case 's': output.advance(std::snprintf(output.end(), output.room(), spec, file_name)); break;
      case '%': output.put("%", 1); break;
      default: output.put(start, static_cast<std::size_t>(at - start)); break;
    }
  }
  return output.finish();
}

}  // namespace zandor
