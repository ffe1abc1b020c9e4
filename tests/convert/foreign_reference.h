// An exact model of the foreign floating formats, written apart from the
// library's conversions to check them: each value is sign * m * 2^e with m a
// 128-bit integer, and rounding divides m by a power of two and compares the
// remainder with half the divisor.  Slow and plain; every result is built
// from the formats' layouts byte by byte.
#pragma once

#include <cstdint>
#include <cstring>

namespace foreign_reference {

// Holds high * 2^64 + low. The high half comes first in brace initialization, so {0, v} is v and
// {} is zero.
struct U128 {
  std::uint64_t high = 0, low = 0;
};

inline U128 from64(std::uint64_t v) { return {0, v}; }
inline bool is_zero(U128 a) { return a.high == 0 && a.low == 0; }
// The cases split at 64 because C++ leaves shifting a 64-bit integer by 64 or more undefined; n ==
// 0 would otherwise shift low right by 64. Bits pushed past bit 127 are lost, and n must not be
// negative.
inline U128 shift_left(U128 a, int n) {
  if (n == 0) return a;
  if (n >= 128) return {};
  if (n >= 64) return {a.low << (n - 64), 0};
  return {(a.high << n) | (a.low >> (64 - n)), a.low << n};
}
inline U128 shift_right(U128 a, int n) {
  if (n == 0) return a;
  if (n >= 128) return {};
  if (n >= 64) return {0, a.high >> (n - 64)};
  return {a.high >> n, (a.low >> n) | (a.high << (64 - n))};
}
// The high half gives up one more when the low half borrows: {1, 0} - {0, 1} is {0, ~0}. The
// result wraps modulo 2^128 if b exceeds a.
inline U128 subtract(U128 a, U128 b) { return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low}; }
inline U128 add_one(U128 a) { return {a.high + (a.low == ~0ull ? 1 : 0), a.low + 1}; }
inline int compare(U128 a, U128 b) {
  if (a.high != b.high) return a.high < b.high ? -1 : 1;
  if (a.low != b.low) return a.low < b.low ? -1 : 1;
  return 0;
}
// The zero tests are needed because __builtin_clzll is undefined for 0. Zero has length 0, and 5
// has length 3.
inline int bit_length(U128 a) {
  if (a.high != 0) return 128 - __builtin_clzll(a.high);
  return a.low != 0 ? 64 - __builtin_clzll(a.low) : 0;
}
inline U128 power_of_two(int n) { return shift_left(from64(1), n); }

// The KLX members must stay next to each other, since is_klx tests the range from kKlxF to kKlxH.
enum class Format { kIeeeSingle, kIeeeDouble, kKlxF, kKlxD, kKlxG, kKlxH, kIbmShort, kIbmLong, kCray };

inline int size_of(Format f) {
  switch (f) {
    case Format::kIeeeSingle:
    case Format::kKlxF:
    case Format::kIbmShort: return 4;
    case Format::kKlxH: return 16;
    default: return 8;
  }
}
inline bool is_ieee(Format f) { return f == Format::kIeeeSingle || f == Format::kIeeeDouble; }
inline bool is_klx(Format f) { return f >= Format::kKlxF && f <= Format::kKlxH; }

enum class Kind { kZero, kFinite, kInfinity, kNaN, kInvalid };
// Each mode is one bit of convert's options, so the masked option is cast straight to a mode.
enum Mode { kNearest = 1, kTruncate = 2, kUp = 4, kDown = 8, kHalfAway = 16 };

// The sign is kept apart from the magnitude m, so a zero can still be negative. For infinities and
// NaNs, convert uses neither m nor e.
struct Exact {
  Kind kind = Kind::kZero;
  bool negative = false;
  U128 m;     // value = m * 2^e
  int e = 0;
};

