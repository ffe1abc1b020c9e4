// for__gerror: the message of the calling thread's last I/O error, with the
// file name of its unit, which the unit table gives.
#include <algorithm>
#include <cstring>

#include "diagnostics/last_error.h"
#include "diagnostics/message_catalog.h"
#include "diagnostics/unit_message.h"
#include "host/host.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "qelvmdd/diagnostics.h"

namespace zandor {

namespace {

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
