#include "io/transfer/list_input.h"

#include <array>
#include <bit>
#include <cstring>

#include "convert/integer_text.h"
#include "io/transfer/field_output.h"
#include "io/transfer/formatted_records.h"
#include "io/transfer/list_directed_state.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

// The value buffer's size: the longest character value and two more.
constexpr std::int32_t kValueBufferSize = kMaxListCharacters + 2;

// Character classes of the scanner, as bits.
namespace ch {
constexpr std::uint8_t kBlank = 1 << 0;       // skipped between values: blank, tab, CR, LF
constexpr std::uint8_t kDigit = 1 << 1;
constexpr std::uint8_t kSign = 1 << 2;
constexpr std::uint8_t kPoint = 1 << 3;
constexpr std::uint8_t kExponent = 1 << 4;    // D, E, Q in either case
constexpr std::uint8_t kNumberEnd = 1 << 5;   // a blank or , / ) *
constexpr std::uint8_t kLogicalEnd = 1 << 6;  // a blank or , / )
constexpr std::uint8_t kWordEnd = 1 << 7;     // a blank, NUL or , /

constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (char c : {' ', '\t', '\r', '\n'})
    classes[static_cast<unsigned char>(c)] = kBlank | kNumberEnd | kLogicalEnd | kWordEnd;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  classes['+'] = classes['-'] = kSign;
  classes['.'] = kPoint;
  for (char c : {'D', 'E', 'Q', 'd', 'e', 'q'}) classes[static_cast<unsigned char>(c)] = kExponent;
  classes[','] = classes['/'] = kNumberEnd | kLogicalEnd | kWordEnd;
  classes[')'] = kNumberEnd | kLogicalEnd;
  classes['*'] = kNumberEnd;
  classes[0] = kWordEnd;
  return classes;
}();

inline std::uint8_t class_of(char c) { return kClasses[static_cast<unsigned char>(c)]; }
}  // namespace ch

bool logical_letter(char c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }

// Whether the plain number that read_plain_decimal found from start to
// stop is a whole number: it ends where a number ends, and not on a sign
// (which wants a digit after it).  If so, it becomes the value text.
bool whole_plain_number(const char* start, const char* stop, const char* end, ValueText* number) {
  const PlainDecimal& plain = number->number;
  if (!plain.digit || (stop != end && !(ch::class_of(*stop) & ch::kNumberEnd)) || plain_decimal::is_sign(stop[-1]))
    return false;
  number->text = start;
  number->length = static_cast<std::int32_t>(stop - start);
  number->point = plain.point;
  number->integer = !plain.point && plain.exponent != PlainDecimal::kLetter;
  number->plain = true;
  return true;
}

class Scanner {
 public:
  Scanner(LUB& lub, ListDirectedState& state) : lub_(lub), state_(state) {}

  ConditionCode scan(bool undelimited);
  ConditionCode read_number(ValueText* number);
  ConditionCode read_quoted(bool continuation_blank = false);
  ConditionCode read_logical();
  ConditionCode read_complex();

 private:
  bool at_end() const { return lub_.current >= lub_.record_limit; }
  std::int32_t left() const { return static_cast<std::int32_t>(lub_.record_limit - lub_.current); }
  char peek() const { return *lub_.current; }
  // The character after the current one in this record, or NUL.
  char peek_next() const { return left() > 1 ? lub_.current[1] : '\0'; }

  ConditionCode skip_blanks();
  ConditionCode separators(bool* done);
  bool quick_number();
  ConditionCode repeat_count(const char* text, std::int32_t length, std::int32_t* count);
  ConditionCode after_count(std::int32_t count, bool undelimited);
  ConditionCode read_number_value(bool counted);
  ConditionCode read_value(bool undelimited, bool counted);
  ConditionCode read_word();

  LUB& lub_;
  ListDirectedState& state_;
};

