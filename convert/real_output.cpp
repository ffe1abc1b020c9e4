#include "convert/real_output.h"

#include <cstring>

#include "convert/decimal_digits.h"
#include "convert/decimal_output.h"
#include "host/floating_point.h"
#include "qelvmdd/cvt_real_output.h"

namespace zandor {

namespace {

// Digits after the point that G editing rounds to when it chooses between the
// F and E layouts, at least.
template <class Real>
constexpr std::int64_t kSelectionPlaces = sizeof(Real) == 4 ? 9 : 17;

// The generator never produces more than 37 digits, so every larger count
// behaves alike; this keeps int64 arithmetic on the caller's numbers from
// overflowing the generator's int32 arguments.
constexpr std::int64_t kLargeCount = std::int64_t{1} << 30;
std::int32_t bounded(std::int64_t count) {
  return static_cast<std::int32_t>(count < -1 ? -1 : count > kLargeCount ? kLargeCount : count);
}

std::int64_t at_least(std::int64_t a, std::int64_t b) { return a > b ? a : b; }

// The caller's field and the item being written into it.
struct Job {
  const RealEdit& edit;
  char* field;
  std::int64_t width;
  std::int32_t* text_length;
  const DecimalDigits& classified;  // sign class of the value; the digit "0" for zero
  bool zero;                        // the value is +0 or -0
  std::int32_t exponent;            // N of a finite non-zero value

  bool flag(std::int32_t bit) const { return (edit.flags & bit) != 0; }
  bool option(std::int32_t bit) const { return (edit.options & bit) != 0; }
  void report_length(std::int64_t length) const {
    if (text_length != nullptr) *text_length = static_cast<std::int32_t>(length);
  }

  std::int32_t asterisks(std::int32_t status = real_status::kOverflow) const {
    std::memset(field, '*', static_cast<std::size_t>(width));
    report_length(width);
    return status;
  }
};

// Builds the text of a field from left to right.  A field up to kLocalWidth
// wide is built in a local buffer with fixed-size copies that may run past
// the text, and moved into the field when the FieldText goes out of scope; a
// wider one is written in place, exactly.  The layouts check that the text
// fits the field before they build it, so every position and count here is
// within the width and 32 bits hold it (the x86 build keeps it in one
// register).
class FieldText {
 public:
  static constexpr std::int32_t kLocalWidth = 64;

  // `length` characters of text, right-justified in the first `room`
  // positions of the field, or at its start under minimal width; blanks
  // everywhere else.
  FieldText(const Job& job, std::int32_t room, std::int32_t length) : job_(job), local_(job.width <= kLocalWidth) {
    bool minimal = job.flag(real_flags::kMinimalWidth);
    std::int32_t start = minimal ? 0 : room - length;
    job.report_length(minimal ? length : job.width);
    end_ = start + length;
    if (local_) {
      std::memset(buffer_, ' ', kLocalWidth);
      p_ = buffer_ + start;
      return;
    }
    std::memset(job.field, ' ', static_cast<std::size_t>(start));
    std::memset(job.field + start + length, ' ', static_cast<std::size_t>(job.width - start - length));
    p_ = job.field + start;
  }
  ~FieldText() {
    if (!local_) return;
    std::memset(buffer_ + end_, ' ', kLocalWidth);  // over what the copies ran past
    // Two overlapping fixed-size copies cover any width of a block size up to
    // twice that.
    char* field = job_.field;
    auto n = static_cast<std::int32_t>(job_.width);
    if (n >= 32) {
      std::memcpy(field, buffer_, 32);
      std::memcpy(field + n - 32, buffer_ + n - 32, 32);
    } else if (n >= 16) {
      std::memcpy(field, buffer_, 16);
      std::memcpy(field + n - 16, buffer_ + n - 16, 16);
    } else {
      std::memcpy(field, buffer_, static_cast<std::size_t>(n));
    }
  }

