#include "io/transfer/namelist_input.h"

#include <array>
#include <cstring>

#include "convert/real_input.h"
#include "io/transfer/formatted_context.h"
#include "io/transfer/formatted_records.h"
#include "io/transfer/list_directed_transfer.h"
#include "io/transfer/list_input.h"
#include "io/transfer/list_value_store.h"
#include "io/transfer/namelist_group.h"
#include "io/units/control_flags.h"
#include "io/units/lub.h"
#include "qelvmdd/transfer.h"

namespace zandor {

namespace {

// Token classes: the columns of the parse table.
enum Token : std::uint8_t {
  kBad,          // a token wrong in its place
  kEndOfFile,
  kDelimiter,    // "$" or "&", and "/" in the group
  kName,
  kEquals,
  kQuery,        // "?"
  kEndOfRecord,
  kNumber,       // also the null values of "r*"
  kWord,         // a value word that is not a number or logical
  kCharacter,
  kLogical,
  kComplex,
  kSubscripts,
  kSubstring,
  kComma,
  kEqualsQuery,  // "=?"
  kComponent,    // "%" or "."
};
constexpr int kTokenClasses = 17;

// Parser states.  2 and 3 are the queries, which return to the state before
// them (5 when entered from 10); 11 ends the statement; 0 is an error.
enum State : std::uint8_t {
  kSyntaxError = 0,
  kSearching = 1,
  kNamesQuery = 2,
  kValuesQuery = 3,
  kAfterDelimiter = 4,
  kBeforeName = 5,
  kAfterName = 6,
  kAfterSubstring = 7,
  kAfterSubscripts = 8,
  kAfterEquals = 9,
  kInValues = 10,
  kGroupEnd = 11,
  kAfterComponent = 12,
};
constexpr int kStates = 13;

// The next state by current state and token class.
constexpr std::uint8_t kParseTable[kStates][kTokenClasses] = {
    {},
    {0, 11, 4, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 0},
    {},
    {},
    {0, 11, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 11, 11, 6, 0, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0},
    {0, 11, 0, 0, 9, 0, 6, 0, 0, 0, 0, 0, 8, 7, 0, 0, 12},
    {0, 11, 0, 0, 9, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 11, 0, 0, 9, 0, 8, 0, 0, 0, 0, 0, 0, 7, 0, 0, 12},
    {0, 11, 11, 0, 0, 0, 9, 10, 10, 10, 10, 10, 0, 0, 10, 0, 0},
    {0, 11, 11, 6, 0, 2, 10, 10, 10, 10, 10, 10, 0, 0, 10, 3, 0},
    {},
    {0, 11, 0, 6, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr int kMaxSubscripts = 7;
// Structures within structures that one reference may name.
constexpr int kMaxLevels = 8;
// Shown with a syntax error: the record from the character before it.
constexpr std::int32_t kSyntaxContext = 20;

// Character classes, as bits.
namespace ch {
constexpr std::uint8_t kLetter = 1 << 0;
constexpr std::uint8_t kDigit = 1 << 1;
constexpr std::uint8_t kName = 1 << 2;       // letters, digits, "_" and "$"
constexpr std::uint8_t kBlank = 1 << 3;      // blank, tab, CR, LF
constexpr std::uint8_t kValueEnd = 1 << 4;   // where a value word or undelimited value ends
constexpr std::uint8_t kNumberStop = 1 << 5; // where a number ends besides: ( ) = *

constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = classes[c + 32] = kLetter | kName;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit | kName;
  classes['_'] = kName;
  classes['$'] = kName | kValueEnd | kNumberStop;
  for (char c : {' ', '\t', '\r', '\n'}) classes[static_cast<unsigned char>(c)] = kBlank | kValueEnd | kNumberStop;
  for (char c : {',', '/', '&', '!', '?'}) classes[static_cast<unsigned char>(c)] = kValueEnd | kNumberStop;
  for (char c : {'(', ')', '=', '*'}) classes[static_cast<unsigned char>(c)] = kNumberStop;
  return classes;
}();

inline bool is(char c, std::uint8_t bits) { return (kClasses[static_cast<unsigned char>(c)] & bits) != 0; }
}  // namespace ch

bool is_letter(char c) { return ch::is(c, ch::kLetter); }
bool is_digit(char c) { return ch::is(c, ch::kDigit); }
bool is_name_char(char c) { return ch::is(c, ch::kName); }
bool is_blank(char c) { return ch::is(c, ch::kBlank); }
// Where a value word, number or undelimited character value ends.
bool ends_value(char c) { return ch::is(c, ch::kValueEnd); }

// One written subscript: a value, or a section lo:hi:stride with its parts
// optional.
struct Subscript {
  bool section = false;
  bool has_lower = false, has_upper = false;
  std::int64_t lower = 0, upper = 0, stride = 1;
};

// One part of a reference (VAR, or a component): the entry, and the
// section of its elements that the reference names.
struct Level {
  NamelistEntry entry;
  const ArrayInfo* shape() const { return entry.structure ? &entry.shape : &entry.array; }
  std::int32_t first[kMaxRank], last[kMaxRank], step[kMaxRank];
};

// The elements a reference names, in element order: the last level's
// subscripts vary fastest.
struct Walk {
  char* base = nullptr;
  std::int32_t length = 0;  // bytes of an element (of its substring)
  std::int32_t type = 0;
  int rank = 0;
  std::int32_t first[kMaxRank], last[kMaxRank], step[kMaxRank], lower[kMaxRank], stride[kMaxRank];
  std::int32_t at[kMaxRank];
  std::int64_t left = 0;   // elements not yet assigned
  std::int64_t total = 0;

  char* address() const {
    std::intptr_t offset = 0;
    for (int d = 0; d < rank; ++d) offset += static_cast<std::intptr_t>(at[d] - lower[d]) * stride[d];
    return base + offset;
  }
  void next() {
    --left;
    for (int d = 0; d < rank; ++d) {
      std::int64_t moved = static_cast<std::int64_t>(at[d]) + step[d];
      if (step[d] > 0 ? moved <= last[d] : moved >= last[d]) {
        at[d] = static_cast<std::int32_t>(moved);
        return;
      }
      at[d] = first[d];
    }
  }
};

class NamelistReader {
 public:
  explicit NamelistReader(LUB& lub)
      : lub_(lub),
        list_(lub.statement_state.list),
        standard_((lub.attr2 & attr2::kStandardSemantics) != 0),
        as_given_((lub.statement_state.flags & control_flag::kNamesAsGiven) != 0) {}

  ConditionCode read(ItemCursor& cursor);

 private:
  bool at_end() const { return lub_.current >= lub_.record_limit; }
  char peek() const { return *lub_.current; }
  char peek_at(std::int32_t k) const { return lub_.record_limit - lub_.current > k ? lub_.current[k] : '\0'; }
  void skip_blanks() { lub_.current = skip_white(lub_.current, lub_.record_limit); }
  void skip_record() { lub_.current = lub_.record_limit; }

  ConditionCode next_token(Token* token);
  ConditionCode outside_token(Token* token);
  ConditionCode group_token(Token* token);
  ConditionCode value_token(Token* token);
  ConditionCode value_after_count(Token* token, char* end);
  ConditionCode bounded(char* end, ConditionCode (*scan)(LUB&, ListDirectedState&));
  Token name_token();
  bool name_follows() const;
  bool logical_after_point(char c) const {
    char next = peek_at(1);
    return c == '.' && (next == 'T' || next == 't' || next == 'F' || next == 'f');
  }
  ConditionCode subscripts(Token* token);
  ConditionCode substring(Token* token);
  ConditionCode read_integer(bool allow_sign, bool* present, std::int64_t* value);

  ConditionCode act(State state, Token token);
  ConditionCode look_up();
  ConditionCode check_subscripts();
  ConditionCode check_substring();
  ConditionCode begin_values();
  ConditionCode assign(Token token);
  ConditionCode store(const Element& element);
  ConditionCode plain_numbers();
  ConditionCode query(bool names_only);

  bool variable_is_character() const;
  bool names_match(const char* a, std::int32_t a_length, const char* b, std::int32_t b_length) const;
  ConditionCode syntax_error();
  ConditionCode reference_error(ConditionCode code);
  void set_detail(const char* text, std::int32_t length);

  LUB& lub_;
  ListDirectedState& list_;
  bool standard_, as_given_;
  ItemCursor description_{};  // at the group name, for the queries
  ItemCursor variables_{};    // after it
  const char* group_ = nullptr;
  std::int32_t group_length_ = 0;

  State state_ = kSearching;
  bool read_record_ = false;  // the last token ended a record: the next one reads another
  const char* token_start_ = nullptr;
  const char* name_ = nullptr;
  std::int32_t name_length_ = 0;

  // The value token: its repeat count, and whether it is null ("r*").
  std::int64_t repeat_ = 1;
  bool null_ = false;
  bool after_value_ = false;  // a comma now separates instead of making a null value
  bool separated_ = false;    // the value token took the comma after it

  // The reference being built, and its values.
  Level levels_[kMaxLevels];
  int depth_ = 0;
  char separator_ = 0;  // "%" or ".", whichever the reference used first
  Subscript written_[kMaxSubscripts];
  int written_count_ = 0;
  bool has_substring_ = false;
  std::int64_t substring_first_ = 1, substring_last_ = 0;
  Walk walk_;
};

void NamelistReader::set_detail(const char* text, std::int32_t length) {
  StatementState& statement = lub_.statement_state;
  if (length > StatementState::kDetailSize) length = StatementState::kDetailSize;
  if (length < 0) length = 0;
  if (length > 0) std::memcpy(statement.detail, text, static_cast<std::size_t>(length));
  statement.detail_length = length;
}

// 17, with the record text from the character before the token, clamped
// to the record.
ConditionCode NamelistReader::syntax_error() {
  const char* from = token_start_ != nullptr ? token_start_ : lub_.current;
  if (from > lub_.record_data) --from;
  if (from < lub_.record_data || from > lub_.record_limit) from = lub_.record_data;
  std::int32_t length = static_cast<std::int32_t>(lub_.record_limit - from);
  set_detail(from, length < kSyntaxContext ? length : kSyntaxContext);
  return cond::kNamelistSyntax;
}

ConditionCode NamelistReader::reference_error(ConditionCode code) {
  set_detail(name_, name_length_);
  return code;
}

bool NamelistReader::names_match(const char* a, std::int32_t a_length, const char* b, std::int32_t b_length) const {
  if (a_length != b_length) return false;
  for (std::int32_t k = 0; k < a_length; ++k) {
    char x = as_given_ ? a[k] : ascii_upper(a[k]);
    char y = as_given_ ? b[k] : ascii_upper(b[k]);
    if (x != y) return false;
  }
  return true;
}

// ---------------------------------------------------------------- tokens

ConditionCode NamelistReader::next_token(Token* token) {
  token_start_ = nullptr;
  if (read_record_) {
    read_record_ = false;
    ConditionCode read = next_input_record(lub_);
    if (read == cond::kEndOfFileDuringRead) {
      *token = kEndOfFile;
      return kSuccess;
    }
    if (read) return read;
  }
  skip_blanks();
  if (at_end()) {
    read_record_ = true;
    *token = kEndOfRecord;
    return kSuccess;
  }
  token_start_ = lub_.current;
  if (state_ == kSearching || state_ == kAfterDelimiter) return outside_token(token);
  return group_token(token);
}

// A name at the position: letters, digits, "_" and "$".
Token NamelistReader::name_token() {
  name_ = lub_.current;
  while (!at_end() && is_name_char(peek())) ++lub_.current;
  name_length_ = static_cast<std::int32_t>(lub_.current - name_);
  return kName;
}

// Outside the group only delimiters, names and the queries count; anything
// else makes the rest of the record skipped.  A delimiter opens a group on
// a unit with standard semantics anywhere, otherwise only as the first
// character of the record that is not blank, or in column 2.
ConditionCode NamelistReader::outside_token(Token* token) {
  char c = peek();
  if (c == '$' || c == '&') {
    bool first = true;
    for (const char* p = lub_.record_data; p < lub_.current; ++p) first = first && is_blank(*p);
    if (standard_ || first || lub_.current - lub_.record_data == 1) {
      ++lub_.current;
      *token = kDelimiter;
      return kSuccess;
    }
  } else if (c == '?') {
    ++lub_.current;
    *token = kQuery;
    return kSuccess;
  } else if (c == '=' && peek_at(1) == '?') {
    lub_.current += 2;
    *token = kEqualsQuery;
    return kSuccess;
  } else if (is_name_char(c) && c != '$') {
    *token = name_token();
    return kSuccess;
  }
  skip_record();
  read_record_ = true;
  *token = kEndOfRecord;
  return kSuccess;
}

ConditionCode NamelistReader::group_token(Token* token) {
  char c = peek();
  switch (c) {
    case '!':
      skip_record();
      read_record_ = true;
      *token = kEndOfRecord;
      return kSuccess;
    case '$':
    case '&':
    case '/':
      ++lub_.current;
      *token = kDelimiter;
      return kSuccess;
    case '=':
      ++lub_.current;
      if (!at_end() && peek() == '?') {
        ++lub_.current;
        *token = kEqualsQuery;
      } else {
        *token = kEquals;
      }
      return kSuccess;
    case '?':
      ++lub_.current;
      *token = kQuery;
      return kSuccess;
    case ',':
      ++lub_.current;
      *token = kComma;
      return kSuccess;
    default: break;
  }
  bool after_reference = state_ == kAfterName || state_ == kAfterSubscripts;
  if (after_reference && (c == '%' || c == '.')) {
    ++lub_.current;
    if (separator_ == 0) separator_ = c;
    *token = separator_ == c ? kComponent : kBad;
    return kSuccess;
  }
  if (c == '(' && after_reference) {
    ++lub_.current;
    const ArrayInfo* shape = levels_[depth_ - 1].shape();
    if (state_ == kAfterName && shape->rank > 0) return subscripts(token);
    return substring(token);
  }
  if (state_ == kAfterEquals || state_ == kInValues) return value_token(token);
  if (is_letter(c)) {
    *token = name_token();
    return kSuccess;
  }
  *token = kBad;
  return kSuccess;
}

// A word followed by "%", or by "(" or "=" (blanks aside), is the next
// name, not a value; so is a word whose components are joined by "."
// when "(" or "=" follows them ("P.IN.V(2)=", but not "file.txt").
bool NamelistReader::name_follows() const {
  const char* p = lub_.current;
  const char* end = lub_.record_limit;
  for (;;) {
    while (p < end && is_name_char(*p)) ++p;
    if (p < end && *p == '%') return true;
    if (end - p < 2 || p[0] != '.' || !is_letter(p[1])) break;
    ++p;
  }
  while (p < end && is_blank(*p)) ++p;
  return p < end && (*p == '=' || *p == '(');
}

// Runs one of the scanner's value forms with the record cut at `end`, so
// that the form stops where a namelist value stops.
ConditionCode NamelistReader::bounded(char* end, ConditionCode (*scan)(LUB&, ListDirectedState&)) {
  char* limit = lub_.record_limit;
  lub_.record_limit = end;
  ConditionCode scanned = scan(lub_, list_);
  lub_.record_limit = limit;
  if (lub_.current != end && scanned == kSuccess) return cond::kListSyntax;
  return scanned;
}

ConditionCode NamelistReader::value_token(Token* token) {
  repeat_ = 1;
  null_ = false;
  char c = peek();
  if (is_letter(c) && name_follows()) {
    *token = name_token();
    return kSuccess;
  }
  // The common value, a number that ends where a number ends in list-
  // directed input too, in one pass.
  if ((is_digit(c) || c == '+' || c == '-' || c == '.') && !variable_is_character() && !logical_after_point(c)) {
    char* start = lub_.current;
    ValueText& number = list_.value.first;
    if (scan_number(lub_, list_, &number) == kSuccess && (at_end() || peek() != '*')) {
      list_.value.kind = number.integer ? ValueKind::kInteger : ValueKind::kReal;
      if (at_end() || ch::is(peek(), ch::kNumberStop)) {
        // The comma after it, which only separates, goes with it.
        skip_blanks();
        if (!at_end() && peek() == ',') {
          ++lub_.current;
          separated_ = true;
        }
        *token = kNumber;
        return kSuccess;
      }
    }
    lub_.current = start;
  }
  // The value's extent up to where a number stops; a run of digits there
  // that ends at "*" is a repeat count.
  char* end = lub_.current;
  bool digits = true;
  for (; end < lub_.record_limit && !ch::is(*end, ch::kNumberStop); ++end) digits = digits && is_digit(*end);
  if (digits && end > lub_.current && end < lub_.record_limit && *end == '*') {
    std::int64_t count = 0;
    for (const char* d = lub_.current; d < end; ++d) {
      if (count > (INT64_MAX - 9) / 10) return syntax_error();
      count = count * 10 + (*d - '0');
    }
    if (count == 0) return syntax_error();
    repeat_ = count;
    lub_.current = end + 1;
    if (at_end() || ends_value(peek())) {
      null_ = true;
      *token = kNumber;
      return kSuccess;
    }
    end = lub_.current;
    while (end < lub_.record_limit && !ch::is(*end, ch::kNumberStop)) ++end;
  }
  return value_after_count(token, end);
}

// The value itself, after any repeat count; `end` is where a number or
// value word would stop.
ConditionCode NamelistReader::value_after_count(Token* token, char* end) {
  char c = peek();
  ConditionCode scanned = kSuccess;
  if (c == '\'' || c == '"') {
    *token = kCharacter;
    scanned = scan_quoted(lub_, list_, !standard_);
  } else if (c == '(') {
    *token = kComplex;
    scanned = scan_complex(lub_, list_);
  } else if (variable_is_character()) {
    // An undelimited character value, up to a blank or separator.
    while (end < lub_.record_limit && !ends_value(*end)) ++end;
    list_.value.kind = ValueKind::kCharacter;
    list_.value.quoted = false;
    list_.value.first = ValueText{lub_.current, static_cast<std::int32_t>(end - lub_.current)};
    lub_.current = end;
    *token = kCharacter;
    return kSuccess;
  } else if (end == lub_.current) {
    *token = kBad;
    return kSuccess;
  } else {
    char first = c == '.' ? peek_at(1) : c;
    if (first == 'T' || first == 't' || first == 'F' || first == 'f') {
      *token = kLogical;
      scanned = bounded(end, scan_logical);
    } else if (is_digit(c) || c == '+' || c == '-' || c == '.') {
      *token = kNumber;
      ValueText& number = list_.value.first;
      char* limit = lub_.record_limit;
      lub_.record_limit = end;
      scanned = scan_number(lub_, list_, &number);
      lub_.record_limit = limit;
      if (scanned == kSuccess && lub_.current != end) scanned = cond::kListSyntax;
      list_.value.kind = number.integer ? ValueKind::kInteger : ValueKind::kReal;
    } else {
      *token = kWord;
      list_.value.kind = ValueKind::kCharacter;
      list_.value.first = ValueText{lub_.current, static_cast<std::int32_t>(end - lub_.current)};
      lub_.current = end;
    }
  }
  if (scanned == cond::kListSyntax) return syntax_error();
  return scanned;
}

// An optionally signed integer of at most 32 bits.
ConditionCode NamelistReader::read_integer(bool allow_sign, bool* present, std::int64_t* value) {
  skip_blanks();
  bool negative = false;
  *present = false;
  if (!at_end() && (peek() == '+' || peek() == '-')) {
    if (!allow_sign) return syntax_error();
    negative = peek() == '-';
    ++lub_.current;
    if (at_end() || !is_digit(peek())) return syntax_error();
  }
  std::int64_t number = 0;
  while (!at_end() && is_digit(peek())) {
    number = number * 10 + (peek() - '0');
    if (number > 0x80000000LL) return syntax_error();
    *present = true;
    ++lub_.current;
  }
  if (negative) number = -number;
  if (number > INT32_MAX || number < INT32_MIN) return syntax_error();
  *value = number;
  skip_blanks();
  return kSuccess;
}

// "(s1, s2, ...)": up to seven subscripts, each a value or a section.
ConditionCode NamelistReader::subscripts(Token* token) {
  written_count_ = 0;
  for (;;) {
    if (written_count_ == kMaxSubscripts) return syntax_error();
    Subscript& s = written_[written_count_++];
    s = Subscript{};
    if (ConditionCode failure = read_integer(true, &s.has_lower, &s.lower)) return failure;
    if (!at_end() && peek() == ':') {
      ++lub_.current;
      s.section = true;
      if (ConditionCode failure = read_integer(true, &s.has_upper, &s.upper)) return failure;
      if (!at_end() && peek() == ':') {
        ++lub_.current;
        bool written = false;
        if (ConditionCode failure = read_integer(true, &written, &s.stride)) return failure;
        if (!written || s.stride == 0) return syntax_error();
      }
    } else if (!s.has_lower) {
      return syntax_error();
    }
    if (at_end()) return syntax_error();
    char c = *lub_.current++;
    if (c == ')') break;
    if (c != ',') return syntax_error();
  }
  *token = kSubscripts;
  return kSuccess;
}

// "(i:j)", both optional, neither 0 nor signed.
ConditionCode NamelistReader::substring(Token* token) {
  bool has_first = false, has_last = false;
  std::int64_t first = 1, last = 0;
  if (ConditionCode failure = read_integer(false, &has_first, &first)) return failure;
  if (at_end() || peek() != ':') return syntax_error();
  ++lub_.current;
  if (ConditionCode failure = read_integer(false, &has_last, &last)) return failure;
  if (at_end() || peek() != ')') return syntax_error();
  ++lub_.current;
  if ((has_first && first == 0) || (has_last && last == 0)) return syntax_error();
  has_substring_ = true;
  substring_first_ = has_first ? first : 1;
  substring_last_ = has_last ? last : -1;  // the length, once the variable is known
  *token = kSubstring;
  return kSuccess;
}

// ---------------------------------------------------------------- actions

bool NamelistReader::variable_is_character() const {
  if (depth_ == 0) return false;
  const NamelistEntry& entry = levels_[depth_ - 1].entry;
  return !entry.structure && entry.item.type == item_type::kCharacter;
}

// The name in the group (or, after a component separator, among the
// components of the structure named so far).  The reference starts with
// all of each array.
ConditionCode NamelistReader::look_up() {
  ItemCursor cursor = variables_;
  if (state_ == kAfterComponent) {
    const NamelistEntry& outer = levels_[depth_ - 1].entry;
    if (!outer.structure || depth_ == kMaxLevels) return reference_error(cond::kNamelistInvalidReference);
    cursor = outer.components;
  } else {
    depth_ = 0;
    separator_ = 0;
    has_substring_ = false;
  }
  for (;;) {
    Level& level = levels_[depth_];
    bool end = false;
    if (ConditionCode failure = next_entry(cursor, &level.entry, &end)) return failure;
    if (end) return reference_error(cond::kNamelistInvalidReference);
    if (!names_match(level.entry.name, level.entry.name_length, name_, name_length_)) continue;
    const ArrayInfo& shape = *level.shape();
    for (int d = 0; d < shape.rank; ++d) {
      level.first[d] = shape.dims[d].lower;
      level.last[d] = shape.dims[d].upper;
      level.step[d] = 1;
    }
    ++depth_;
    return kSuccess;
  }
}

// The subscripts against the rank and bounds of the part they follow.
ConditionCode NamelistReader::check_subscripts() {
  Level& level = levels_[depth_ - 1];
  const ArrayInfo& shape = *level.shape();
  if (written_count_ != shape.rank) return reference_error(cond::kNamelistInvalidReference);
  for (int d = 0; d < shape.rank; ++d) {
    const Subscript& s = written_[d];
    std::int64_t lower = shape.dims[d].lower, upper = shape.dims[d].upper;
    std::int64_t first = s.has_lower ? s.lower : lower;
    std::int64_t last = !s.section ? first : s.has_upper ? s.upper : upper;
    bool inside = first >= lower && first <= upper && last >= lower && last <= upper;
    bool direction = s.stride > 0 ? first <= last : first >= last;
    if (!inside || !direction) return reference_error(cond::kNamelistInvalidReference);
    level.first[d] = static_cast<std::int32_t>(first);
    level.last[d] = static_cast<std::int32_t>(last);
    level.step[d] = static_cast<std::int32_t>(s.stride);
  }
  return kSuccess;
}

ConditionCode NamelistReader::check_substring() {
  if (!variable_is_character()) return reference_error(cond::kNamelistInvalidReference);
  std::int64_t length = levels_[depth_ - 1].entry.array.element_length;
  if (substring_last_ < 0) substring_last_ = length;
  if (substring_first_ < 1 || substring_first_ > substring_last_ || substring_last_ > length)
    return reference_error(cond::kNamelistInvalidReference);
  return kSuccess;
}

// "=": the elements of the reference, the last part's varying fastest.
ConditionCode NamelistReader::begin_values() {
  const NamelistEntry& variable = levels_[depth_ - 1].entry;
  if (variable.structure) return reference_error(cond::kNamelistInvalidReference);
  Walk& walk = walk_;
  walk = Walk{};
  walk.base = variable.array.base;
  walk.type = variable.item.type;
  walk.length = variable.array.element_length;
  walk.total = 1;
  for (int k = depth_ - 1; k >= 0; --k) {
    const Level& level = levels_[k];
    const ArrayInfo& shape = *level.shape();
    for (int d = 0; d < shape.rank; ++d) {
      if (walk.rank == kMaxRank) return reference_error(cond::kNamelistInvalidReference);
      int w = walk.rank++;
      walk.first[w] = walk.at[w] = level.first[d];
      walk.last[w] = level.last[d];
      walk.step[w] = level.step[d];
      walk.lower[w] = shape.dims[d].lower;
      walk.stride[w] = shape.dims[d].stride;
      std::int64_t extent = (static_cast<std::int64_t>(level.last[d]) - level.first[d]) / level.step[d] + 1;
      if (extent <= 0) extent = 0;
      walk.total *= extent;
      if (walk.total > (INT64_C(1) << 40)) walk.total = INT64_C(1) << 40;  // more than any memory holds
    }
  }
  if (has_substring_) {
    walk.base += substring_first_ - 1;
    walk.length = static_cast<std::int32_t>(substring_last_ - substring_first_ + 1);
  }
  walk.left = walk.total;
  after_value_ = false;
  return kSuccess;
}

// One value into one element, by the rules of list-directed input, except
// that character values go only to CHARACTER elements and the reverse, and
// a complex element given a number gets an imaginary part of zero.
ConditionCode NamelistReader::store(const Element& element) {
  const ListValue& value = list_.value;
  ItemClass target = item_class(element.type);
  const ListField& field = list_field_of(element.type, alternative_fields(lub_));
  bool character_value = value.kind == ValueKind::kCharacter;
  if ((target == ItemClass::kCharacter) != character_value) {
    set_detail(value.first.text, value.first.length);
    return cond::kInputConversion;
  }
  if (character_value || value.kind == ValueKind::kLogical) {
    if (target == ItemClass::kForeign) return cond::kTypeMismatch;
    Element part = element;
    if (target == ItemClass::kComplex) part.length /= 2;
    ConditionCode converted = convert_list_text(lub_, field, part, value.first.text, value.first.length, 0,
                                                ctx::kListValue);
    if (converted == kSuccess && target == ItemClass::kComplex)
      std::memset(element.address + part.length, 0, static_cast<std::size_t>(part.length));
    return converted;
  }
  if (target != ItemClass::kComplex) return store_number(lub_, element, target, field, value.first);
  std::int32_t half = element.length / 2;
  Element real{element.address, half, element.type, ComplexPart::kReal};
  Element imaginary{element.address + half, half, element.type, ComplexPart::kImaginary};
  if (ConditionCode failure = store_number(lub_, real, target, field, value.first)) return failure;
  if (value.kind == ValueKind::kComplex) return store_number(lub_, imaginary, target, field, value.second);
  std::memset(imaginary.address, 0, static_cast<std::size_t>(half));
  return kSuccess;
}

// A value (or a null value) for the next elements: a comma right after
// another comma or the "=" is a null value, a comma after a value only
// separates.
ConditionCode NamelistReader::assign(Token token) {
  bool null = null_;
  std::int64_t count = repeat_;
  if (token == kComma) {
    if (after_value_) {
      after_value_ = false;
      return kSuccess;
    }
    null = true;
    count = 1;
  } else if (token == kWord) {
    set_detail(list_.value.first.text, list_.value.first.length);
    return cond::kInputConversion;
  }
  after_value_ = token != kComma && !separated_;
  separated_ = false;
  Walk& walk = walk_;
  // Null values for an array of no elements write nothing, so that such a
  // variable, written as "A =,", reads back.
  if (null && walk.total == 0) return kSuccess;
  if (count > walk.left) return reference_error(cond::kNamelistTooManyValues);
  for (std::int64_t k = 0; k < count; ++k) {
    if (!null) {
      Element element{walk.address(), walk.length, walk.type, ComplexPart::kNone};
      if (ConditionCode failure = store(element)) return failure;
    }
    walk.next();
  }
  return kSuccess;
}

// After a number, the plain numbers that follow for further elements, as
// the tokens and the parser would take them but without them; anything else
// is left for the tokenizer.
ConditionCode NamelistReader::plain_numbers() {
  if (variable_is_character()) return kSuccess;
  Walk& walk = walk_;
  while (walk.left > 0) {
    skip_blanks();
    if (at_end()) return kSuccess;
    char c = peek();
    if (!(is_digit(c) || c == '+' || c == '-' || c == '.') || logical_after_point(c)) return kSuccess;
    char* start = lub_.current;
    ValueText& number = list_.value.first;
    if (scan_number(lub_, list_, &number) != kSuccess || (!at_end() && (!ch::is(peek(), ch::kNumberStop) || peek() == '*'))) {
      lub_.current = start;
      return kSuccess;
    }
    list_.value.kind = number.integer ? ValueKind::kInteger : ValueKind::kReal;
    Element element{walk.address(), walk.length, walk.type, ComplexPart::kNone};
    ConditionCode stored;
    if (number.plain && walk.type == item_type::kReal8) {
      // The common case straight into the REAL(8) element.
      double value = 0;
      bool converted = plain_to_real(number.number, number.text, number.length, &value) == RealInputStatus::kConverted;
      std::memcpy(element.address, &value, sizeof value);
      stored = converted ? kSuccess : cond::kInputConversion;
    } else if (!(number.integer && item_class(walk.type) == ItemClass::kInteger &&
                 quick_integer(element, number, &stored))) {
      stored = store(element);
    }
    if (stored) return stored;
    walk.next();
    after_value_ = true;
    skip_blanks();
    if (!at_end() && peek() == ',') {
      ++lub_.current;
      after_value_ = false;
    }
  }
  return kSuccess;
}

// "?" and "=?": the group on the unit of TYPE, names only or with values.
ConditionCode NamelistReader::query(bool names_only) {
  constexpr std::int32_t kTypeUnit = -2;
  std::uint32_t flags = lub_.statement_state.flags & ~(control_flag::kNamesOnly | control_flag::kExtension);
  if (names_only) flags |= control_flag::kNamesOnly;
  qelvmdd_io_block block{};
  for_write_seq_nml(&block, kTypeUnit, flags, description_.desc, description_.args);
  return kSuccess;
}

ConditionCode NamelistReader::act(State state, Token token) {
  if (token == kEndOfRecord) return kSuccess;
  switch (state) {
    case kSyntaxError: return syntax_error();
    case kNamesQuery: return query(true);
    case kValuesQuery: return query(false);
    case kAfterDelimiter: return kSuccess;
    case kBeforeName:
      if (state_ == kAfterDelimiter && !names_match(group_, group_length_, name_, name_length_))
        state_ = kSearching;  // another group: the search goes on
      return kSuccess;
    case kAfterName: return look_up();
    case kAfterSubstring: return check_substring();
    case kAfterSubscripts: return check_subscripts();
    case kAfterEquals: return token == kEquals ? begin_values() : kSuccess;
    case kInValues: return assign(token);
    default: return kSuccess;
  }
}

ConditionCode NamelistReader::read(ItemCursor& cursor) {
  description_ = cursor;
  if (ConditionCode failure = read_group_name(cursor, &group_, &group_length_)) return failure;
  variables_ = cursor;
  // The whole description is checked before anything is read.
  for (;;) {
    NamelistEntry entry;
    bool end = false;
    if (ConditionCode failure = next_entry(cursor, &entry, &end)) return failure;
    if (end) break;
  }
  std::int32_t last = peek_type(cursor);
  if (last != item_type::kEndOfList && last != item_type::kReserved) return cond::kInvalidArgument;

  for (;;) {
    Token token = kBad;
    if (ConditionCode failure = next_token(&token)) return failure;
    auto next = static_cast<State>(kParseTable[state_][token]);
    if (next == kNamesQuery || next == kValuesQuery) {
      if (ConditionCode failure = act(next, token)) return failure;
      if (state_ == kInValues) state_ = kBeforeName;
      continue;
    }
    if (next == kGroupEnd) return token == kEndOfFile ? cond::kEndOfFileDuringRead : kSuccess;
    if (ConditionCode failure = act(next, token)) return failure;
    if (next == kBeforeName && state_ == kSearching) continue;  // set back by a group of another name
    state_ = next;
    if (next == kInValues && token == kNumber && !null_) {
      if (ConditionCode failure = plain_numbers()) return failure;
    }
  }
}

}  // namespace

ConditionCode namelist_read_start(LUB& lub) {
  if (ConditionCode failure = prepare_list_context(lub, ctx::kBlankNull, 0)) return failure;
  return begin_records(lub, true);
}

ConditionCode namelist_read_group(LUB& lub, ItemCursor& cursor) { return NamelistReader(lub).read(cursor); }

ConditionCode namelist_read_finish(LUB& lub) { return end_input_records(lub); }

}  // namespace zandor
