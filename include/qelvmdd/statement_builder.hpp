// A statement builder for C++ callers: lays out item descriptor streams and
// argument blocks the way compiled code does and makes the start and
// continuation calls of one data-transfer statement.
//
//   // WRITE (6, '(I5,F8.2)') N, X
//   int32_t n = 42; double x = 3.5;
//   qelvmdd::Statement::write_fmt(6, "(I5,F8.2)").item(n).item(x).end();
//
// It does nothing on its own: every byte and word it builds is what a
// compiler would pass, and every result comes from the library.
#ifndef QELVMDD_STATEMENT_BUILDER_HPP
#define QELVMDD_STATEMENT_BUILDER_HPP

#include <complex>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "qelvmdd/transfer.h"

namespace qelvmdd {

// Item type codes.
namespace type {
constexpr int8_t kEndOfList = 1, kEndOfCall = 2;
constexpr int8_t kInteger1 = 5, kInteger2 = 7, kInteger4 = 9, kInteger8 = 11;
constexpr int8_t kLogical1 = 14, kLogical2 = 15, kLogical4 = 16, kLogical8 = 17;
constexpr int8_t kReal4 = 26, kReal8 = 48, kComplex4 = 28, kComplex8 = 40, kCharacter = 56;
constexpr int8_t kStructureOpen = 60, kStructureClose = 61;
}  // namespace type

// Passing classes.
namespace pass {
constexpr int8_t kValue = 1, kAddress = 3, kCharacter = 4, kLengthAddress = 5;
constexpr int8_t kContiguous = 6, kArray = 7, kCharacterArray = 8;
}  // namespace pass

// A Fortran LOGICAL of the given size: -1 true, 0 false.
template <class T>
struct Logical {
  T value;
};

template <class T>
constexpr int8_t type_of() {
  if constexpr (std::is_same_v<T, int8_t>) return type::kInteger1;
  else if constexpr (std::is_same_v<T, int16_t>) return type::kInteger2;
  else if constexpr (std::is_same_v<T, int32_t>) return type::kInteger4;
  else if constexpr (std::is_same_v<T, int64_t>) return type::kInteger8;
  else if constexpr (std::is_same_v<T, float>) return type::kReal4;
  else if constexpr (std::is_same_v<T, double>) return type::kReal8;
  else if constexpr (std::is_same_v<T, std::complex<float>>) return type::kComplex4;
  else if constexpr (std::is_same_v<T, std::complex<double>>) return type::kComplex8;
  else if constexpr (std::is_same_v<T, Logical<int8_t>>) return type::kLogical1;
  else if constexpr (std::is_same_v<T, Logical<int16_t>>) return type::kLogical2;
  else if constexpr (std::is_same_v<T, Logical<int32_t>>) return type::kLogical4;
  else if constexpr (std::is_same_v<T, Logical<int64_t>>) return type::kLogical8;
  else static_assert(sizeof(T) == 0, "no Fortran type for this C++ type");
}

// One dimension of an array item: bounds and byte stride.
struct Dim {
  int32_t lower, upper, stride;
};

// The two streams of one call.
class ItemStream {
 public:
  // Class 1: the value itself in the argument block.
  template <class T>
  ItemStream& value(const T& v, int8_t type_code = type_of<T>()) {
    descriptor(type_code, pass::kValue);
    size_t words = (sizeof(T) + sizeof(qelvmdd_word) - 1) / sizeof(qelvmdd_word);
    size_t at = args_.size();
    args_.resize(at + words, 0);
    std::memcpy(&args_[at], &v, sizeof(T));
    return *this;
  }
  // Class 3: the variable's address.
  template <class T>
  ItemStream& ref(T& v, int8_t type_code = type_of<T>()) {
    descriptor(type_code, pass::kAddress);
    return word(&v);
  }
  // Class 4: a CHARACTER scalar.
  ItemStream& chars(char* text, int32_t length) {
    descriptor(type::kCharacter, pass::kCharacter);
    return word(length).word(text);
  }
  ItemStream& chars(std::string& text) { return chars(text.data(), static_cast<int32_t>(text.size())); }
  // Namelist descriptions: a name (the group's or a variable's), and the
  // opener and closer of a derived-type variable's component entries.
  ItemStream& name(const char* text) {
    return chars(const_cast<char*>(text), static_cast<int32_t>(std::strlen(text)));
  }
  ItemStream& structure(int32_t components, int32_t element_size) {
    descriptor(type::kStructureOpen, 0);
    return word(components).word(element_size);
  }
  ItemStream& structure_array(int32_t components, int32_t element_size, std::initializer_list<Dim> dims) {
    descriptor(type::kStructureOpen, pass::kArray);
    word(components).word(element_size).word(static_cast<int32_t>(dims.size()));
    return dimensions(dims);
  }
  ItemStream& end_structure() {
    descriptor(type::kStructureClose, 0);
    return *this;
  }
  // Class 5: length and address.
  ItemStream& bytes(int8_t type_code, void* data, int32_t length) {
    descriptor(type_code, pass::kLengthAddress);
    return word(length).word(data);
  }
  // Class 6: a contiguous array by total and element length.
  ItemStream& contiguous(int8_t type_code, void* data, int32_t total, int32_t element) {
    descriptor(type_code, pass::kContiguous);
    return word(total).word(data).word(element);
  }
  template <class T>
  ItemStream& contiguous(T* data, int32_t count) {
    return contiguous(type_of<T>(), data, count * static_cast<int32_t>(sizeof(T)), sizeof(T));
  }
  // Class 7: an array by rank, base and per-dimension bounds and strides.
  ItemStream& array(int8_t type_code, void* base, std::initializer_list<Dim> dims) {
    descriptor(type_code, pass::kArray);
    word(static_cast<int32_t>(dims.size())).word(base);
    return dimensions(dims);
  }
  // Class 8: an array with an explicit element length (CHARACTER arrays).
  ItemStream& char_array(void* base, int32_t element_length, std::initializer_list<Dim> dims) {
    descriptor(type::kCharacter, pass::kCharacterArray);
    word(static_cast<int32_t>(dims.size())).word(base).word(element_length);
    return dimensions(dims);
  }
  // Any descriptor with the given words, for what the helpers above do not
  // cover (and for invalid input on purpose).
  ItemStream& raw(int8_t type_code, int8_t passing_class, std::initializer_list<qelvmdd_word> words) {
    descriptor(type_code, passing_class);
    for (qelvmdd_word w : words) args_.push_back(w);
    return *this;
  }
  ItemStream& terminator(int8_t type_code) {
    descriptor(type_code, 0);
    return *this;
  }

