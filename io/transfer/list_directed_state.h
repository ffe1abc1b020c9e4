// ListDirectedState: what a list-directed statement keeps in its unit
// between the start call and the end of the I/O list.  It is part of the
// statement state, so every start entry begins with a cleared one, and a
// statement whose items arrive in several calls behaves as one call.
#pragma once

#include <cstdint>

#include "convert/plain_decimal.h"
#include "convert/real_output.h"
#include "diagnostics/condition_code.h"

namespace zandor {

// The characters of a character value (the part texts of a complex value on
// input, the delimited text on output), allocated when the first such value
// is met and grown on demand.  It belongs to the unit and is kept from one
// statement to the next, so that statements allocate nothing of their own;
// closing the unit frees it.
class ValueBuffer {
 public:
  ValueBuffer() = default;
  ValueBuffer(const ValueBuffer&) = delete;
  ValueBuffer& operator=(const ValueBuffer&) = delete;
  ValueBuffer(ValueBuffer&& other) noexcept : data_(other.data_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.capacity_ = 0;
  }
  ValueBuffer& operator=(ValueBuffer&& other) noexcept;
  // Most statements never allocate one: only a buffer that exists is freed.
  ~ValueBuffer() {
    if (data_ != nullptr) free_data();
  }

  // Makes room for `size` characters; 0 or the allocator's condition.
  ConditionCode reserve(std::int32_t size);
  char* data() const { return data_; }

 private:
  void free_data();

  char* data_ = nullptr;
  std::int32_t capacity_ = 0;
};

// What the value scanner found.
enum class ValueKind : std::uint8_t {
  kNull,
  kInteger,    // a number without a decimal point or exponent letter
  kReal,       // a number with either
  kLogical,    // first: its letter
  kCharacter,  // first: its characters
  kComplex,    // first: the real part, second: the imaginary part
};

// The characters of a value (in the record, or in the value buffer) and,
// for a number, what kind of number they make.  A number of the plain form
// also carries its parts, read as the scanner found its end.
struct ValueText {
  const char* text = nullptr;
  std::int32_t length = 0;
  bool point = false;    // has a decimal point
  bool integer = false;  // neither a decimal point nor an exponent letter
  bool plain = false;    // `number` holds the parts of the whole text
  PlainDecimal number;
};

struct ListValue {
  ValueKind kind = ValueKind::kNull;
  bool quoted = false;  // a character value given between delimiters
  ValueText first;      // the value (a complex value's real part)
  ValueText second;     // a complex value's imaginary part
};

struct ListDirectedState {
  // Output.
  bool record_start_blank = false;  // the record still owes its leading blank
  std::int32_t room = 0;            // characters still free in the current record
  std::int32_t last_type = 0;       // type code of the last value in the record (0: none)
  // The conversion of the real items of this type, prepared at the first
  // of them (0: none yet): the field of a type stays one for the statement.
  std::int32_t real_type = 0;
  RealEdit real;

  // Input.
  ListValue value;               // the current value (repeated ones included)
  std::int32_t repeat = 0;       // further uses of the current value
  bool after_value = false;      // a value ended and its separator is not consumed yet
  bool finished = false;         // a slash ended the input: the items stay unchanged
  bool imaginary_pending = false;  // the complex item's imaginary part takes value.second
};

}  // namespace zandor
