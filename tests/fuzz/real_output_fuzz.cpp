// Real output with arbitrary values and edit arguments: every call writes
// exactly its field, with the characters a real field may hold, and returns
// one of the documented statuses.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "convert/real_output.h"

namespace {

// Fuzzes zandor::edit_real. The input's leading bytes become a 64-bit pattern and an edit, and
// check runs that edit on the pattern as a double, then on its low half as a float. Each run
// writes into a fresh heap buffer with marker bytes behind the field, and aborts when the status,
// length, characters or markers break the expected rules. Input joins bytes with the lowest first
// and yields zeros once they run out, so a short input still makes a full case.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint64_t take(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes && size > 0; ++i, ++data, --size) value |= std::uint64_t{*data} << (8 * i);
    return value;
  }
};

constexpr std::int32_t kKnownFlags = 0x1 | 0x2 | 0x4 | 0x10 | 0x40 | 0x100 | 0x200 | 0x400 | 0x100000;
constexpr std::size_t kGuard = 8;

bool allowed(char c) { return std::strchr(" *0123456789.+-EDNaInfity", c) != nullptr; }

template <class Real>
void check(const Real& value, const zandor::RealEdit& edit) {
  // A negative width counts as 0 here, so the buffer is then all guard and a single written byte
  // shows.
  std::size_t width = static_cast<std::size_t>(edit.width < 0 ? 0 : edit.width);
  char* buffer = static_cast<char*>(std::malloc(width + kGuard));
  std::memset(buffer, '\x01', width + kGuard);
  std::int32_t length = -1;
  std::int32_t status = zandor::edit_real(value, edit, buffer, &length);
  for (std::size_t i = 0; i < kGuard; ++i)
    if (buffer[width + i] != '\x01') std::abort();  // written past the field
  // Status 6 is accepted only for a negative width. The length and the field are not examined
  // then, but the guard already has been.
  if (status == 6) {
    if (edit.width >= 0) std::abort();
  } else {
    if (status != 0 && status != 2 && status != 10 && status != 12) std::abort();
    if (length < 0 || static_cast<std::size_t>(length) > width) std::abort();
    for (std::size_t i = 0; i < width; ++i)
      if (!allowed(buffer[i])) std::abort();
    if (status == 2)
      for (std::size_t i = 0; i < width; ++i)
        if (buffer[i] != '*') std::abort();
  }
  std::free(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  std::uint64_t bits = in.take(8);
  zandor::RealEdit edit;
  edit.width = static_cast<std::int32_t>(in.take(1)) - 2;  // -2 to 253
  // The cast through int8_t makes the scale signed: byte 0xFF gives -1.
  edit.scale = static_cast<std::int8_t>(in.take(1));
  edit.digits = static_cast<std::int32_t>(in.take(1)) - 8;
  edit.integer_limit = static_cast<std::int32_t>(in.take(1) % 64);
  edit.exponent_digits = static_cast<std::int32_t>(in.take(1) % 12);
  edit.flags = static_cast<std::int32_t>(in.take(4)) & kKnownFlags;
  edit.options = static_cast<std::int32_t>(in.take(1) & 3);
  double value;
  // Copying the bits rather than converting a number lets NaNs, infinities and denormals come up.
  std::memcpy(&value, &bits, sizeof value);
  check(value, edit);
  std::uint32_t narrow = static_cast<std::uint32_t>(bits);
  float single;
  std::memcpy(&single, &narrow, sizeof single);
  check(single, edit);
  return 0;
}
