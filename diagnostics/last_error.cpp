// The last-error record and its queries for_errsns and for_errsns_w.
#include "diagnostics/last_error.h"

#include "diagnostics/report.h"
#include "qelvmdd/diagnostics.h"

namespace zandor {

// Keeps the full condition code, class included; errsns reduces it to the number when the record
// is read.
void store_last_error(ConditionCode code, std::uint32_t system_error, std::int32_t unit) {
  ThreadBlock* block = nullptr;
  if (ConditionCode failure = current_thread_block(&block)) {
    signal_condition(failure, 0);
    return;
  }
  const std::int32_t record[kLastErrorWords] = {static_cast<std::int32_t>(code),
                                                static_cast<std::int32_t>(system_error), 0, unit, 0};
  copy_stable(block->last_error, record, kLastErrorWords);
}

void read_last_error(std::int32_t (&words)[kLastErrorWords], bool clear) {
  ThreadBlock* block = nullptr;
  // A missing block reads like an emptied record and is not signalled here, unlike in
  // store_last_error.
  if (current_thread_block(&block) != kSuccess) {
    for (std::int32_t& word : words) word = 0;
    return;
  }
  copy_stable(words, block->last_error, kLastErrorWords);
  if (clear) {
    const std::int32_t zeros[kLastErrorWords] = {};
    copy_stable(block->last_error, zeros, kLastErrorWords);
  }
}

namespace {

// Each query also empties the record, so a second call with no new error in between finds it
// cleared.
template <class Word>
void errsns(Word* number, Word* system_error, Word* word3, Word* unit, Word* word5) {
  std::int32_t words[kLastErrorWords];
  read_last_error(words, true);
  // The order matches the words of the record; a null target is skipped, so a caller can ask for
  // some words only.
  Word* targets[kLastErrorWords] = {number, system_error, word3, unit, word5};
  words[last_error_word::kCode] = number_of(static_cast<ConditionCode>(words[last_error_word::kCode]));
  for (std::size_t i = 0; i < kLastErrorWords; ++i)
    if (targets[i] != nullptr) *targets[i] = static_cast<Word>(words[i]);
}

}  // namespace

}  // namespace zandor

void for_errsns(int32_t* number, int32_t* system_error, int32_t* word3, int32_t* unit, int32_t* word5) {
  zandor::errsns(number, system_error, word3, unit, word5);
}

// Only the low 16 bits of each word survive: a system error of 70000 arrives as 4464.
void for_errsns_w(int16_t* number, int16_t* system_error, int16_t* word3, int16_t* unit, int16_t* word5) {
  zandor::errsns(number, system_error, word3, unit, word5);
}
