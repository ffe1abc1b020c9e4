// Plain references for the bit intrinsics, one bit at a time, and the
// operand values and counts the tests sweep over.
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace zandor::testing {

template <class T>
struct BitReference {
  static constexpr int kBits = static_cast<int>(sizeof(T) * 8);
  using Unsigned = std::make_unsigned_t<T>;

  static bool bit(T value, std::int64_t k) {
    return k >= 0 && k < kBits && ((static_cast<std::uint64_t>(static_cast<Unsigned>(value)) >> k) & 1) != 0;
  }
  // The value whose bit k is bit_at(k).
  template <class F>
  static T build(F bit_at) {
    std::uint64_t bits = 0;
    for (int k = 0; k < kBits; ++k) {
      if (bit_at(k)) bits |= std::uint64_t{1} << k;
    }
    return static_cast<T>(static_cast<Unsigned>(bits));
  }

  static T ibits(T i, std::int64_t pos, std::int64_t len) {
    if (pos < 0 || pos >= kBits || len < 0 || len > kBits || pos + len > kBits) return i;
    return build([&](int k) { return k < len && bit(i, pos + k); });
  }
  // Logical shift, left for a positive count.
  static T shift_logical(T i, std::int64_t shift) {
    if (shift >= kBits || shift <= -kBits) return 0;
    return build([&](int k) { return bit(i, k - shift); });
  }
  // Arithmetic shift: the sign bit copied into the vacated high bits.
  static T shift_arithmetic(T i, std::int64_t shift) {
    if (shift >= kBits) return 0;
    if (shift <= -kBits) return i < 0 ? T(-1) : T(0);
    return build([&](int k) { return k - shift >= kBits ? i < 0 : bit(i, k - shift); });
  }
  static T ishftc(T i, std::int64_t shift, std::int64_t size) {
    if (size < 1 || size > kBits) return i;
    std::int64_t left = ((shift % size) + size) % size;
    return build([&](int k) { return k >= size ? bit(i, k) : bit(i, (k - left + size) % size); });
  }
  static T mvbits(T from, std::int64_t frompos, std::int64_t len, T to, std::int64_t topos) {
    if (len < 1 || len > kBits || frompos < 0 || frompos > kBits - len || topos < 0 || topos > kBits - len) {
      return to;
    }
    return build([&](int k) { return k >= topos && k < topos + len ? bit(from, frompos + k - topos) : bit(to, k); });
  }
  static T with_bit(T i, std::int64_t pos, int how) {  // how: 1 set, 0 clear, -1 toggle
    if (pos < 0 || pos >= kBits) return 0;
    return build([&](int k) { return k != pos ? bit(i, k) : how < 0 ? !bit(i, k) : how == 1; });
  }
};

// Edge values of a kind and a few random ones.
template <class T>
std::vector<T> sample_values(int random_count) {
  using Limits = std::numeric_limits<T>;
  std::vector<T> values = {0, 1, -1, 2, -2, Limits::min(), Limits::max(), static_cast<T>(Limits::min() + 1),
                           static_cast<T>(Limits::max() - 1)};
  for (int k = 0; k < static_cast<int>(sizeof(T) * 8); k += 7) {
    values.push_back(static_cast<T>(std::uint64_t{1} << k));
    values.push_back(static_cast<T>(~(std::uint64_t{1} << k)));
  }
  values.push_back(static_cast<T>(0x5555555555555555ULL));
  values.push_back(static_cast<T>(0xAAAAAAAAAAAAAAAAULL));
  std::mt19937_64 random(sizeof(T) * 1000 + static_cast<unsigned>(random_count));
  for (int n = 0; n < random_count; ++n) values.push_back(static_cast<T>(random()));
  return values;
}

// Every count from `lowest` to beyond bits, and the extremes of the kind.
template <class T>
std::vector<T> counts_from(int lowest) {
  using Limits = std::numeric_limits<T>;
  constexpr int bits = static_cast<int>(sizeof(T) * 8);
  std::vector<T> counts;
  for (int n = lowest; n <= bits + 3; ++n) {
    if (n >= Limits::min() && n <= Limits::max()) counts.push_back(static_cast<T>(n));
  }
  for (T extreme : {Limits::min(), static_cast<T>(Limits::min() + 1), Limits::max(), static_cast<T>(Limits::max() - 1)}) {
    counts.push_back(extreme);
  }
  return counts;
}

// Shift counts: every count from beyond -bits to beyond bits.
template <class T>
std::vector<T> sample_counts() {
  return counts_from<T>(-static_cast<int>(sizeof(T) * 8) - 3);
}

// Positions, lengths and sizes, for which every negative value is alike.
template <class T>
std::vector<T> sample_sizes() {
  return counts_from<T>(-2);
}

}  // namespace zandor::testing