// Blanks, tabs and line ends; a record end reads the next record, so that
// it separates values as a blank does.
ConditionCode Scanner::skip_blanks() {
  for (;;) {
    lub_.current = skip_white(lub_.current, lub_.record_limit);
    if (!at_end()) return kSuccess;
    if (ConditionCode failure = next_input_record(lub_)) return failure;
  }
}

// The common value, taken without the general scan: after blanks in the
// same record, a plain number that ends where a number ends (but not at a
// "*").  False when the general scan must decide.
bool Scanner::quick_number() {
  char* start = skip_white(lub_.current, lub_.record_limit);
  const char* end = lub_.record_limit;
  if (start == end || !(ch::class_of(*start) & (ch::kDigit | ch::kSign))) return false;
  ValueText& number = state_.value.first;
  const char* stop = read_plain_decimal(start, end, &number.number);
  if ((stop != end && *stop == '*') || !whole_plain_number(start, stop, end, &number)) return false;
  state_.value.kind = number.integer ? ValueKind::kInteger : ValueKind::kReal;
  state_.value.quoted = false;
  state_.repeat = 0;
  state_.after_value = true;
  lub_.current = start + number.length;
  return true;
}

// The comma that ends the last value, the commas of null values, the slash.
// *done when the scan found a null value or the slash.
ConditionCode Scanner::separators(bool* done) {
  *done = true;
  if (ConditionCode failure = skip_blanks()) return failure;
  if (peek() == ',') {
    ++lub_.current;
    if (!state_.after_value) return kSuccess;  // nothing before the comma: a null value
    state_.after_value = false;
    if (ConditionCode failure = skip_blanks()) return failure;
    if (peek() == ',') {
      ++lub_.current;
      return kSuccess;
    }
  }
  if (peek() == '/') {
    state_.finished = true;
    return kSuccess;
  }
  *done = false;
  return kSuccess;
}

// A number: digits, signs (never two in a row), at most one point, at most
// one exponent letter after a digit, up to a blank or , / ) * or the record
// end, and ending on a digit or exponent letter.
ConditionCode Scanner::read_number(ValueText* number) {
  char* start = lub_.current;
  const char* end = lub_.record_limit;
  // Most numbers have the plain form that real input reads: one pass takes
  // them with their parts.  The rest go through the general check below.
  const char* stop = read_plain_decimal(start, end, &number->number);
  if (whole_plain_number(start, stop, end, number)) {
    lub_.current += stop - start;
    return kSuccess;
  }
  bool digit_needed = true, after_sign = false, point = false, exponent = false;
  const char* p = start;
  for (; p < end; ++p) {
    std::uint8_t cls = ch::class_of(*p);
    if (cls & ch::kDigit) {
      digit_needed = after_sign = false;
    } else if (cls & ch::kNumberEnd) {
      break;
    } else if (cls & ch::kSign) {
      if (after_sign) return cond::kListSyntax;
      after_sign = digit_needed = true;
    } else if (cls & ch::kPoint) {
      if (point) return cond::kListSyntax;
      point = true;
      after_sign = false;
    } else if (cls & ch::kExponent) {
      if (exponent || digit_needed) return cond::kListSyntax;
      exponent = true;
      after_sign = false;
    } else {
      return cond::kListSyntax;
    }
  }
  if (digit_needed) return cond::kListSyntax;
  number->text = start;
  number->length = static_cast<std::int32_t>(p - start);
  number->point = point;
  number->integer = !point && !exponent;
  number->plain = false;
  lub_.current += p - start;
  return kSuccess;
}

// The count before "*", as an INTEGER(4).
ConditionCode Scanner::repeat_count(const char* text, std::int32_t length, std::int32_t* count) {
  std::int64_t value = 0;
  if (text_to_signed(text, length, 0, &value) != 0 || value < INT32_MIN || value > INT32_MAX)
    return cond::kInputConversion;
  *count = static_cast<std::int32_t>(value);
  return kSuccess;
}