  template <class T>
  ItemStream& word(T* pointer) {
    args_.push_back(reinterpret_cast<qelvmdd_word>(pointer));
    return *this;
  }
  ItemStream& word(int32_t value) {
    args_.push_back(static_cast<qelvmdd_word>(static_cast<uint32_t>(value)));
    return *this;
  }

  ItemStream& append(const ItemStream& other) {
    desc_.insert(desc_.end(), other.desc_.begin(), other.desc_.end());
    args_.insert(args_.end(), other.args_.begin(), other.args_.end());
    return *this;
  }

  const int8_t* desc() const { return desc_.data(); }
  const qelvmdd_word* args() const { return args_.empty() ? nullptr : args_.data(); }
  bool empty() const { return desc_.empty(); }
  void clear() {
    desc_.clear();
    args_.clear();
  }

 private:
  void descriptor(int8_t type_code, int8_t passing_class) {
    desc_.push_back(type_code);
    desc_.push_back(passing_class);
  }
  ItemStream& dimensions(std::initializer_list<Dim> dims) {
    for (const Dim& d : dims) word(d.lower).word(d.upper).word(d.stride);
    return *this;
  }

  std::vector<int8_t> desc_;
  std::vector<qelvmdd_word> args_;
};

// One data-transfer statement.
class Statement {
 public:
  enum class Entry {
    kWriteSeq, kReadSeq, kWriteSeqFmt, kReadSeqFmt, kWriteSeqLis, kReadSeqLis,
    kWriteDir, kReadDir, kWriteDirFmt, kReadDirFmt, kWriteIntFmt, kReadIntFmt, kWriteIntLis, kReadIntLis,
    kRewrite, kRewriteFmt,
    kWriteSeqNml, kReadSeqNml,
  };

