// The last-error record and its queries for_errsns, for_errsns_w and
// for__gerror.
#include "diagnostics/last_error.h"

#include <algorithm>
#include <cstring>

#include "diagnostics/message_catalog.h"
#include "diagnostics/report.h"
#include "diagnostics/unit_message.h"
#include "host/host.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/diagnostics.h"

namespace zandor {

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

template <class Word>
void errsns(Word* number, Word* system_error, Word* word3, Word* unit, Word* word5) {
  std::int32_t words[kLastErrorWords];
  read_last_error(words, true);
  Word* targets[kLastErrorWords] = {number, system_error, word3, unit, word5};
  words[last_error_word::kCode] = number_of(static_cast<ConditionCode>(words[last_error_word::kCode]));
  for (std::size_t i = 0; i < kLastErrorWords; ++i)
    if (targets[i] != nullptr) *targets[i] = static_cast<Word>(words[i]);
}

// The unit's file name, when the unit can be taken and has one.
void unit_file_name(std::int32_t unit, char* name, std::size_t size) {
  name[0] = '\0';
  LUB* lub = nullptr;
  if (begin_statement(unit, op::kLastErrorQuery, nullptr, &lub) != kSuccess) return;
  if (lub->file_name != nullptr) {
    std::size_t length = std::min<std::size_t>(lub->name_length, size - 1);
    std::memcpy(name, lub->file_name, length);
    name[length] = '\0';
  }
  end_statement(*lub);
}

}  // namespace

}  // namespace zandor

void for_errsns(int32_t* number, int32_t* system_error, int32_t* word3, int32_t* unit, int32_t* word5) {
  zandor::errsns(number, system_error, word3, unit, word5);
}

void for_errsns_w(int16_t* number, int16_t* system_error, int16_t* word3, int16_t* unit, int16_t* word5) {
  zandor::errsns(number, system_error, word3, unit, word5);
}

void for__gerror(char* text, qelvmdd_charlen length) {
  using namespace zandor;
  if (text == nullptr || length <= 0) return;
  std::size_t size = static_cast<std::size_t>(length);
  std::int32_t words[kLastErrorWords];
  read_last_error(words, false);
  auto code = static_cast<ConditionCode>(words[last_error_word::kCode]);
  char message[kUnitMessageSize];
  if (code == kSuccess) {
    message[0] = '\0';
  } else if (!host::system_error_text(static_cast<std::uint32_t>(words[last_error_word::kSystemError]), message,
                                      sizeof message)) {
    char format[kMessageBufferSize];
    catalog_lookup(code, format);
    char name[kFileNameLimit];
    unit_file_name(words[last_error_word::kUnit], name, sizeof name);
    fill_unit_message(format, words[last_error_word::kUnit], name, message, sizeof message);
  }
  // As strncpy: the text, then NUL bytes to the end of the variable.
  std::size_t copied = std::min(std::strlen(message), size);
  std::memcpy(text, message, copied);
  std::memset(text + copied, 0, size - copied);
}