// After "r*": r null values before a blank, comma, slash or the record end;
// otherwise the value repeated r times.  A count below 1 counts as 1.
ConditionCode Scanner::after_count(std::int32_t count, bool undelimited) {
  state_.repeat = count > 1 ? count - 1 : 0;
  state_.after_value = true;
  if (at_end()) return kSuccess;
  char c = peek();
  if (c == ',') {
    ++lub_.current;
    state_.after_value = false;
    return kSuccess;
  }
  if (ch::class_of(c) & ch::kBlank) {
    ++lub_.current;
    return kSuccess;
  }
  if (c == '/') return kSuccess;  // the slash ends the input at the next scan
  return read_value(undelimited, true);
}

// Characters between delimiters, a doubled delimiter standing for one; the
// value goes on at the start of the next record (after its first character
// when that is a blank and `continuation_blank` says the records start with
// one).
ConditionCode Scanner::read_quoted(bool continuation_blank) {
  char delimiter = peek();
  ++lub_.current;
  if (ConditionCode failure = lub_.value_buffer.reserve(kValueBufferSize)) return failure;
  char* out = lub_.value_buffer.data();
  std::int32_t length = 0;
  for (;;) {
    if (at_end()) {
      if (ConditionCode failure = next_input_record(lub_)) return failure;
      if (continuation_blank && !at_end() && peek() == ' ') ++lub_.current;
      continue;
    }
    const void* found = std::memchr(lub_.current, delimiter, static_cast<std::size_t>(left()));
    const char* stop = found != nullptr ? static_cast<const char*>(found) : lub_.record_limit;
    std::int32_t piece = static_cast<std::int32_t>(stop - lub_.current);
    if (piece > kMaxListCharacters - length) return cond::kListSyntax;
    std::memcpy(out + length, lub_.current, static_cast<std::size_t>(piece));
    length += piece;
    lub_.current += piece;
    if (found == nullptr) continue;
    ++lub_.current;  // the delimiter
    if (at_end() || peek() != delimiter) break;
    if (length == kMaxListCharacters) return cond::kListSyntax;
    out[length++] = delimiter;
    ++lub_.current;
  }
  state_.value.kind = ValueKind::kCharacter;
  state_.value.quoted = true;
  state_.value.first = ValueText{out, length, false, false};
  return kSuccess;
}

// An undelimited character value: up to a blank, NUL, comma, slash or the
// record end.
ConditionCode Scanner::read_word() {
  char* start = lub_.current;
  char* p = start;
  while (p < lub_.record_limit && !(ch::class_of(*p) & ch::kWordEnd)) ++p;
  if (p - start > kMaxListCharacters) return cond::kListSyntax;
  lub_.current = p;
  state_.value.kind = ValueKind::kCharacter;
  state_.value.first = ValueText{start, static_cast<std::int32_t>(p - start), false, false};
  return kSuccess;
}

// T or F (after an optional point); what follows the letter up to a blank
// or , / ) is skipped, so .TRUE. and TRUE read as T.
ConditionCode Scanner::read_logical() {
  if (peek() == '.') ++lub_.current;
  const char* letter = lub_.current;
  ++lub_.current;
  while (!at_end() && !(ch::class_of(peek()) & ch::kLogicalEnd)) ++lub_.current;
  state_.value.kind = ValueKind::kLogical;
  state_.value.first = ValueText{letter, 1, false, false};
  return kSuccess;
}

// "(" number "," number ")", with blanks and record ends around the parts.
// The part texts are copied, as the parts may lie in different records.
ConditionCode Scanner::read_complex() {
  ++lub_.current;  // "("
  ValueText parts[2];
  std::int32_t total = 0;
  for (int k = 0; k < 2; ++k) {
    if (ConditionCode failure = skip_blanks()) return failure;
    if (ConditionCode failure = read_number(&parts[k])) return failure;
    std::int32_t size = total + parts[k].length;
    if (ConditionCode failure = lub_.value_buffer.reserve(size > kValueBufferSize ? size : kValueBufferSize))
      return failure;
    std::memcpy(lub_.value_buffer.data() + total, parts[k].text, static_cast<std::size_t>(parts[k].length));
    total = size;
    if (ConditionCode failure = skip_blanks()) return failure;
    if (peek() != (k == 0 ? ',' : ')')) return cond::kListSyntax;
    ++lub_.current;
  }
  parts[0].text = lub_.value_buffer.data();
  parts[1].text = parts[0].text + parts[0].length;
  state_.value.kind = ValueKind::kComplex;
  state_.value.first = parts[0];
  state_.value.second = parts[1];
  return kSuccess;
}

