// An OPEN builder for C++ callers: lays out the keyword list the way
// compiled code does and calls for_open.
//
//   // OPEN (10, FILE='a.dat', STATUS='OLD', RECL=80, IOSTAT=IOS)
//   int32_t ios = qelvmdd::Open(10).text(QELVMDD_OPEN_FILE, "a.dat")
//                     .text(QELVMDD_OPEN_STATUS, "OLD").number(QELVMDD_OPEN_RECL, 80).iostat().call();
#ifndef QELVMDD_OPEN_BUILDER_HPP
#define QELVMDD_OPEN_BUILDER_HPP

#include <cstdint>

#include "qelvmdd/keyword_builder.hpp"
#include "qelvmdd/units.h"

namespace qelvmdd {

class Open : public KeywordStatement<Open, for_open> {
 public:
  using KeywordStatement::KeywordStatement;

  // An INTEGER(4) value in the argument block (class 1).
  Open& number(int keyword, int32_t value) {
    items().value(value);
    return entry(keyword);
  }
  // An address as an integer of pointer width (ASSOCIATEVARIABLE, USEROPEN).
  Open& address(int keyword, const void* where) {
    items().value(reinterpret_cast<intptr_t>(where), sizeof(void*) == 8 ? type::kInteger8 : type::kInteger4);
    return entry(keyword);
  }
};

}  // namespace qelvmdd

#endif