// Bytes as a big-endian number of n bytes (n <= 16).
inline U128 read_big(const unsigned char* b, int n) {
  U128 v;
  for (int i = 0; i < n; ++i) v = {(v.high << 8) | (v.low >> 56), (v.low << 8) | b[i]};
  return v;
}
inline void write_big(U128 v, int n, unsigned char* b) {
  for (int i = n - 1; i >= 0; --i) {
    b[i] = static_cast<unsigned char>(v.low);
    v = shift_right(v, 8);
  }
}
// KLX: 16-bit little-endian words, word 0 first; as one number, word 0 on top.
inline U128 read_klx(const unsigned char* b, int n) {
  unsigned char swapped[16];
  for (int i = 0; i < n; i += 2) {
    swapped[i] = b[i + 1];
    swapped[i + 1] = b[i];
  }
  return read_big(swapped, n);
}
inline void write_klx(U128 v, int n, unsigned char* b) {
  unsigned char big[16];
  write_big(v, n, big);
  for (int i = 0; i < n; i += 2) {
    b[i] = big[i + 1];
    b[i + 1] = big[i];
  }
}
inline U128 read_ieee(const unsigned char* b, int n, bool big_endian) {
  unsigned char ordered[8];
  for (int i = 0; i < n; ++i) ordered[i] = big_endian ? b[i] : b[n - 1 - i];
  return read_big(ordered, n);
}
inline void write_ieee(U128 v, int n, bool big_endian, unsigned char* b) {
  unsigned char ordered[8];
  write_big(v, n, ordered);
  for (int i = 0; i < n; ++i) b[i] = big_endian ? ordered[i] : ordered[n - 1 - i];
}

// A width of 64 needs its own mask because 1ull << 64 is undefined. Only the low 64 bits survive
// the shift, so wider fractions go through low_bits instead.
inline std::uint64_t field(U128 v, int low_bit, int bits) {
  U128 s = shift_right(v, low_bit);
  std::uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
  return s.low & mask;
}
inline U128 low_bits(U128 v, int bits) { return shift_right(shift_left(v, 128 - bits), 128 - bits); }

// Binary layouts: sign bit, exponent width, fraction width, bias such that a
// normal value is 0.1f * 2^(field - bias).
struct Layout {
  int exponent_bits, fraction_bits, bias;
};
// IEEE single 1.0 is binary 0.1 * 2^1, so with bias 126 its field is 127. The IBM exponent counts
// powers of 16, and the IBM and Cray fraction widths include the leading digit or bit, which the
// other formats leave out.
inline Layout layout_of(Format f) {
  switch (f) {
    case Format::kIeeeSingle: return {8, 23, 126};
    case Format::kIeeeDouble: return {11, 52, 1022};
    case Format::kKlxF: return {8, 23, 128};
    case Format::kKlxD: return {8, 55, 128};
    case Format::kKlxG: return {11, 52, 1024};
    case Format::kKlxH: return {15, 112, 16384};
    case Format::kIbmShort: return {7, 24, 64};
    case Format::kIbmLong: return {7, 56, 64};
    case Format::kCray: return {15, 48, 16384};
  }
  return {};
}

