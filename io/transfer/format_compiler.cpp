#include "io/transfer/format_compiler.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "diagnostics/report.h"
#include "io/transfer/format_codes.h"
#include "io/transfer/format_reader.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

using namespace element;

constexpr std::size_t kOutputBlock = 512;
// Larger formats fail as an allocation failure; the bound keeps every size
// within 32 bits on both targets.
constexpr std::size_t kMaxOutput = 0x7FFFFE00;
constexpr int kMaxLevels = 8;
constexpr std::size_t kMaxReportedText = 80;
constexpr std::uint32_t kMaxNumber = 0x7FFFFFFF;  // r, w and the scale factor
constexpr std::uint32_t kMaxDigits = 0xFF;        // d, e and m
constexpr std::uint32_t kMaxLiteral = 0xFFFF;

void report_condition(const char* text, int length) {
  signal_condition(cond::kFormatSyntaxReport, 2, length, text);
}

std::atomic<FormatErrorSink> error_sink{report_condition};

// The one place a syntax error is reported.
void report_syntax_error(const char* text, std::size_t length) {
  error_sink.load()(text, static_cast<int>(length));
}

struct DataLetter {
  char letter;
  std::uint8_t code;
};
// E and B are told apart from EN, ES, BN and BZ by the letter after them.
constexpr DataLetter kDataLetters[] = {{'A', kA}, {'D', kD}, {'F', kF}, {'G', kG},
                                       {'I', kI}, {'L', kL}, {'O', kO}, {'Z', kZ}};

// I, O, Z and B with a width and no m get m = 1.
bool presets_minimum_digits(std::uint8_t code) {
  return code == kI || code == kO || code == kZ || code == kB;
}