  void put(char c) { *p_++ = c; }
  // Without a branch: the sign of random data is not predictable.
  void put_if(bool present, char c) {
    *p_ = c;
    p_ += present ? 1 : 0;
  }
  void repeat(char c, std::int32_t n) {
    if (n <= 0) return;
    if (local_ && n <= kLocalWidth)
      std::memset(p_, c, kLocalWidth);
    else
      std::memset(p_, c, static_cast<std::size_t>(n));
    p_ += n;
  }
  // Digits [from, from + n) of the string, with zeros past the ones it holds.
  void digits(const DecimalDigits& digits, std::int32_t from, std::int32_t n) {
    if (n <= 0) return;
    std::int32_t held = digits.count - from;
    held = held < 0 ? 0 : held > n ? n : held;
    if (local_ && held > 0 && held <= DecimalDigits::kReadAhead)
      std::memcpy(p_, digits.digits() + from, DecimalDigits::kReadAhead);
    else if (held > 0)
      std::memcpy(p_, digits.digits() + from, static_cast<std::size_t>(held));
    p_ += held;
    repeat('0', n - held);
  }
  // The low n decimal digits of `value`, with leading zeros.  An exponent of
  // up to four digits takes one digit word, stored whole: its bytes past the
  // text land in the buffer's slack.
  void number(std::uint32_t value, std::int32_t n) {
    if (local_ && n > 0 && n <= 4 && value < 10000) {
      std::uint32_t word = decimal_output::four_digits(value) >> (8 * (4 - n));
      std::memcpy(p_, &word, 4);
    } else {
      for (std::int32_t i = n - 1; i >= 0; --i, value /= 10) p_[i] = static_cast<char>('0' + value % 10);
    }
    p_ += n;
  }

