// Output fields and input results of the text conversions, with guard bytes
// on both sides so that a test sees any write outside them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace zandor {

// What an output conversion returned and left in its field.  The field
// starts as '?' bytes, so an untouched field reads as such.
struct FieldResult {
  std::int32_t status;
  std::string field;
  bool operator==(const FieldResult&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FieldResult& r) {
  return out << "{" << r.status << ", \"" << r.field << "\"}";
}

constexpr std::size_t kGuardBytes = 8;

// Calls convert(field) on `width` bytes (none for a negative width).
template <class Convert>
FieldResult guarded_output(std::int32_t width, Convert convert) {
  std::size_t size = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::string guard(kGuardBytes, '#');
  std::string buffer = guard + std::string(size, '?') + guard;
  std::int32_t status = convert(buffer.data() + kGuardBytes);
  EXPECT_EQ(buffer.substr(0, kGuardBytes), guard) << "write before the field";
  EXPECT_EQ(buffer.substr(kGuardBytes + size), guard) << "write after the field";
  return {status, buffer.substr(kGuardBytes, size)};
}

// Text for an input conversion in a heap block of exactly its length, so
// that the sanitizers catch a read past its end.
class ExactText {
 public:
  explicit ExactText(const std::string& text)
      : bytes_(new char[text.size()]), length_(static_cast<std::int32_t>(text.size())) {
    std::memcpy(bytes_.get(), text.data(), text.size());
  }
  const char* data() const { return bytes_.get(); }
  std::int32_t length() const { return length_; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::int32_t length_;
};

}  // namespace zandor
