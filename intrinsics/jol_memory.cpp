// The code generator's block fill and move routines.
#include <cstring>

#include "qelvmdd/jol_memory_string.h"

namespace {

std::size_t byte_count(int32_t length) { return static_cast<std::size_t>(length); }

}  // namespace

void _JolFill(void* destination, int32_t length, int32_t byte) {
  if (length > 0) std::memset(destination, static_cast<unsigned char>(byte), byte_count(length));
}

void _Jol_Fill(void* destination, int32_t length, int32_t byte) {
  _JolFill(destination, length, byte);
}

void _JolZero(void* destination, int32_t length) { _JolFill(destination, length, 0); }

void _Jol_Zero(void* destination, int32_t length) { _JolZero(destination, length); }

// memmove copies backwards when the source lies below an overlapping
// destination, so the destination always ends with the source's bytes.
void _JolMove(void* destination, int32_t length, const void* source) {
  if (length > 0) std::memmove(destination, source, byte_count(length));
}

void _Jol_Move(void* destination, int32_t length, const void* source) {
  _JolMove(destination, length, source);
}

void _JolMoveMinimum(void* destination, int32_t destination_length, const void* source,
                     int32_t source_length) {
  _JolMove(destination, destination_length < source_length ? destination_length : source_length,
           source);
}

void _Jol_Move_Minimum(void* destination, int32_t destination_length, const void* source,
                       int32_t source_length) {
  _JolMoveMinimum(destination, destination_length, source, source_length);
}
