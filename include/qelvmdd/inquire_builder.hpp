// An INQUIRE builder for C++ callers: lays out the specifier list the way
// compiled code does and calls for_inquire.
//
//   // INQUIRE (FILE='a.dat', EXIST=E, NUMBER=N, ACCESS=A, IOSTAT=IOS)
//   qelvmdd::Logical<int32_t> e; int32_t n; char a[10];
//   int32_t ios = qelvmdd::Inquire::by_file().file("a.dat").answer(QELVMDD_INQUIRE_EXIST, e)
//                     .answer(QELVMDD_INQUIRE_NUMBER, n).answer(QELVMDD_INQUIRE_ACCESS, a, 10).iostat().call();
#ifndef QELVMDD_INQUIRE_BUILDER_HPP
#define QELVMDD_INQUIRE_BUILDER_HPP

#include <cstdint>
#include <deque>
#include <string>

#include "qelvmdd/inquire.h"
#include "qelvmdd/statement_builder.hpp"

namespace qelvmdd {

class Inquire {
 public:
  explicit Inquire(int32_t unit) : unit_(unit) {}
  static Inquire by_file() { return Inquire(QELVMDD_INQUIRE_BY_FILE); }
  Inquire(const Inquire&) = delete;
  Inquire& operator=(const Inquire&) = delete;
  Inquire(Inquire&&) = default;

  // FILE= and DEFAULTFILE= as CHARACTER values; the builder keeps the text.
  Inquire& file(std::string name) { return input(QELVMDD_INQUIRE_FILE, std::move(name)); }
  Inquire& default_file(std::string name) { return input(QELVMDD_INQUIRE_DEFAULTFILE, std::move(name)); }
  Inquire& input(int code, std::string value) {
    texts_.push_back(std::move(value));
    std::string& kept = texts_.back();
    items_.chars(kept.data(), static_cast<int32_t>(kept.size()));
    return entry(code);
  }
  // A CHARACTER answer variable of `length` bytes.
  Inquire& answer(int code, char* variable, int32_t length) {
    items_.chars(variable, length);
    return entry(code);
  }
  // An INTEGER or LOGICAL answer variable, by address.
  template <class T>
  Inquire& answer(int code, T& variable, int8_t type_code = type_of<T>()) {
    items_.ref(variable, type_code);
    return entry(code);
  }
  // The two-byte specifier entry after an item built by hand.
  Inquire& entry(int code) {
    items_.raw(static_cast<int8_t>(code), 0, {});
    return *this;
  }
  ItemStream& items() { return items_; }

  Inquire& flags(uint32_t bits) {
    flags_ |= bits;
    return *this;
  }
  Inquire& iostat() { return flags(QELVMDD_FLAG_IOSTAT); }
  Inquire& extension(uint32_t word) {
    extension_ = word;
    return flags(QELVMDD_FLAG_EXTENSION);
  }

  // Ends the list and runs the statement; returns its IOSTAT value.
  int32_t call() {
    items_.terminator(type::kEndOfList);
    return for_inquire(&block_, unit_, flags_, items_.desc(), items_.args(), static_cast<qelvmdd_word>(extension_));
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