  // External units.  A format given as text is compiled at run time.
  static Statement write_fmt(int32_t unit, const char* format) { return Statement(Entry::kWriteSeqFmt, unit).text(format); }
  static Statement read_fmt(int32_t unit, const char* format) { return Statement(Entry::kReadSeqFmt, unit).text(format); }
  static Statement write_list(int32_t unit) { return Statement(Entry::kWriteSeqLis, unit); }
  static Statement read_list(int32_t unit) { return Statement(Entry::kReadSeqLis, unit); }
  // REWRITE of the current record.
  static Statement rewrite(int32_t unit) { return Statement(Entry::kRewrite, unit); }
  static Statement rewrite_fmt(int32_t unit, const char* format) { return Statement(Entry::kRewriteFmt, unit).text(format); }
  // Namelist: the group name first; then per variable items().name(...)
  // and the variable, all in the one call that end() makes.
  static Statement write_namelist(int32_t unit, const char* group) {
    Statement s(Entry::kWriteSeqNml, unit);
    s.items_.name(group);
    return s;
  }
  static Statement read_namelist(int32_t unit, const char* group) {
    Statement s(Entry::kReadSeqNml, unit);
    s.items_.name(group);
    return s;
  }
  static Statement write_unformatted(int32_t unit) { return Statement(Entry::kWriteSeq, unit); }
  static Statement read_unformatted(int32_t unit) { return Statement(Entry::kReadSeq, unit); }
  static Statement write_direct(int32_t unit, int64_t record) { return Statement(Entry::kWriteDir, unit).rec(record); }
  static Statement read_direct(int32_t unit, int64_t record) { return Statement(Entry::kReadDir, unit).rec(record); }
  static Statement write_direct_fmt(int32_t unit, int64_t record, const char* format) {
    return Statement(Entry::kWriteDirFmt, unit).rec(record).text(format);
  }
  static Statement read_direct_fmt(int32_t unit, int64_t record, const char* format) {
    return Statement(Entry::kReadDirFmt, unit).rec(record).text(format);
  }

  // Internal files: a CHARACTER variable, a CHARACTER array of `records`
  // elements of `length` bytes, or an ENCODE/DECODE byte buffer.
  static Statement write_internal_fmt(char* variable, int32_t length, const char* format) {
    Statement s(Entry::kWriteIntFmt, 0);
    s.prefix_.chars(variable, length);
    return s.text(format);
  }
  static Statement read_internal_fmt(char* variable, int32_t length, const char* format) {
    Statement s(Entry::kReadIntFmt, 0);
    s.prefix_.chars(variable, length);
    return s.text(format);
  }
  static Statement write_internal_list(char* variable, int32_t length) {
    Statement s(Entry::kWriteIntLis, 0);
    s.prefix_.chars(variable, length);
    return s;
  }
  static Statement read_internal_list(char* variable, int32_t length) {
    Statement s(Entry::kReadIntLis, 0);
    s.prefix_.chars(variable, length);
    return s;
  }
  static Statement write_internal_array_fmt(char* variable, int32_t length, int32_t records, const char* format) {
    Statement s(Entry::kWriteIntFmt, 0);
    s.prefix_.contiguous(type::kCharacter, variable, length * records, length);
    return s.text(format);
  }
  static Statement read_internal_array_fmt(char* variable, int32_t length, int32_t records, const char* format) {
    Statement s(Entry::kReadIntFmt, 0);
    s.prefix_.contiguous(type::kCharacter, variable, length * records, length);
    return s.text(format);
  }
  static Statement write_internal_array_list(char* variable, int32_t length, int32_t records) {
    Statement s(Entry::kWriteIntLis, 0);
    s.prefix_.contiguous(type::kCharacter, variable, length * records, length);
    return s;
  }
  static Statement read_internal_array_list(char* variable, int32_t length, int32_t records) {
    Statement s(Entry::kReadIntLis, 0);
    s.prefix_.contiguous(type::kCharacter, variable, length * records, length);
    return s;
  }
  static Statement encode(void* buffer, int32_t length, const char* format) {
    Statement s(Entry::kWriteIntFmt, 0);
    s.prefix_.bytes(type::kInteger1, buffer, length);
    return s.text(format);
  }
  static Statement decode(void* buffer, int32_t length, const char* format) {
    Statement s(Entry::kReadIntFmt, 0);
    s.prefix_.bytes(type::kInteger1, buffer, length);
    return s.text(format);
  }

