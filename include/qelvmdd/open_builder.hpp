// An OPEN builder for C++ callers: lays out the keyword list the way
// compiled code does and calls for_open.
//
//   // OPEN (10, FILE='a.dat', STATUS='OLD', RECL=80, IOSTAT=IOS)
//   int32_t ios = qelvmdd::Open(10).text(QELVMDD_OPEN_FILE, "a.dat")
//                     .text(QELVMDD_OPEN_STATUS, "OLD").number(QELVMDD_OPEN_RECL, 80).iostat().call();
#ifndef QELVMDD_OPEN_BUILDER_HPP
#define QELVMDD_OPEN_BUILDER_HPP

#include <cstdint>
#include <deque>
#include <string>

#include "qelvmdd/statement_builder.hpp"
#include "qelvmdd/units.h"

namespace qelvmdd {

class Open {
 public:
  explicit Open(int32_t unit) : unit_(unit) {}
  Open(const Open&) = delete;
  Open& operator=(const Open&) = delete;

  // A CHARACTER value (class 4); the builder keeps the text.
  Open& text(int keyword, std::string value) {
    texts_.push_back(std::move(value));
    std::string& kept = texts_.back();
    items_.chars(kept.data(), static_cast<int32_t>(kept.size()));
    return entry(keyword);
  }
  // An INTEGER(4) value in the argument block (class 1).
  Open& number(int keyword, int32_t value) {
    items_.value(value);
    return entry(keyword);
  }
  // An address as an integer of pointer width (ASSOCIATEVARIABLE, USEROPEN).
  Open& address(int keyword, const void* where) {
    items_.value(reinterpret_cast<intptr_t>(where), sizeof(void*) == 8 ? type::kInteger8 : type::kInteger4);
    return entry(keyword);
  }
  // The two-byte keyword entry after a value item built by hand.
  Open& entry(int keyword) {
    items_.raw(static_cast<int8_t>(keyword), 0, {});
    return *this;
  }
  ItemStream& items() { return items_; }

  Open& flags(uint32_t bits) {
    flags_ |= bits;
    return *this;
  }
  Open& iostat() { return flags(QELVMDD_FLAG_IOSTAT); }
  Open& extension(uint32_t word) {
    extension_ = word;
    return flags(QELVMDD_FLAG_EXTENSION);
  }

  // Ends the list and runs the statement; returns its IOSTAT value.
  int32_t call() {
    items_.terminator(type::kEndOfList);
    return for_open(&block_, unit_, flags_, items_.desc(), items_.args(), static_cast<qelvmdd_word>(extension_));
  }

 private:
  int32_t unit_;
  uint32_t flags_ = 0;
  uint32_t extension_ = 0;
  std::deque<std::string> texts_;  // stable addresses for the text items
  ItemStream items_;
  qelvmdd_io_block block_{};
};

}  // namespace qelvmdd

#endif