// Turns the fraction into an integer m and lowers e by the fraction width to match. IEEE single
// 1.0 has field 127 and m = 2^23, so e = 127 - 126 - 1 - 23 = -23.
inline Exact decode(Format f, const unsigned char* b, bool ieee_big_endian) {
  int n = size_of(f);
  Layout l = layout_of(f);
  U128 v = is_ieee(f) ? read_ieee(b, n, ieee_big_endian) : is_klx(f) ? read_klx(b, n) : read_big(b, n);
  Exact x;
  x.negative = field(v, 8 * n - 1, 1) != 0;
  std::int64_t e = static_cast<std::int64_t>(field(v, l.fraction_bits, l.exponent_bits));
  U128 fraction = low_bits(v, l.fraction_bits);
  if (is_ieee(f)) {
    std::int64_t top = (1 << l.exponent_bits) - 1;
    if (e == top) {
      x.kind = is_zero(fraction) ? Kind::kInfinity : Kind::kNaN;
    } else if (e == 0) {
      x.kind = is_zero(fraction) ? Kind::kZero : Kind::kFinite;
      x.m = fraction;
      x.e = -l.bias - l.fraction_bits;  // 0.f * 2^(1 - bias), the leading bit 0
    } else {
      x.kind = Kind::kFinite;
      U128 hidden = power_of_two(l.fraction_bits);
      x.m = {fraction.high | hidden.high, fraction.low | hidden.low};
      x.e = static_cast<int>(e) - l.bias - 1 - l.fraction_bits;
    }
  } else if (is_klx(f)) {
    if (e == 0) {
      // Exponent 0 means zero whatever the fraction holds, unless the sign is set, which makes the
      // pattern invalid.
      x.kind = x.negative ? Kind::kInvalid : Kind::kZero;
    } else {
      x.kind = Kind::kFinite;
      U128 hidden = power_of_two(l.fraction_bits);
      x.m = {fraction.high | hidden.high, fraction.low | hidden.low};
      x.e = static_cast<int>(e) - l.bias - 1 - l.fraction_bits;
    }
  } else if (f == Format::kCray) {
    // The sign is left out of the zero test. Other values need an exponent within 0x2000 to 0x5FFF
    // and the explicit leading bit, bit 47, set.
    if (is_zero(low_bits(v, 63))) {
      x.kind = Kind::kZero;
    } else if (e < 0x2000 || e > 0x5FFF || field(v, 47, 1) == 0) {
      x.kind = Kind::kInvalid;
    } else {
      x.kind = Kind::kFinite;
      x.m = fraction;
      x.e = static_cast<int>(e) - 16384 - 48;
    }
  } else {  // IBM
    // A zero fraction is zero under any exponent. Otherwise the first hexadecimal digit must not
    // be 0, so unnormalized values count as invalid.
    if (is_zero(fraction)) {
      x.kind = Kind::kZero;
    } else if (field(v, l.fraction_bits - 4, 4) == 0) {
      x.kind = Kind::kInvalid;
    } else {
      x.kind = Kind::kFinite;
      x.m = fraction;
      x.e = 4 * (static_cast<int>(e) - 64) - l.fraction_bits;
    }
  }
  if (x.kind == Kind::kZero || x.kind == Kind::kInvalid) x.m = {};
  return x;
}

// m * 2^shift rounded to an integer by the mode (shift may be negative).
inline U128 round_scaled(U128 m, int shift, int mode, bool negative) {
  if (shift >= 0) return shift_left(m, shift);
  int s = -shift;
  U128 kept = shift_right(m, s);
  U128 rest = s >= 128 ? m : subtract(m, shift_left(kept, s));
  if (is_zero(rest)) return kept;
  // For s above 128, half the divisor is at least 2^128, more than any m, so the rest is below
  // half. power_of_two could not represent it.
  int vs_half = s > 128 ? -1 : compare(rest, power_of_two(s - 1));
  bool odd = (kept.low & 1) != 0;
  bool up = false;
  switch (mode) {
    case kNearest: up = vs_half > 0 || (vs_half == 0 && odd); break;
    case kTruncate: up = false; break;
    case kUp: up = !negative; break;
    case kDown: up = negative; break;
    case kHalfAway: up = vs_half >= 0; break;
  }
  return up ? add_one(kept) : kept;
}

struct Result {
  std::int32_t status = 1;
  unsigned char bytes[16] = {};
};

// Counts significant bits including the leading one, stored or not. The IBM formats fall to 0,
// which convert does not use because it finishes them before asking.
inline int precision_of(Format f) {
  switch (f) {
    case Format::kIeeeSingle:
    case Format::kKlxF: return 24;
    case Format::kIeeeDouble:
    case Format::kKlxG: return 53;
    case Format::kKlxD: return 56;
    case Format::kKlxH: return 113;
    case Format::kCray: return 48;
    default: return 0;
  }
}

