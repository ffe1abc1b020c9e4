// The two streams of one call of a statement entry, built in place: item
// descriptors (type code, passing class) and argument words.  A call holds
// the statement's leading items, output values gathered from several
// Output... calls, one more item of any rank and the terminator.
#pragma once

#include <cstdint>
#include <cstring>

#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/transfer.h"

namespace zandor::flang_front {

namespace type = qelvmdd::type;
namespace pass = qelvmdd::pass;

constexpr int kMaxRank = 15;

class ItemCall {
 public:
  void descriptor(std::int8_t type_code, std::int8_t passing_class) {
    desc_[desc_used_++] = type_code;
    desc_[desc_used_++] = passing_class;
  }
  void word(qelvmdd_word value) { args_[args_used_++] = value; }
  void word(const void* address) { word(reinterpret_cast<qelvmdd_word>(address)); }
  void number(std::int64_t value) { word(static_cast<qelvmdd_word>(static_cast<std::uint32_t>(value))); }

  // Class 1: the value itself, in as many words as it needs.
  void value(std::int8_t type_code, const void* data, std::size_t size) {
    descriptor(type_code, pass::kValue);
    qelvmdd_word words[2] = {};
    std::memcpy(words, data, size);
    for (std::size_t i = 0; i * sizeof(qelvmdd_word) < size; ++i) word(words[i]);
  }
  // Class 3: the variable's address.
  void address(std::int8_t type_code, const void* data) {
    descriptor(type_code, pass::kAddress);
    word(data);
  }
  // Class 4: a CHARACTER scalar.
  void characters(const void* data, std::int32_t length) {
    descriptor(type::kCharacter, pass::kCharacter);
    number(length);
    word(data);
  }
  // Class 6: a contiguous array by total and element length.
  void contiguous(std::int8_t type_code, const void* data, std::int32_t total, std::int32_t element) {
    descriptor(type_code, pass::kContiguous);
    number(total);
    word(data);
    number(element);
  }
  void terminate(std::int8_t terminator) { descriptor(terminator, 0); }
  // Empties the call for reuse; its streams are not cleared, only counted.
  void clear() { desc_used_ = args_used_ = 0; }

  const std::int8_t* desc() const { return desc_; }
  const qelvmdd_word* args() const { return args_; }

  // Room for one more item of any kind and the terminator.
  bool has_room_for_item() const { return desc_used_ + 4 <= kDescBytes && args_used_ + kLargestItemWords <= kArgWords; }

 private:
  static constexpr int kLargestItemWords = 3 + 3 * kMaxRank;
  static constexpr int kDescBytes = 64;
  static constexpr int kArgWords = 128;
  std::int8_t desc_[kDescBytes];
  qelvmdd_word args_[kArgWords];
  int desc_used_ = 0;
  int args_used_ = 0;
};

}  // namespace zandor::flang_front