  // Specifiers.
  Statement& flags(uint32_t bits) { flags_ |= bits; return *this; }
  Statement& iostat() { return flags(QELVMDD_FLAG_IOSTAT); }
  Statement& end_label() { return flags(QELVMDD_FLAG_END); }
  Statement& eor_label() { return flags(QELVMDD_FLAG_EOR); }
  Statement& extension(uint32_t word) { extension_ = word; return flags(QELVMDD_FLAG_EXTENSION); }
  // ADVANCE= (and SIZE=) on a unit with standard semantics.
  Statement& advance(const char* value) {
    advance_ = value;
    return flags(QELVMDD_FLAG_ADVANCE | QELVMDD_FLAG_STANDARD);
  }
  template <class T>
  Statement& size(T& variable) {
    size_address_ = &variable;
    size_type_ = type_of<T>();
    return flags(QELVMDD_FLAG_SIZE);
  }
  // A compiled format built by the caller instead of format text.
  Statement& compiled_format(const void* format) {
    compiled_ = format;
    flags_ &= ~QELVMDD_FLAG_FORMAT_TEXT;
    return *this;
  }

  // Items of the current call.
  template <class T>
  Statement& item(T& variable) { items_.ref(variable); return *this; }
  Statement& item(std::string& text) { items_.chars(text); return *this; }
  // A namelist variable: its name and the variable.
  template <class T>
  Statement& variable(const char* name, T& v) { items_.name(name); return item(v); }
  template <class T>
  Statement& value(const T& v) { items_.value(v); return *this; }
  ItemStream& items() { return items_; }

  // Ends this call with more to follow (type 2); returns its result.
  int32_t send() { return call(type::kEndOfCall); }
  Statement& next_call() { send(); return *this; }
  // Ends the I/O list (type 1); returns the statement's IOSTAT value.
  int32_t end() { return call(type::kEndOfList); }

  qelvmdd_io_block& block() { return block_; }
  int32_t last_result() const { return result_; }
  int calls() const { return calls_; }

 private:
  Statement(Entry entry, int32_t unit) : entry_(entry), unit_(unit) {}
  Statement& text(const char* format) {
    format_text_ = format;
    return flags(QELVMDD_FLAG_FORMAT_TEXT);
  }
  Statement& rec(int64_t record) { record_ = record; return *this; }

  // The streams of one call; the first call carries the internal file and
  // the ADVANCE= and SIZE= items before the I/O-list items.
  int32_t call(int8_t terminator) {
    ItemStream out;
    if (calls_ == 0) {
      out.append(prefix_);
      if (flags_ & QELVMDD_FLAG_ADVANCE) out.chars(advance_.data(), static_cast<int32_t>(advance_.size()));
      if (flags_ & QELVMDD_FLAG_SIZE) out.raw(size_type_, pass::kAddress, {reinterpret_cast<qelvmdd_word>(size_address_)});
    }
    out.append(items_).terminator(terminator);
    items_.clear();
    ++calls_;
    result_ = calls_ == 1 ? start(out) : resume(out);
    return result_;
  }

  const void* format() {
    if (compiled_ != nullptr) return compiled_;
    text_block_.length = format_text_.size();
    text_block_.unused = 0;
    text_block_.text = reinterpret_cast<qelvmdd_word>(format_text_.data());
    return &text_block_;
  }