// Stores a pattern given as a number with the sign on top.
inline void put(Format f, U128 v, bool ieee_big_endian, unsigned char* b) {
  int n = size_of(f);
  if (is_ieee(f)) write_ieee(v, n, ieee_big_endian, b);
  else if (is_klx(f)) write_klx(v, n, b);
  else write_big(v, n, b);
}

inline U128 sign_bit(Format f) { return power_of_two(8 * size_of(f) - 1); }
inline U128 with_sign(Format f, bool negative, U128 v) {
  U128 s = negative ? sign_bit(f) : U128{};
  return {v.high | s.high, v.low | s.low};
}
inline U128 all_ones(int bits) { return subtract(power_of_two(bits), from64(1)); }
inline U128 top_byte(Format f, unsigned byte) { return shift_left(from64(byte), 8 * size_of(f) - 8); }

// Decodes the input exactly, settles the special kinds, then rounds to the target's precision and
// only afterwards checks the exponent range, since a rounding carry can raise the exponent. Each
// exit pairs a status with a pattern.
inline Result convert(Format from, Format to, std::uint32_t options, const unsigned char* input) {
  Result r;
  std::uint32_t rounding = options & 0x1F;
  // At most one rounding bit may be set: 6 & 5 is 4, so options 6 is refused. The bytes then stay
  // zero.
  if ((options & ~0x7Fu) != 0 || (rounding != 0 && (rounding & (rounding - 1)) != 0)) {
    r.status = 3;
    return r;
  }
  int mode = rounding != 0 ? static_cast<int>(rounding) : (is_klx(to) ? kHalfAway : kNearest);
  bool big = (options & 0x20) != 0;
  int underflow = (options & 0x40) != 0 ? 11 : 1;
  Exact x = decode(from, input, big);
  Layout tl = layout_of(to);
  int width = 8 * size_of(to);
  bool neg = x.negative;
  // True when the mode rounds toward zero for this sign; an overflow then stops at the largest
  // finite value.
  bool to_largest = mode == kTruncate || (mode == kUp && neg) || (mode == kDown && !neg);
  // Both patterns read back as kInvalid: the KLX one is a sign with exponent 0, the Cray one has
  // exponent 0x6000, just past 0x5FFF.
  U128 reserved = is_klx(to) ? sign_bit(to) : top_byte(to, 0x60);  // KLX, Cray
  auto done = [&](std::int32_t status, U128 pattern) {
    r.status = status;
    put(to, pattern, big, r.bytes);
    return r;
  };
  // A KLX zero must drop the sign, because a sign with exponent 0 would be the reserved pattern.
  if (x.kind == Kind::kZero) return done(1, with_sign(to, neg && !is_klx(to), {}));
  if (x.kind == Kind::kNaN || x.kind == Kind::kInvalid) {
    if (to == Format::kIeeeSingle) return done(6, from64(0x7FBFFFFF));
    if (to == Format::kIeeeDouble) return done(6, from64(0x7FF7FFFFFFFFFFFFull));
    if (to == Format::kIbmShort || to == Format::kIbmLong) return done(6, top_byte(to, 0xFF));
    return done(6, reserved);
  }
  if (x.kind == Kind::kInfinity) {
    if (to == Format::kIbmShort || to == Format::kIbmLong) return done(1, with_sign(to, neg, all_ones(width - 1)));
    if (to == Format::kCray) return done(neg ? 7 : 10, top_byte(to, neg ? 0xE0 : 0x60));
    return done(neg ? 7 : 10, reserved);
  }
  // The hidden bit makes m 113 bits long, so 60 bits go here, before the target's own rounding. A
  // carry can leave 54 bits, so length is measured only after this step.
  if (from == Format::kKlxH) {  // first rounded to 53 bits, whatever the range
    int q = bit_length(x.m) + x.e - 53;
    x.m = round_scaled(x.m, x.e - q, mode, neg);
    x.e = q;
  }
  int length = bit_length(x.m);
  if (to == Format::kIbmShort || to == Format::kIbmLong) {
    int top = length + x.e;                        // value < 2^top
    // The split is needed because C++ division truncates toward zero. For 1.0, top is 1 and k is
    // 1; n becomes 2^20 in the short format and the exponent field 65.
    int k = top >= 0 ? (top + 3) / 4 : -((-top) / 4);  // ceil(top / 4)
    int q = 4 * k - tl.fraction_bits;
    U128 n = round_scaled(x.m, x.e - q, mode, neg);
    // The fraction rounded up to 1, so it is stored as 1/16 with the next power of 16.
    if (compare(n, power_of_two(tl.fraction_bits)) == 0) {
      n = power_of_two(tl.fraction_bits - 4);
      ++k;
    }
    if (k + 64 > 127) return done(9, with_sign(to, neg, all_ones(width - 1)));
    if (k + 64 < 0) return done(underflow, with_sign(to, neg, {}));
    U128 exponent = shift_left(from64(static_cast<std::uint64_t>(k + 64)), tl.fraction_bits);
    return done(1, with_sign(to, neg, {exponent.high | n.high, exponent.low | n.low}));
  }
  int p = precision_of(to);
  int q = length + x.e - p;
  bool ieee = is_ieee(to);
  // For IEEE single this is 1 - 126 - 24 = -149. Raising q to it makes a subnormal round once, at
  // its final last place.
  int min_quantum = 1 - tl.bias - p;  // IEEE: the last place of the smallest normal
  bool subnormal = ieee && q < min_quantum;
  if (subnormal) q = min_quantum;
  U128 n = round_scaled(x.m, x.e - q, mode, neg);
  if (compare(n, power_of_two(p)) == 0) {
    n = power_of_two(p - 1);
    ++q;
  }
  // A subnormal that rounds up to 2^(p - 1) has p bits and goes on below, where single gives -149
  // + 24 + 126 = 1, the smallest normal exponent.
  if (ieee && bit_length(n) < p) {  // subnormal: exponent field 0
    return done(is_zero(n) ? underflow : 1, with_sign(to, neg, n));
  }
  std::int64_t e_field = q + p + tl.bias;  // value = 0.1f * 2^(q + p)
  std::int64_t min_field = to == Format::kCray ? 0x2000 : 1;
  // IEEE gives up the all-ones exponent to infinities and NaNs, so single stops at 254; KLX uses
  // 255 for ordinary values.
  std::int64_t max_field = to == Format::kCray ? 0x5FFF : (1 << tl.exponent_bits) - 1 - (ieee ? 1 : 0);
  if (e_field > max_field) {
    U128 largest;
    if (to == Format::kCray) largest = {0, (0x5FFFull << 48) | ((1ull << 48) - 1)};
    else if (ieee) largest = subtract(shift_left(from64(static_cast<std::uint64_t>(max_field + 1)), tl.fraction_bits), from64(1));
    else largest = all_ones(width - 1);
    if (to_largest) return done(9, with_sign(to, neg, largest));
    if (ieee) return done(9, with_sign(to, neg, shift_left(from64(static_cast<std::uint64_t>(max_field + 1)), tl.fraction_bits)));
    return done(9, reserved);
  }
  if (e_field < min_field) return done(underflow, with_sign(to, neg && !is_klx(to), {}));
  U128 stored = to == Format::kCray ? n : low_bits(n, p - 1);  // Cray keeps the leading bit
  U128 exponent = shift_left(from64(static_cast<std::uint64_t>(e_field)), tl.fraction_bits);
  return done(1, with_sign(to, neg, {exponent.high | stored.high, exponent.low | stored.low}));
}

}  // namespace foreign_reference
