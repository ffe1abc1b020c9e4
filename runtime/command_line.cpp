/*
 * Splits command-line text into words and keeps the argument vector that NARGS and GETARG read.
 * parse_command_line copies the words one after another into a single buffer, while add_word
 * records where each starts. set_arguments then copies the structure but not the words, so the
 * installed blocks must stay allocated as long as arguments are read.
 */
#include "runtime/command_line.h"

#include <cstring>

#include "qelvmdd/runtime.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

ArgumentVector program_arguments;

// The vector starts in one built-in slot, moves to 11 heap pointers at the
// second word and grows by 10 each time it fills.
constexpr std::int32_t kFirstHeapVector = 11;
constexpr std::int32_t kVectorGrowth = 10;
// Static storage shared by every parse: a vector of one word points here, and the next parse
// overwrites it.
char* first_word_slot[1];

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Capacity runs 1, 11, 21, 31 and so on. The count rises only after room is assured, so a failed
// growth leaves the words already added in place.
ConditionCode add_word(ArgumentVector* vector, std::int32_t* capacity, char* word) {
  if (vector->count == *capacity) {
    std::int32_t grown = *capacity == 1 ? kFirstHeapVector : *capacity + kVectorGrowth;
    // The built-in slot is not a heap block and cannot be resized, so the first growth allocates
    // and carries its one pointer over.
    if (vector->words == first_word_slot) {
      char** heap = nullptr;
      if (ConditionCode failure = allocate(static_cast<std::size_t>(grown), &heap)) return failure;
      heap[0] = first_word_slot[0];
      vector->words = heap;
    } else if (ConditionCode failure = reallocate(static_cast<std::size_t>(grown), &vector->words)) {
      return failure;
    }
    *capacity = grown;
  }
  vector->words[vector->count++] = word;
  return kSuccess;
}

}  // namespace

ConditionCode parse_command_line(const char* text, ArgumentVector* vector) {
  vector->count = 0;
  vector->words = first_word_slot;
  std::int32_t capacity = 1;
  std::size_t length = std::strlen(text);
  char* out = nullptr;
  // One byte more than the text is enough: each word's zero takes the place of the space after it
  // or of the final zero, and quotes only shrink the output.
  if (ConditionCode failure = allocate(length + 1, &out)) return failure;
  vector->text = out;

  const char* in = text;
  for (;;) {
    while (*in != '\0' && is_space(*in)) ++in;
    if (*in == '\0') break;
    if (ConditionCode failure = add_word(vector, &capacity, out)) return failure;
    bool quoting = false;
    while (*in != '\0' && (quoting || !is_space(*in))) {
      if (*in == '"') {
        if (!quoting) {
          quoting = true;
        } else {
          quoting = false;
          // The literal quote leaves quoting off. The text "a""b c" therefore gives two words, a"b
          // and c, because the space after b is no longer grouped.
          if (in[1] == '"') {
            *out++ = '"';
            ++in;
          }
        }
        ++in;
        continue;
      }
      *out++ = *in++;
    }
    *out++ = '\0';
  }
  return kSuccess;
}

void release_parsed(ArgumentVector* vector) {
  // The built-in slot must not reach free.
  if (vector->words != first_word_slot) release(vector->words);
  release(vector->text);
  *vector = ArgumentVector{};
}

void set_arguments(const ArgumentVector& vector) { program_arguments = vector; }
const ArgumentVector& arguments() { return program_arguments; }

bool switch_on(const char* name) { return for_check_env_name(name) == 1; }

}  // namespace zandor

int32_t NARGS(void) { return zandor::program_arguments.count; }

void GETARG(const int16_t* n, char* buffer, qelvmdd_charlen length, int16_t* status) {
  const zandor::ArgumentVector& args = zandor::program_arguments;
  // Index 0 is the command name, so the last valid index is count - 1.
  if (*n < 0 || *n >= args.count) {
    if (status != nullptr) *status = -1;
    if (length > 0) std::memset(buffer, ' ', static_cast<std::size_t>(length));
    return;
  }
  const char* word = args.words[*n];
  std::size_t whole = std::strlen(word);
  // The status is the word's whole length, even when the buffer is shorter: 12 characters into a
  // buffer of 8 give 12 and the first 8.
  if (status != nullptr) *status = static_cast<int16_t>(whole);
  if (length <= 0) return;
  std::size_t room = static_cast<std::size_t>(length);
  std::size_t copied = whole < room ? whole : room;
  std::memcpy(buffer, word, copied);
  // The rest is filled with blanks and no terminating zero is added.
  std::memset(buffer + copied, ' ', room - copied);
}
