/*
 * Converts between blank-padded, counted text and terminated C strings. Incoming text is copied
 * into a block owned by a CString, and host names are then rewritten within that block. Outgoing
 * text is cut or blank-padded to the destination's length. Failed conversions return false with
 * errno set.
 */
#include "portability/string_arguments.h"

#include <cerrno>
#include <cstring>

#include "host/directories.h"
#include "host/errors.h"
#include "runtime/memory.h"

namespace zandor {

CString::~CString() { release(text_); }

bool to_c_string(const char* text, std::int32_t length, CString* result) {
  std::size_t size = length > 0 && text != nullptr ? static_cast<std::size_t>(length) : 0;
  // Text ends at the first null byte, if there is one, before trailing blanks are trimmed.
  if (const void* nul = size > 0 ? std::memchr(text, '\0', size) : nullptr)
    size = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
  while (size > 0 && text[size - 1] == ' ') --size;
  char* block = nullptr;
  if (allocate(size + 1, &block) != kSuccess) {
    errno = ENOMEM;
    return false;
  }
  if (size > 0) std::memcpy(block, text, size);
  block[size] = '\0';
  // The old block is released only once the new one is filled, so a failed allocation leaves the
  // result unchanged.
  release(result->text_);
  result->text_ = block;
  return true;
}

bool to_host_name(const char* text, std::int32_t length, CString* result) {
  if (!to_c_string(text, length, result)) return false;
  // The capacity is just the string's own size, so the rewritten name has no room to grow.
  std::size_t capacity = std::strlen(result->get()) + 1;
  if (!host::native_path_name(result->get(), result->data(), capacity)) {
    set_errno_from_host();
    return false;
  }
  return true;
}

std::int32_t to_fortran(const char* source, std::size_t size, char* destination, std::int32_t length) {
  if (length <= 0) return 0;
  std::size_t room = static_cast<std::size_t>(length);
  // Six characters into a length of 4 store and return 4.
  std::size_t copied = size < room ? size : room;
  std::memcpy(destination, source, copied);
  std::memset(destination + copied, ' ', room - copied);
  return static_cast<std::int32_t>(copied);
}

std::int32_t to_fortran(const char* source, char* destination, std::int32_t length) {
  return to_fortran(source, std::strlen(source), destination, length);
}

void set_errno_from_host() {
  int error_number = host::last_errno();
  // A failure must not leave errno at zero, so EINVAL stands in.
  errno = error_number != 0 ? error_number : EINVAL;
}

}  // namespace zandor
