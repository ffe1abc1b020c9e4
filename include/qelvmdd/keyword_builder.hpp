// What the OPEN and INQUIRE builders share: a keyword (or specifier) list
// laid out the way compiled code does, each value item followed by its
// two-byte code entry, and the call of the statement's entry point.
#ifndef QELVMDD_KEYWORD_BUILDER_HPP
#define QELVMDD_KEYWORD_BUILDER_HPP

#include <cstdint>
#include <deque>
#include <string>

#include "qelvmdd/statement_builder.hpp"

namespace qelvmdd {

using KeywordEntry = int32_t (*)(qelvmdd_io_block*, int32_t, uint32_t, qelvmdd_desc, qelvmdd_args, ...);

template <class Derived, KeywordEntry Entry>
class KeywordStatement {
 public:
  explicit KeywordStatement(int32_t unit) : unit_(unit) {}
  KeywordStatement(const KeywordStatement&) = delete;
  KeywordStatement& operator=(const KeywordStatement&) = delete;

  // A CHARACTER value (class 4); the builder keeps the text.
  Derived& text(int code, std::string value) {
    texts_.push_back(std::move(value));
    std::string& kept = texts_.back();
    items_.chars(kept.data(), static_cast<int32_t>(kept.size()));
    return entry(code);
  }
  // The two-byte code entry after a value item built by hand.
  Derived& entry(int code) {
    items_.raw(static_cast<int8_t>(code), 0, {});
    return self();
  }
  ItemStream& items() { return items_; }

  Derived& flags(uint32_t bits) {
    flags_ |= bits;
    return self();
  }
  Derived& iostat() { return flags(QELVMDD_FLAG_IOSTAT); }
  Derived& extension(uint32_t word) {
    extension_ = word;
    return flags(QELVMDD_FLAG_EXTENSION);
  }

  // Ends the list and runs the statement; returns its IOSTAT value.
  int32_t call() {
    items_.terminator(type::kEndOfList);
    return Entry(&block_, unit_, flags_, items_.desc(), items_.args(), static_cast<qelvmdd_word>(extension_));
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }

  int32_t unit_;
  uint32_t flags_ = 0;
  uint32_t extension_ = 0;
  std::deque<std::string> texts_;  // stable addresses for the text items
  ItemStream items_;
  qelvmdd_io_block block_{};
};

}  // namespace qelvmdd

#endif