 private:
  const Job& job_;
  bool local_;
  std::int32_t end_;
  char* p_;
  // Slack for the fixed-size copies past the end of the text.
  char buffer_[kLocalWidth + DecimalDigits::kReadAhead + kLocalWidth];
};

// "NaN" or "Infinity", left-justified after a blank (none under minimal
// width) and the minus of a negative infinity.  A field too narrow holds
// asterisks, and the status stays that of the value.
std::int32_t write_special(const Job& job, const DecimalDigits& text, std::int32_t status) {
  bool minimal = job.flag(real_flags::kMinimalWidth);
  bool minus = text.sign_class == -sign_class::kInfinity;
  std::int64_t length = (minimal ? 0 : 1) + (minus ? 1 : 0) + text.count;
  if (length > job.width) return job.asterisks(status);
  std::memset(job.field, ' ', static_cast<std::size_t>(job.width));
  char* p = job.field + (minimal ? 0 : 1);
  if (minus) *p++ = '-';
  std::memcpy(p, text.digits(), static_cast<std::size_t>(text.count));
  job.report_length(minimal ? length : job.width);
  return status;
}

// ---- E layout (E, D, EN, ES, and G in its E branch) -------------------------

std::int64_t engineering_digits(std::int32_t exponent) {
  std::int32_t j = exponent % 3;
  if (j <= 0) j += 3;
  return j;
}

// Significant digits of the E layout with k digits before the point.
std::int64_t e_count(std::int64_t d, std::int64_t k) { return k <= 0 ? d + k : d + 1; }

// `given`, when not null, holds the value's e_count(d, k) digits.
template <class Real>
std::int32_t layout_e(const Job& job, const Real& value, std::int64_t d, std::int64_t k, bool engineering,
                      const DecimalDigits* given = nullptr) {
  DecimalDigits generated;
  const DecimalDigits* digits = job.zero ? &job.classified : &generated;  // "0" for zero
  std::int64_t n = 0;                                                     // N
  if (d < 0) return job.asterisks();  // no negative count of digits after the point
  if (engineering) {
    // j = N mod 3 (1 to 3) digits before the point and d after.  The digits
    // for j come from those for 3 unless that would round twice.
    if (job.zero) {
      k = 1;
      n = 1;
    } else {
      significant_digits(value, job.exponent, bounded(d + 3), &generated);
      k = engineering_digits(generated.exponent);
      if (k < 3) {
        std::int32_t guess = generated.exponent;
        if (!round_again(&generated, d + k)) significant_digits(value, job.exponent, bounded(d + k), &generated);
        if (generated.exponent != guess) k = engineering_digits(generated.exponent);
      }
      n = generated.exponent;
    }
    d += k - 1;
  } else {
    if (d < 1 && k < 1) return job.asterisks();
    if (job.zero) {
      k = 0;
    } else {
      // k digits before the point leave d - k + 1 after it.
      if (k > d + 1) return job.asterisks();
      std::int64_t count = e_count(d, k);
      if (count < 1) return job.asterisks();
      if (given != nullptr)
        digits = given;
      else
        significant_digits(value, job.exponent, bounded(count), &generated);
      n = digits->exponent;
    }
  }
  bool negative = job.classified.sign_class < 0 && (!job.zero || job.option(real_options::kKeepMinus));

  std::int64_t exponent = n - k;
  std::int64_t magnitude = exponent < 0 ? -exponent : exponent;
  std::int64_t length = magnitude < 10 ? 1 : magnitude < 100 ? 2 : magnitude < 1000 ? 3 : 4;
  std::int64_t e = job.edit.exponent_digits;
  bool letter = true;
  std::int64_t exponent_width = e;
  if (job.flag(real_flags::kExplicitExponent)) {
    if (length > e) return job.asterisks();
  } else {
    letter = !(e == 0 && length >= 3);
    exponent_width = at_least(at_least(e, length), 2);
  }

  bool sign = negative || job.flag(real_flags::kPlusSign);
  std::int64_t needed = d + 2 + exponent_width + (sign ? 1 : 0) + (k > 0 ? 1 : 0) + (letter ? 1 : 0);
  if (needed > job.width) return job.asterisks();
  std::int64_t width = job.width;
  if (job.flag(real_flags::kMinimalWidth)) {
    // A zero keeps its "0" before the point.
    width = needed + (job.zero && k <= 0 ? 1 : 0);
    if (width > job.width) width = job.width;
  }
  bool leading_zero = k <= 0 && width > needed;

  FieldText text(job, job.width, needed + (leading_zero ? 1 : 0));
  text.put_if(sign, negative ? '-' : '+');
  text.put_if(leading_zero, '0');
  if (k <= 0) {
    text.put('.');
    text.repeat('0', -k);
    text.digits(*digits, 0, d + k);
  } else {
    text.digits(*digits, 0, k);
    text.put('.');
    text.digits(*digits, k, d - k + 1);
  }
  if (letter) text.put(job.flag(real_flags::kLetterD) ? 'D' : 'E');
  text.put(exponent < 0 ? '-' : '+');
  text.number(magnitude, exponent_width);
  return real_status::kOk;
}

// ---- F layout (F, and G in its F branch) -------------------------------------

template <class Real>
Real rounded(long double x) {
  volatile Real result = static_cast<Real>(x);  // drops x87 excess precision
  return result;
}

// value x 10^k by k multiplications by 10 in extended precision and one
// rounding, or -k multiplications by 0.1 each rounded to the format, with the
// floating-point exceptions masked and the environment restored afterwards.
// The result is stored before the environment is restored: on x87 a
// subnormal result must not be loaded again where denormal operands trap.
template <class Real>
void scale_by_power_of_ten(const Real& value, std::int64_t k, Real* scaled) {
  // After this many steps every finite value has overflowed or reached zero.
  constexpr std::int64_t kLastStep = 800;
  host::FpEnvironment saved;
  host::fp_hold(&saved);
  Real result = value;
  if (k > 0) {
    long double x = value;
    for (std::int64_t i = 0; i < k && i < kLastStep; ++i) x *= 10;
    result = rounded<Real>(x);
  } else {
    const Real tenth = static_cast<Real>(0.1);
    for (std::int64_t i = 0; i < -k && i < kLastStep; ++i) result = rounded<Real>(result * tenth);
  }
  *scaled = result;
  host::fp_restore(saved);
}

// `reserve` positions at the right of the field stay blank (G editing).
// `finer`, when given, holds the digits rounded at more places, which are
// rounded again where that gives the same digits.
template <class Real>
std::int32_t layout_f(const Job& job, const Real& value, std::int64_t d, std::int64_t k, std::int64_t reserve,
                      DecimalDigits* finer = nullptr) {
  std::int64_t room = job.width - reserve;
  if (room < 0 || d < 0) return job.asterisks();
  DecimalDigits generated;
  const DecimalDigits* digits = &job.classified;  // "0" for zero
  std::int32_t status = digit_status::kZero;
  if (!job.zero) {
    if (finer != nullptr && round_again(finer, finer->exponent + d)) {
      digits = finer;
      status = digit_status::kOk;
    } else {
      if (k == 0) {
        status = fixed_digits(value, job.exponent, bounded(d), bounded(room), &generated);
      } else {
        Real scaled;  // passed by address: no floating-point load of it
        scale_by_power_of_ten(value, k, &scaled);
        status = generate_fixed(scaled, bounded(d), bounded(room), &generated);
      }
      // An infinity here is a finite value scaled past the format's range.
      if (status != digit_status::kOk && status != digit_status::kZero) return job.asterisks();
      digits = &generated;  // "0" for a value that rounds to zero
    }
  }
  bool rounds_to_zero = status == digit_status::kZero;
  bool negative = job.classified.sign_class < 0 && (!rounds_to_zero || job.option(real_options::kKeepMinus));
  bool sp = job.flag(real_flags::kPlusSign);
  bool plus = sp && !negative && job.classified.sign_class > sign_class::kZero;
  std::int64_t n = rounds_to_zero ? 0 : digits->exponent;

  // The width counts a sign position for SP even where no "+" is written.
  std::int64_t needed = d + 1 + (negative || sp ? 1 : 0) + (n > 0 ? n : 0);
  std::int64_t limit = job.edit.integer_limit;
  if (needed > room || (limit > 0 && n > limit)) return job.asterisks();
  std::int64_t width = room;
  if (job.flag(real_flags::kMinimalWidth)) width = needed + (n <= 0 && needed < room ? 1 : 0);
  bool leading_zero = n <= 0 && width > needed;

  FieldText text(job, room, needed + (leading_zero ? 1 : 0) - (sp && !negative && !plus ? 1 : 0));
  text.put_if(negative || plus, negative ? '-' : '+');
  text.put_if(leading_zero, '0');
  if (n > 0) {
    text.digits(*digits, 0, n);
    text.put('.');
    text.digits(*digits, n, d);
  } else {
    text.put('.');
    std::int64_t zeros = -n < d ? -n : d;
    text.repeat('0', zeros);
    text.digits(*digits, 0, d - zeros);
  }
  return real_status::kOk;
}

// ---- G editing ---------------------------------------------------------------

// How many of the first `limit` digits are 9s.
std::int64_t leading_nines(const DecimalDigits& digits, std::int64_t limit) {
  std::int64_t nines = 0;
  while (nines < limit && digits.digit(nines) == '9') ++nines;
  return nines;
}

template <class Real>
std::int32_t edit_g(const Job& job, const Real& value) {
  const RealEdit& edit = job.edit;
  std::int64_t d = edit.digits;
  std::int64_t reserve = (edit.exponent_digits > 0 ? edit.exponent_digits : 2) + 2;
  if (job.zero) {
    if (!job.flag(real_flags::kZeroFixed)) return layout_e(job, value, d, edit.scale, false);
    if (job.option(real_options::kListChoice)) return layout_f(job, value, d, 0, 0);
    return layout_f(job, value, d - 1, 0, reserve);
  }
  std::int32_t exponent = job.exponent;
  if (job.option(real_options::kListChoice) && !job.flag(real_flags::kZeroFixed)) {
    if (exponent >= 1 && exponent <= 7) return layout_f(job, value, d, 0, 0);  // 1 <= |x| < 10^7
    return layout_e(job, value, d, edit.scale, false);
  }
  // The Fortran G rule, on the digits rounded at max(d + 2, m) places.  An
  // exact N outside -1 to d keeps the E layout whatever that rounding does.
  if (d >= 0 && exponent >= -1 && exponent <= d) {
    // That rounding differs from the exact value only where rounding to d
    // digits may carry.  Any rounding to d or more digits that neither
    // carries nor starts with d 9s rules that out; so the digits of the
    // layout the exact N selects, F with d - N places or E, are generated
    // first, and they are the field's digits.
    DecimalDigits digits;
    std::int64_t count = exponent >= 0 ? d : e_count(d, edit.scale);
    if (d >= 1 && count >= d) {
      significant_digits(value, exponent, bounded(count), &digits);
      if (digits.exponent == exponent && leading_nines(digits, d) < d) {
        if (exponent >= 0) return layout_f(job, value, d - exponent, 0, reserve, &digits);
        return layout_e(job, value, d, edit.scale, false, &digits);
      }
    }
    std::int64_t places = at_least(d + 2, kSelectionPlaces<Real>);
    fixed_digits(value, exponent, bounded(places), bounded(kLargeCount), &digits);
    std::int64_t n = digits.exponent;
    if (n <= d) {
      bool carries = leading_nines(digits, d) == d && digits.digit(d) >= '5';
      if (carries ? n < d : n >= 0)
        return layout_f(job, value, d - (carries ? n + 1 : n), 0, reserve, &digits);
    }
  }
  return layout_e(job, value, d, edit.scale, false);
}

}  // namespace

template <class Real>
std::int32_t edit_real(const Real& value, const RealEdit& edit, char* field, std::int32_t* text_length) {
  if (text_length != nullptr) *text_length = 0;
  if (edit.width < 0 || (field == nullptr && edit.width > 0)) return real_status::kInvalid;
  DecimalDigits classified;
  std::int32_t status = classify_real(value, &classified);
  Job job{edit, field, edit.width, text_length, classified, status == digit_status::kZero,
          status == digit_status::kOk ? decimal_exponent(value) : 0};
  if (status == digit_status::kNaN || status == digit_status::kInfinity)
    return write_special(job, classified, status);
  std::int32_t flags = edit.flags;
  if (flags & real_flags::kEngineering) return layout_e(job, value, edit.digits, 3, true);
  if (flags & real_flags::kScientific) return layout_e(job, value, edit.digits, 1, false);
  if (flags & real_flags::kExponential) return layout_e(job, value, edit.digits, edit.scale, false);
  if (flags & real_flags::kFixed) return layout_f(job, value, edit.digits, edit.scale, 0);
  return edit_g(job, value);
}

template std::int32_t edit_real(const float&, const RealEdit&, char*, std::int32_t*);
template std::int32_t edit_real(const double&, const RealEdit&, char*, std::int32_t*);

}  // namespace zandor

