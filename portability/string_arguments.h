// The two string conversions of the portability routines: a CHARACTER
// argument to a C string (trailing blanks dropped, on the heap, NUL ended)
// and a C string into a CHARACTER argument (cut or blank-padded).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zandor {

// Logical results of the portability routines.
constexpr std::int32_t kPortTrue = 1;
constexpr std::int32_t kPortFalse = 0;

// A C string made from a CHARACTER argument; owns its heap block.
class CString {
 public:
  CString() = default;
  CString(const CString&) = delete;
  CString& operator=(const CString&) = delete;
  ~CString();

  const char* get() const { return text_; }
  char* data() { return text_; }

 private:
  friend bool to_c_string(const char*, std::int32_t, CString*);
  char* text_ = nullptr;
};

// Copies the argument without its trailing blanks (and up to a NUL it may
// hold).  False with errno 12 when the heap has no room.
bool to_c_string(const char* text, std::int32_t length, CString* result);

// The same, then the host's own form of the file name (drive and
// backslashes mapped).  False with errno set when either step fails.
bool to_host_name(const char* text, std::int32_t length, CString* result);

// Copies `source` (of `size` bytes) into the CHARACTER argument: cut to its
// length, or blank-padded.  Returns the number of bytes copied.
std::int32_t to_fortran(const char* source, std::size_t size, char* destination, std::int32_t length);
std::int32_t to_fortran(const char* source, char* destination, std::int32_t length);

// errno after a failing host call: the host's own number, or 22.
void set_errno_from_host();

}  // namespace zandor
