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
#include <string>

#include "qelvmdd/inquire.h"
#include "qelvmdd/keyword_builder.hpp"

namespace qelvmdd {

class Inquire : public KeywordStatement<Inquire, for_inquire> {
 public:
  using KeywordStatement::KeywordStatement;
  static Inquire by_file() { return Inquire(QELVMDD_INQUIRE_BY_FILE); }

  // FILE= and DEFAULTFILE= as CHARACTER values.
  Inquire& file(std::string name) { return text(QELVMDD_INQUIRE_FILE, std::move(name)); }
  Inquire& default_file(std::string name) { return text(QELVMDD_INQUIRE_DEFAULTFILE, std::move(name)); }
  // A CHARACTER answer variable of `length` bytes.
  Inquire& answer(int code, char* variable, int32_t length) {
    items().chars(variable, length);
    return entry(code);
  }
  // An INTEGER or LOGICAL answer variable, by address.
  template <class T>
  Inquire& answer(int code, T& variable, int8_t type_code = type_of<T>()) {
    items().ref(variable, type_code);
    return entry(code);
  }
};

}  // namespace qelvmdd

#endif