  int32_t start(const ItemStream& s) {
    qelvmdd_io_block* b = &block_;
    const int8_t* d = s.desc();
    const qelvmdd_word* a = s.args();
    uint32_t lo = static_cast<uint32_t>(record_);
    int32_t hi = static_cast<int32_t>(record_ >> 32);
    qelvmdd_word x = extension_;
    const void* fmt = format();
    switch (entry_) {
      case Entry::kWriteSeq: return for_write_seq(b, unit_, flags_, d, a, x);
      case Entry::kReadSeq: return for_read_seq(b, unit_, flags_, d, a, x);
      case Entry::kWriteSeqFmt: return for_write_seq_fmt(b, unit_, flags_, d, a, fmt, x);
      case Entry::kReadSeqFmt: return for_read_seq_fmt(b, unit_, flags_, d, a, fmt, x);
      case Entry::kWriteSeqLis: return for_write_seq_lis(b, unit_, flags_, d, a, x);
      case Entry::kReadSeqLis: return for_read_seq_lis(b, unit_, flags_, d, a, x);
      case Entry::kWriteDir: return for_write_dir_i8(b, unit_, flags_, d, a, lo, hi, x);
      case Entry::kReadDir: return for_read_dir_i8(b, unit_, flags_, d, a, lo, hi, x);
      case Entry::kWriteDirFmt: return for_write_dir_fmt_i8(b, unit_, flags_, d, a, lo, hi, fmt, x);
      case Entry::kReadDirFmt: return for_read_dir_fmt_i8(b, unit_, flags_, d, a, lo, hi, fmt, x);
      case Entry::kWriteIntFmt: return for_write_int_fmt(b, flags_, d, a, fmt, x);
      case Entry::kReadIntFmt: return for_read_int_fmt(b, flags_, d, a, fmt, x);
      case Entry::kWriteIntLis: return for_write_int_lis(b, flags_, d, a, x);
      case Entry::kReadIntLis: return for_read_int_lis(b, flags_, d, a, x);
      case Entry::kRewrite: return for_rewrite(b, unit_, flags_, d, a);
      case Entry::kRewriteFmt: return for_rewrite_fmt(b, unit_, flags_, d, a, fmt, x);
      case Entry::kWriteSeqNml: return for_write_seq_nml(b, unit_, flags_, d, a, x);
      case Entry::kReadSeqNml: return for_read_seq_nml(b, unit_, flags_, d, a, x);
    }
    return -1000;
  }

  int32_t resume(const ItemStream& s) {
    qelvmdd_io_block* b = &block_;
    switch (entry_) {
      case Entry::kWriteSeq: return for_write_seq_xmit(b, s.desc(), s.args());
      case Entry::kReadSeq: return for_read_seq_xmit(b, s.desc(), s.args());
      case Entry::kWriteSeqFmt: return for_write_seq_fmt_xmit(b, s.desc(), s.args());
      case Entry::kReadSeqFmt: return for_read_seq_fmt_xmit(b, s.desc(), s.args());
      case Entry::kWriteSeqLis: return for_write_seq_lis_xmit(b, s.desc(), s.args());
      case Entry::kReadSeqLis: return for_read_seq_lis_xmit(b, s.desc(), s.args());
      case Entry::kWriteDir: return for_write_dir_xmit(b, s.desc(), s.args());
      case Entry::kReadDir: return for_read_dir_xmit(b, s.desc(), s.args());
      case Entry::kWriteDirFmt: return for_write_dir_fmt_xmit(b, s.desc(), s.args());
      case Entry::kReadDirFmt: return for_read_dir_fmt_xmit(b, s.desc(), s.args());
      case Entry::kWriteIntFmt: return for_write_int_fmt_xmit(b, s.desc(), s.args());
      case Entry::kReadIntFmt: return for_read_int_fmt_xmit(b, s.desc(), s.args());
      case Entry::kWriteIntLis: return for_write_int_lis_xmit(b, s.desc(), s.args());
      case Entry::kReadIntLis: return for_read_int_lis_xmit(b, s.desc(), s.args());
      case Entry::kRewrite: return for_rewrite_xmit(b, s.desc(), s.args());
      case Entry::kRewriteFmt: return for_rewrite_fmt_xmit(b, s.desc(), s.args());
      case Entry::kWriteSeqNml:
      case Entry::kReadSeqNml: break;  // one call only
    }
    return -1000;
  }

  Entry entry_;
  int32_t unit_;
  uint32_t flags_ = 0;
  uint32_t extension_ = 0;
  int64_t record_ = 0;
  const void* compiled_ = nullptr;
  std::string format_text_;
  void* size_address_ = nullptr;
  int8_t size_type_ = 0;
  qelvmdd_format_text text_block_{};
  std::string advance_;
  ItemStream prefix_;  // the internal file
  ItemStream items_;
  qelvmdd_io_block block_{};
  int calls_ = 0;
  int32_t result_ = 0;
};

}  // namespace qelvmdd

#endif