// Whether one of the longer forms of `code` carries exponent digits.
bool accepts_exponent(std::uint8_t code) {
  for (; code != kNone; code = kRows[code].longer) {
    if ((kRows[code].operands & operand::kExponent) != 0) return true;
  }
  return false;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void write32(std::uint8_t* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Which operand the digits after a descriptor fill.
enum class Stage { kWidth, kDigits, kExponent };

class Compiler {
 public:
  Compiler(const char* text, std::size_t length) : text_(text), length_(length) {}
  ~Compiler() { release(out_); }

  ConditionCode run();
  // The compiled bytes, now owned by the caller.
  std::uint8_t* take() {
    std::uint8_t* out = out_;
    out_ = nullptr;
    return out;
  }
  std::size_t size() const { return used_; }
  std::size_t error_at() const { return error_at_; }

 private:
  ConditionCode syntax_error(std::size_t at) {
    error_at_ = at;
    return cond::kFormatSyntaxError;
  }

  ConditionCode scan(char c, std::size_t at);
  bool next_letter_is(char letter);

  bool has_number() const { return digits_ || sign_ != 0; }
  void clear_number() {
    number_ = 0;
    digits_ = false;
    sign_ = 0;
  }
  ConditionCode add_digit(char c, std::size_t at);
  ConditionCode set_sign(int sign, std::size_t at);
  ConditionCode expect_no_number() { return has_number() ? syntax_error(number_start_) : kSuccess; }
  ConditionCode expect_nothing_pending(std::size_t at) {
    return pending_ != kNone ? syntax_error(at) : kSuccess;
  }
  ConditionCode take_count(std::uint32_t* count);

  ConditionCode start_descriptor(std::uint8_t code, std::size_t at);
  ConditionCode start_digits(std::size_t at);
  ConditionCode start_exponent();
  ConditionCode store_operand();
  ConditionCode complete(std::size_t at);

  ConditionCode simple(std::uint8_t code, std::size_t at);
  ConditionCode counted(std::uint8_t code);
  ConditionCode open_group(std::size_t at);
  ConditionCode close_group(std::size_t at);
  ConditionCode scale_factor(std::size_t at);
  ConditionCode hollerith(std::size_t at);
  ConditionCode quoted(std::size_t at);

  ConditionCode reserve(std::size_t bytes);
  ConditionCode put(std::uint8_t code, std::uint32_t r = 0, std::int32_t w = 0, std::uint32_t d = 0,
                    std::uint32_t e = 0);
  ConditionCode put_literal(const char* text, std::size_t length);

  const char* text_;
  std::size_t length_;
  std::size_t pos_ = 0;
  std::size_t error_at_ = 0;
  bool done_ = false;
  int level_ = 0;

  std::uint8_t* out_ = nullptr;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;

  // The element whose operands are being read.
  std::uint8_t pending_ = kNone;
  std::size_t pending_start_ = 0;
  std::uint8_t collected_ = 0;  // operand bits
  Stage stage_ = Stage::kWidth;
  std::uint32_t r_ = 0;
  std::uint32_t w_ = 0;
  std::uint32_t d_ = 0;
  std::uint32_t e_ = 0;

  // The number being read.
  std::uint32_t number_ = 0;
  bool digits_ = false;
  int sign_ = 0;
  std::size_t number_start_ = 0;
};

ConditionCode Compiler::run() {
  if (ConditionCode failure = allocate(kOutputBlock, &out_)) return failure;
  capacity_ = kOutputBlock;
  while (pos_ < length_ && text_[pos_] == ' ') ++pos_;
  if (pos_ == length_ || text_[pos_] != '(') return syntax_error(pos_);
  ++pos_;
  level_ = 1;
  if (ConditionCode failure = put(kFormatStart)) return failure;
  while (!done_) {
    if (pos_ == length_) return syntax_error(pos_);
    std::size_t at = pos_++;
    if (ConditionCode failure = scan(upper(text_[at]), at)) return failure;
  }
  return kSuccess;
}

ConditionCode Compiler::scan(char c, std::size_t at) {
  if (c == ' ') return kSuccess;
  if (c >= '0' && c <= '9') return add_digit(c, at);
  switch (c) {
    case '+':
      return set_sign(1, at);
    case '-':
      return set_sign(-1, at);
    case '(':
      return open_group(at);
    case ')':
      return close_group(at);
    case ',':
      if (ConditionCode failure = complete(at)) return failure;
      return expect_no_number();
    case '.':
      return start_digits(at);
    case '/':
      if (ConditionCode failure = complete(at)) return failure;
      return counted(kSlash);
    case ':':
    case '$':
    case '\\':
      if (ConditionCode failure = complete(at)) return failure;
      if (ConditionCode failure = expect_no_number()) return failure;
      return put(c == ':' ? kColon : kDollar);
    case '\'':
    case '"':
      return quoted(at);
    case 'H':
      return hollerith(at);
    case 'P':
      return scale_factor(at);
    case 'X':
      if (ConditionCode failure = expect_nothing_pending(at)) return failure;
      return counted(kX);
    case 'Q':
      return simple(kQ, at);
    case 'S':
      if (next_letter_is('P')) return simple(kSP, at);
      return simple(next_letter_is('S') ? kSS : kS, at);
    case 'T':
      return start_descriptor(next_letter_is('L') ? kTL : next_letter_is('R') ? kTR : kT, at);
    case 'B':
      if (next_letter_is('N')) return simple(kBN, at);
      if (next_letter_is('Z')) return simple(kBZ, at);
      return start_descriptor(kB, at);
    case 'E':
      if (pending_ != kNone && stage_ == Stage::kDigits && digits_ && accepts_exponent(pending_)) {
        return start_exponent();
      }
      if (next_letter_is('N')) return start_descriptor(kEN, at);
      return start_descriptor(next_letter_is('S') ? kES : kE, at);
    default:
      for (const DataLetter& data : kDataLetters) {
        if (data.letter == c) return start_descriptor(data.code, at);
      }
      return syntax_error(at);
  }
}

// Consumes the next non-blank character when it is `letter`, in either case.
bool Compiler::next_letter_is(char letter) {
  std::size_t i = pos_;
  while (i < length_ && text_[i] == ' ') ++i;
  if (i == length_ || upper(text_[i]) != letter) return false;
  pos_ = i + 1;
  return true;
}

ConditionCode Compiler::add_digit(char c, std::size_t at) {
  if (!has_number()) number_start_ = at;
  std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
  if (number_ > (kMaxNumber - digit) / 10) return syntax_error(number_start_);
  number_ = number_ * 10 + digit;
  digits_ = true;
  return kSuccess;
}

// A sign may only open a number that stands before a descriptor.
ConditionCode Compiler::set_sign(int sign, std::size_t at) {
  if (pending_ != kNone || has_number()) return syntax_error(at);
  sign_ = sign;
  number_start_ = at;
  return kSuccess;
}

// The unsigned count before a descriptor, 1 when none is written.  A count
// of 0 is refused: repeating an item no times is not Fortran.
ConditionCode Compiler::take_count(std::uint32_t* count) {
  if (sign_ != 0 || (digits_ && number_ == 0)) return syntax_error(number_start_);
  *count = digits_ ? number_ : 1;
  clear_number();
  return kSuccess;
}

// A data descriptor (with its repeat count) or T, TL, TR (with no number
// before them): the operands that follow are read until a separator
// completes the element.
ConditionCode Compiler::start_descriptor(std::uint8_t code, std::size_t at) {
  if (ConditionCode failure = expect_nothing_pending(at)) return failure;
  r_ = w_ = d_ = e_ = 0;
  collected_ = 0;
  if (code == kT || code == kTL || code == kTR) {
    if (ConditionCode failure = expect_no_number()) return failure;
  } else {
    if (ConditionCode failure = take_count(&r_)) return failure;
    collected_ = operand::kRepeat;
  }
  pending_ = code;
  pending_start_ = at;
  stage_ = Stage::kWidth;
  return kSuccess;
}

ConditionCode Compiler::start_digits(std::size_t at) {
  if (pending_ == kNone || stage_ != Stage::kWidth || !digits_) return syntax_error(at);
  if (ConditionCode failure = store_operand()) return failure;
  stage_ = Stage::kDigits;
  return kSuccess;
}

ConditionCode Compiler::start_exponent() {
  if (ConditionCode failure = store_operand()) return failure;
  stage_ = Stage::kExponent;
  return kSuccess;
}

ConditionCode Compiler::store_operand() {
  if (stage_ == Stage::kWidth) {
    w_ = number_;
    collected_ |= operand::kWidth;
  } else {
    if (number_ > kMaxDigits) return syntax_error(number_start_);
    if (stage_ == Stage::kDigits) {
      d_ = number_;
      collected_ |= operand::kDigits;
    } else {
      e_ = number_;
      collected_ |= operand::kExponent;
    }
  }
  clear_number();
  return kSuccess;
}

// Emits the pending element in the form that carries exactly the operands
// collected; any other combination is a syntax error.
ConditionCode Compiler::complete(std::size_t at) {
  if (pending_ == kNone) return kSuccess;
  if (digits_) {
    if (ConditionCode failure = store_operand()) return failure;
  } else if (stage_ != Stage::kWidth) {
    return syntax_error(at);  // "." or "E" with no number after it
  }
  if (presets_minimum_digits(pending_) && collected_ == operand::kRW) {
    d_ = 1;
    collected_ |= operand::kDigits;
  }
  std::uint8_t code = pending_;
  while ((collected_ & ~kRows[code].operands) != 0 && kRows[code].longer != kNone) {
    code = kRows[code].longer;
  }
  if (collected_ != kRows[code].operands) return syntax_error(pending_start_);
  // T0 would name the position before the record start.
  if (code == kT && w_ == 0) return syntax_error(pending_start_);
  pending_ = kNone;
  return put(code, r_, static_cast<std::int32_t>(w_), d_, e_);
}

// BN, BZ, SP, SS, S, Q: no operands, nothing pending, no number before.
ConditionCode Compiler::simple(std::uint8_t code, std::size_t at) {
  if (ConditionCode failure = expect_nothing_pending(at)) return failure;
  if (ConditionCode failure = expect_no_number()) return failure;
  return put(code);
}

// nX and n/: the count before them as r.
ConditionCode Compiler::counted(std::uint8_t code) {
  std::uint32_t count = 0;
  if (ConditionCode failure = take_count(&count)) return failure;
  return put(code, count);
}

ConditionCode Compiler::open_group(std::size_t at) {
  if (ConditionCode failure = expect_nothing_pending(at)) return failure;
  if (level_ == kMaxLevels) return syntax_error(at);
  ++level_;
  return counted(kGroupStart);
}

ConditionCode Compiler::close_group(std::size_t at) {
  if (ConditionCode failure = complete(at)) return failure;
  if (ConditionCode failure = expect_no_number()) return failure;
  if (level_ == 1) {
    done_ = true;
    return put(kFormatEnd);
  }
  --level_;
  return put(kGroupEnd);
}

// kP: the signed number before it, first in its list item.
ConditionCode Compiler::scale_factor(std::size_t at) {
  if (ConditionCode failure = expect_nothing_pending(at)) return failure;
  if (!digits_) return syntax_error(sign_ != 0 ? number_start_ : at);
  std::int32_t k = static_cast<std::int32_t>(number_) * (sign_ < 0 ? -1 : 1);
  clear_number();
  return put(kP, 0, k);
}

// nH: the next n characters, as they are.
ConditionCode Compiler::hollerith(std::size_t at) {
  if (ConditionCode failure = expect_nothing_pending(at)) return failure;
  std::size_t count_start = number_start_;
  std::uint32_t count = 0;
  if (ConditionCode failure = take_count(&count)) return failure;
  if (count > kMaxLiteral) return syntax_error(count_start);
  if (count > length_ - pos_) return syntax_error(length_);
  if (ConditionCode failure = put_literal(text_ + pos_, count)) return failure;
  pos_ += count;
  return kSuccess;
}

// A quoted literal runs to the next of the same quote.  A doubled quote
// keeps one quote in the literal and opens the next literal, so 'IT''S'
// becomes "IT'" and "S"; only such a following literal may be empty.
ConditionCode Compiler::quoted(std::size_t at) {
  if (ConditionCode failure = complete(at)) return failure;
  if (ConditionCode failure = expect_no_number()) return failure;
  const char quote = text_[at];
  std::size_t start = pos_;
  bool after_doubled = false;
  for (;;) {
    const void* found = std::memchr(text_ + start, quote, length_ - start);
    if (found == nullptr) return syntax_error(length_);
    std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - text_);
    bool doubled = end + 1 < length_ && text_[end + 1] == quote;
    std::size_t count = end - start + (doubled ? 1 : 0);
    if ((count == 0 && !after_doubled) || count > kMaxLiteral) return syntax_error(start - 1);
    if (count != 0) {
      if (ConditionCode failure = put_literal(text_ + start, count)) return failure;
    }
    if (!doubled) {
      pos_ = end + 1;
      return kSuccess;
    }
    start = end + 2;
    after_doubled = true;
  }
}

// The buffer grows in whole blocks, at least doubling.
ConditionCode Compiler::reserve(std::size_t bytes) {
  if (bytes <= capacity_ - used_) return kSuccess;
  if (bytes > kMaxOutput - used_) return cond::kInsufficientMemory;
  std::size_t wanted = used_ + bytes;
  if (capacity_ <= kMaxOutput / 2 && wanted < 2 * capacity_) wanted = 2 * capacity_;
  wanted = (wanted + kOutputBlock - 1) / kOutputBlock * kOutputBlock;
  if (ConditionCode failure = reallocate(wanted, &out_)) return failure;
  capacity_ = wanted;
  return kSuccess;
}

// A long element: code, no computed operands, e, d, r, w.
ConditionCode Compiler::put(std::uint8_t code, std::uint32_t r, std::int32_t w, std::uint32_t d,
                            std::uint32_t e) {
  if (ConditionCode failure = reserve(kLongElementSize)) return failure;
  std::uint8_t* bytes = out_ + used_;
  bytes[0] = code;
  bytes[1] = 0;
  bytes[2] = static_cast<std::uint8_t>(e);
  bytes[3] = static_cast<std::uint8_t>(d);
  write32(bytes + 4, r);
  write32(bytes + 8, static_cast<std::uint32_t>(w));
  used_ += kLongElementSize;
  return kSuccess;
}

// A literal element: code, 0, the 16-bit length, the text padded with zeros
// to a multiple of 4.
ConditionCode Compiler::put_literal(const char* text, std::size_t length) {
  std::uint32_t size = literal_element_size(static_cast<std::uint32_t>(length));
  if (ConditionCode failure = reserve(size)) return failure;
  std::uint8_t* bytes = out_ + used_;
  std::memset(bytes, 0, size);
  bytes[0] = kLiteral;
  bytes[2] = static_cast<std::uint8_t>(length);
  bytes[3] = static_cast<std::uint8_t>(length >> 8);
  std::memcpy(bytes + kLiteralHeaderSize, text, length);
  used_ += size;
  return kSuccess;
}

}  // namespace

