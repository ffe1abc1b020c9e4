#include "convert/big_decimal.h"

namespace zandor {

namespace {

constexpr std::uint32_t kPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};
constexpr std::int32_t kChunkDigits = 9;
constexpr std::uint32_t kFivePower13 = 1220703125;  // the largest power of five in 32 bits
constexpr std::int32_t kFiveStep = 13;

}  // namespace

BigInteger::BigInteger(std::uint64_t value) {
  push(static_cast<std::uint32_t>(value));
  push(static_cast<std::uint32_t>(value >> 32));
  while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
}

void BigInteger::push(std::uint32_t limb) {
  if (size_ < kLimbs) limb_[size_++] = limb;
}

void BigInteger::multiply_add(std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::int32_t i = 0; i < size_; ++i) {
    std::uint64_t product = std::uint64_t{limb_[i]} * factor + carry;
    limb_[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) push(static_cast<std::uint32_t>(carry));
}

void BigInteger::multiply_power_of_five(std::int32_t count) {
  for (; count >= kFiveStep; count -= kFiveStep) multiply_add(kFivePower13, 0);
  std::uint32_t rest = 1;
  for (; count > 0; --count) rest *= 5;
  multiply_add(rest, 0);
}

void BigInteger::shift_left(std::int32_t bits) {
  if (size_ == 0 || bits <= 0) return;
  std::int32_t words = bits / 32;
  std::int32_t within = bits % 32;
  if (size_ + words + 1 > kLimbs) {
    words = kLimbs - size_ - 1;  // unreachable for real input; stays in bounds
    if (words < 0) return;
  }
  std::uint32_t top = within == 0 ? 0 : limb_[size_ - 1] >> (32 - within);
  for (std::int32_t i = size_ - 1; i >= 0; --i) {
    std::uint32_t low = within == 0 || i == 0 ? 0 : limb_[i - 1] >> (32 - within);
    limb_[i + words] = (limb_[i] << within) | low;
  }
  for (std::int32_t i = 0; i < words; ++i) limb_[i] = 0;
  size_ += words;
  if (top != 0) push(top);
}

int BigInteger::compare(const BigInteger& a, const BigInteger& b) {
  if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
  for (std::int32_t i = a.size_ - 1; i >= 0; --i)
    if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
  return 0;
}

void BigDecimal::append(unsigned digit) {
  if (kept_ == kMaxDigits) {
    ++dropped_;
    sticky_ |= digit != 0;
    return;
  }
  ++kept_;
  chunk_ = chunk_ * 10 + digit;
  if (++chunk_length_ == kChunkDigits) {
    digits_.multiply_add(kPowersOfTen[kChunkDigits], chunk_);
    chunk_ = 0;
    chunk_length_ = 0;
  }
}

// With D the kept digits and s their power of ten, D * 10^s is compared with
// M * 2^t as D * 5^s against M * 2^(t-s) when s >= 0, and as D against
// M * 5^-s * 2^(t-s) otherwise, each side shifted to the common power of two.
// Real input compares only numbers next to a midpoint inside the format's
// range, with s >= -1123 (at most 800 digits, 19 of them at a power of ten
// of -342 or more): no side passes 2700 bits.
int BigDecimal::compare(std::uint64_t mantissa, std::int32_t binary_exponent) const {
  BigInteger left = digits_;
  left.multiply_add(kPowersOfTen[chunk_length_], chunk_);
  BigInteger right(mantissa);
  std::int64_t power = exponent_ + dropped_;
  std::int64_t shift = binary_exponent - power;
  if (power >= 0) {
    left.multiply_power_of_five(static_cast<std::int32_t>(power));
  } else {
    right.multiply_power_of_five(static_cast<std::int32_t>(-power));
  }
  if (shift > 0) {
    right.shift_left(static_cast<std::int32_t>(shift));
  } else {
    left.shift_left(static_cast<std::int32_t>(-shift));
  }
  int order = BigInteger::compare(left, right);
  return order == 0 && sticky_ ? 1 : order;
}

}  // namespace zandor