namespace {

template <class Real>
std::int32_t convert_at(const Real* value, std::int32_t width, std::int32_t scale, std::int32_t digits,
                        std::int32_t integer_limit, std::int32_t exponent_digits, std::int32_t flags,
                        char* field, std::int32_t options) {
  if (value == nullptr) return zandor::real_status::kInvalid;
  Real copy;
  std::memcpy(&copy, value, sizeof copy);  // compiled code may pass any address
  return zandor::edit_real(copy, {width, scale, digits, integer_limit, exponent_digits, flags, options}, field);
}

}  // namespace

int32_t cvt_ieee_s_to_text_ex(const float* value, int32_t width, int32_t scale, int32_t digits,
                              int32_t integer_limit, int32_t exponent_digits, int32_t flags, char* field,
                              int32_t /*value_size*/, int32_t options) {
  return convert_at(value, width, scale, digits, integer_limit, exponent_digits, flags, field, options);
}

int32_t cvt_ieee_t_to_text_ex(const double* value, int32_t width, int32_t scale, int32_t digits,
                              int32_t integer_limit, int32_t exponent_digits, int32_t flags, char* field,
                              int32_t /*value_size*/, int32_t options) {
  return convert_at(value, width, scale, digits, integer_limit, exponent_digits, flags, field, options);
}

int32_t cvt_ieee_s_to_text(const float* value, int32_t width, int32_t scale, int32_t digits,
                           int32_t integer_limit, int32_t exponent_digits, int32_t flags, char* field) {
  return cvt_ieee_s_to_text_ex(value, width, scale, digits, integer_limit, exponent_digits, flags, field, 4, 0);
}

int32_t cvt_ieee_t_to_text(const double* value, int32_t width, int32_t scale, int32_t digits,
                           int32_t integer_limit, int32_t exponent_digits, int32_t flags, char* field) {
  return cvt_ieee_t_to_text_ex(value, width, scale, digits, integer_limit, exponent_digits, flags, field, 4, 0);
}