// A number at the position, or the repeat count before a value.
ConditionCode Scanner::read_number_value(bool counted) {
  ValueText& number = state_.value.first;
  if (ConditionCode failure = read_number(&number)) return failure;
  if (!at_end() && peek() == '*') {
    if (counted) return cond::kListSyntax;  // a second repeat count
    std::int32_t count = 0;
    if (ConditionCode failure = repeat_count(number.text, number.length, &count)) return failure;
    ++lub_.current;
    return after_count(count, false);
  }
  state_.value.kind = number.integer ? ValueKind::kInteger : ValueKind::kReal;
  return kSuccess;
}

// One value at the position (after any repeat count).
ConditionCode Scanner::read_value(bool undelimited, bool counted) {
  char c = peek();
  if (undelimited || !(ch::class_of(c) & (ch::kDigit | ch::kSign))) {
    if (c == '\'' || c == '"') return read_quoted();
    if (undelimited) return read_word();
    if (c == '(') return read_complex();
    if (c == ')') return cond::kListSyntax;
    if (logical_letter(c) || (c == '.' && logical_letter(peek_next()))) return read_logical();
  }
  return read_number_value(counted);
}

ConditionCode Scanner::scan(bool undelimited) {
  if (!undelimited && quick_number()) return kSuccess;
  // Every reader sets the value's text; a null value is the kind alone.
  state_.value.kind = ValueKind::kNull;
  state_.value.quoted = false;
  state_.repeat = 0;
  bool done = false;
  if (ConditionCode failure = separators(&done)) return failure;
  if (done) return kSuccess;
  state_.after_value = true;
  if (undelimited) {
    // Only a run of digits before "*" is a repeat count here.
    char* p = lub_.current;
    while (p < lub_.record_limit && (ch::class_of(*p) & ch::kDigit)) ++p;
    if (p > lub_.current && p < lub_.record_limit && *p == '*') {
      std::int32_t count = 0;
      if (ConditionCode failure =
              repeat_count(lub_.current, static_cast<std::int32_t>(p - lub_.current), &count))
        return failure;
      lub_.current = p + 1;
      return after_count(count, true);
    }
  }
  return read_value(undelimited, false);
}

}  // namespace

char* skip_white(char* p, const char* end) {
  while (end - p >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    word ^= 0x2020202020202020U;  // blanks are the zero bytes
    if (word != 0) {
      p += std::countr_zero(word) >> 3;  // the first other character (little-endian)
      break;
    }
    p += 8;
  }
  while (p < end && (ch::class_of(*p) & ch::kBlank)) ++p;
  return p;
}

ConditionCode scan_list_value(LUB& lub, ListDirectedState& state, bool undelimited) {
  return Scanner(lub, state).scan(undelimited);
}

ConditionCode scan_number(LUB& lub, ListDirectedState& state, ValueText* number) {
  return Scanner(lub, state).read_number(number);
}

ConditionCode scan_quoted(LUB& lub, ListDirectedState& state, bool continuation_blank) {
  return Scanner(lub, state).read_quoted(continuation_blank);
}

ConditionCode scan_logical(LUB& lub, ListDirectedState& state) { return Scanner(lub, state).read_logical(); }

ConditionCode scan_complex(LUB& lub, ListDirectedState& state) { return Scanner(lub, state).read_complex(); }

}  // namespace zandor