ConditionCode compile_format_text(const char* text, std::uint32_t length, CompiledFormat** result,
                                  std::uint32_t* size) {
  *result = nullptr;
  if (text == nullptr) {
    text = "";
    length = 0;
  }
  Compiler compiler(text, length);
  ConditionCode status = compiler.run();
  if (status == cond::kFormatSyntaxError) {
    std::size_t at = compiler.error_at();
    std::size_t shown = length - at < kMaxReportedText ? length - at : kMaxReportedText;
    report_syntax_error(text + at, shown);
  }
  if (status != kSuccess) return status;
  if (size != nullptr) *size = static_cast<std::uint32_t>(compiler.size());
  *result = reinterpret_cast<CompiledFormat*>(compiler.take());
  return kSuccess;
}

ConditionCode compile_format(const std::uintptr_t* text_block, CompiledFormat** result) {
  std::int32_t length = static_cast<std::int32_t>(static_cast<std::uint32_t>(text_block[0]));
  const char* text = reinterpret_cast<const char*>(text_block[2]);
  return compile_format_text(text, length < 0 ? 0 : static_cast<std::uint32_t>(length), result);
}

void release_format(CompiledFormat* format) { release(format); }

FormatErrorSink set_format_error_sink(FormatErrorSink sink) {
  return error_sink.exchange(sink != nullptr ? sink : report_condition);
}

}  // namespace zandor
