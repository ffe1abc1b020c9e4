// An exact reference for decimal-to-binary rounding, written independently
// of the library's converter: the value D * 10^E is turned into a 64-bit
// quotient with a sticky remainder by plain long division (or an exact
// product for E >= 0), then rounded bit by bit.  Slow and simple; tests and
// the fuzz target compare the library with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zandor::reference {

// An unbounded non-negative integer, 32-bit limbs, least significant first.
class Natural {
 public:
  explicit Natural(std::uint64_t value = 0) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }
  void multiply_add(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  void shift_left(std::int64_t bits) {
    for (; bits >= 32; bits -= 32) limbs_.insert(limbs_.begin(), 0U);
    if (bits > 0) multiply_add(std::uint32_t{1} << bits, 0);
  }
  std::int64_t bit_length() const {
    if (limbs_.empty()) return 0;
    std::int64_t length = static_cast<std::int64_t>(limbs_.size()) * 32;
    for (std::uint32_t top = limbs_.back(); (top & 0x80000000U) == 0; top <<= 1) --length;
    return length;
  }
  bool bit(std::int64_t n) const {
    std::size_t index = static_cast<std::size_t>(n / 32);
    return index < limbs_.size() && ((limbs_[index] >> (n % 32)) & 1U) != 0;
  }
  bool any_bit_below(std::int64_t n) const {
    for (std::int64_t i = 0; i < n; ++i)
      if (bit(i)) return true;
    return false;
  }
  bool is_zero() const { return limbs_.empty(); }
  friend bool operator<(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i];
    return false;
  }
  // this -= other, other <= this.
  void subtract(const Natural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow - (i < other.limbs_.size() ? other.limbs_[i] : 0);
      borrow = difference < 0;
      limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

struct Rounded {
  std::uint64_t away;  // ties away from zero
  std::uint64_t even;  // ties to even
  bool tie;            // the number lies exactly halfway between two values
};

// Rounds q * 2^x (plus a little more when sticky) to the format with
// 'mantissa_bits' stored fraction bits and 'exponent_bits' exponent bits.
inline Rounded round_binary(std::uint64_t q, std::int64_t x, bool sticky, int mantissa_bits, int exponent_bits) {
  const std::int64_t bias = (std::int64_t{1} << (exponent_bits - 1)) - 1;
  const std::int64_t precision = mantissa_bits + 1;
  std::int64_t length = 64;
  while ((q >> (length - 1)) == 0) --length;
  std::int64_t top = x + length - 1;  // q * 2^x lies in [2^top, 2^(top+1))
  std::int64_t ulp = (top > 1 - bias ? top : 1 - bias) - (precision - 1);
  std::int64_t drop = ulp - x;
  std::uint64_t kept = 0;
  bool half = false;
  bool rest = sticky;
  if (drop <= 0) {
    kept = q << -drop;
  } else if (drop > 64) {
    rest = true;
  } else {
    kept = drop == 64 ? 0 : q >> drop;
    half = ((q >> (drop - 1)) & 1U) != 0;
    rest = rest || (drop >= 2 && (q << (65 - drop)) != 0);
  }
  auto compose = [&](std::uint64_t m) {
    std::int64_t u = ulp;
    if (m == (std::uint64_t{1} << precision)) {
      m >>= 1;
      ++u;
    }
    std::uint64_t hidden = std::uint64_t{1} << mantissa_bits;
    if (m < hidden) return m;  // subnormal or zero
    std::int64_t field = u + mantissa_bits + bias;
    if (field >= (std::int64_t{1} << exponent_bits) - 1) return std::uint64_t((1 << exponent_bits) - 1) << mantissa_bits;
    return (static_cast<std::uint64_t>(field) << mantissa_bits) | (m - hidden);
  };
  return {compose(kept + (half ? 1 : 0)), compose(kept + (half && (rest || (kept & 1U) != 0) ? 1 : 0)),
          half && !rest};
}

// number *= base^count, a factor of at most 2^32 at a time.
inline void multiply_power(Natural* number, std::uint32_t base, std::int64_t count) {
  std::uint32_t factor = 1;
  for (; count > 0; --count) {
    if (factor > 0xFFFFFFFFU / base) {
      number->multiply_add(factor, 0);
      factor = 1;
    }
    factor *= base;
  }
  number->multiply_add(factor, 0);
}

// The magnitude bits of digits * 10^exponent; 'digits' holds decimal
// digits only (leading zeros allowed, empty for zero).
inline Rounded round_decimal(const std::string& digits, std::int64_t exponent, int mantissa_bits,
                             int exponent_bits) {
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {0, 0, false};
  std::int64_t count = static_cast<std::int64_t>(digits.size() - first);
  const std::uint64_t infinity = std::uint64_t((1 << exponent_bits) - 1) << mantissa_bits;
  if (exponent + count > 400) return {infinity, infinity, false};
  if (exponent + count < -400) return {0, 0, false};
  Natural number;
  for (std::size_t i = first; i < digits.size(); ++i)
    number.multiply_add(10, static_cast<std::uint32_t>(digits[i] - '0'));
  if (exponent >= 0) {
    multiply_power(&number, 10, exponent);
    std::int64_t length = number.bit_length();
    if (length <= 64) {
      std::uint64_t q = 0;
      for (std::int64_t i = 0; i < length; ++i) q |= std::uint64_t{number.bit(i)} << i;
      return round_binary(q, 0, false, mantissa_bits, exponent_bits);
    }
    std::uint64_t q = 0;
    for (std::int64_t i = 0; i < 64; ++i) q |= std::uint64_t{number.bit(length - 64 + i)} << i;
    return round_binary(q, length - 64, number.any_bit_below(length - 64), mantissa_bits, exponent_bits);
  }
  // number / (5^-exponent * 2^-exponent): divide by the power of five to a
  // quotient of 63 or 64 bits.
  Natural divisor(1);
  multiply_power(&divisor, 5, -exponent);
  std::int64_t k = 63 - (number.bit_length() - divisor.bit_length());
  if (k >= 0) {
    number.shift_left(k);
  } else {
    divisor.shift_left(-k);
  }
  std::uint64_t q = 0;
  for (int i = 63; i >= 0; --i) {
    Natural step = divisor;
    step.shift_left(i);
    if (!(number < step)) {
      number.subtract(step);
      q |= std::uint64_t{1} << i;
    }
  }
  return round_binary(q, -k + exponent, !number.is_zero(), mantissa_bits, exponent_bits);
}

inline Rounded round_double(const std::string& digits, std::int64_t exponent) {
  return round_decimal(digits, exponent, 52, 11);
}
inline Rounded round_single(const std::string& digits, std::int64_t exponent) {
  return round_decimal(digits, exponent, 23, 8);
}

// Splits plain decimal text ("-12.5e-3": sign, digits, point, e and
// exponent) into its digits and power of ten.  Returns false for any other
// form.
inline bool split_decimal(const std::string& text, bool* negative, std::string* digits, std::int64_t* exponent) {
  std::size_t i = 0;
  *negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) *negative = text[i++] == '-';
  digits->clear();
  std::int64_t fraction = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits->push_back(c);
      fraction += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits->empty()) return false;
  std::int64_t value = 0;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return false;
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      if (value < 100000000) value = value * 10 + (text[i] - '0');
    }
    if (minus) value = -value;
  }
  *exponent = value - fraction;
  return true;
}

}  // namespace zandor::reference
