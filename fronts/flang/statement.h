// One Flang I/O statement between its Begin call and EndIoStatement: the
// object behind the cookie.  Flang sends the handler, ADVANCE= and REC=
// settings after Begin, so a data-transfer statement calls the library's
// start entry only at its first item (or at its end); each further item is
// one continuation call, and the end of the list ends the statement there.
// Statements other than data transfers gather their specifiers and run as
// one library call at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fronts/flang/flang_api.h"
#include "fronts/flang/item_call.h"
#include "fronts/flang/owned_text.h"
#include "qelvmdd/transfer.h"

namespace zandor::flang_front {

enum class Kind : std::uint8_t {
  kTransfer,
  kOpen,
  kClose,
  kRewind,
  kBackspace,
  kEndfile,
  kFlush,
  kWait,
  kInquire,
  kIoLength,
};

enum class Form : std::uint8_t { kList, kFormatted, kUnformatted };

// A keyword of an OPEN or CLOSE keyword list: a text kept in the statement's
// texts, or a number.
struct Keyword {
  std::int8_t code;
  bool is_text;
  std::int32_t length;
  std::size_t offset;  // into texts
  std::int32_t number;
};

// What OPEN needs to decide at its end: ACCESS='STREAM' becomes a FORM or a
// RECORDTYPE depending on FORM=.
enum class OpenForm : std::uint8_t { kDefault, kFormatted, kUnformatted };

class Statement {
 public:
  using Continuation = int32_t (*)(qelvmdd_io_block*, qelvmdd_desc, qelvmdd_args);

  void reset(Kind kind, std::int32_t unit, const char* source_file, int source_line);

  // Data-transfer set-up, before the first item.
  void set_transfer(Form form, bool input) {
    form_ = form;
    input_ = input;
  }
  void set_format(const char* text, std::size_t length);
  // Room for a format given as a CHARACTER array, joined.
  OwnedText& joined_format() { return joined_format_; }
  void set_internal(char* data, std::int32_t record_length, std::int32_t records);
  void set_internal_copy(const Descriptor& array);
  void enable_handlers(bool iostat, bool end, bool eor);
  bool set_advance(const char* text, std::size_t length);
  void set_record(std::int64_t record);
  // A leading edit descriptor (BZ, SP, ...) that a statement-level
  // specifier stands for; formatted statements only.
  void add_leading_edit(const char* edit);

  // The call that the next item joins: items are laid out in it, then
  // either sent at once (send) or, for output values that the call copies,
  // kept to go with the next item or the end (queue).  Both are true while
  // the statement goes on without an error, end or end of record.
  ItemCall& begin_call();
  bool send();
  bool queue() { return !over_; }
  // Ends the statement once; later calls return the same result.
  std::int32_t finish();

  // A namelist statement: the group description of the library, sent in
  // the one call that runs the whole statement.
  bool run_namelist(const qelvmdd::ItemStream& group);

  std::int64_t characters_read();
  void copy_message(char* text, std::size_t length);

  // OPEN, CLOSE and the other unit statements.
  void add_text_keyword(int code, const char* text, std::size_t length);
  void add_number_keyword(int code, std::int32_t number);
  void set_open_form(OpenForm form) { open_form_ = form; }
  void set_stream_access() { stream_access_ = true; }
  void set_new_unit(std::int32_t unit) {
    unit_ = unit;
    new_unit_ = true;
  }
  void add_io_length(std::int64_t bytes) { io_length_ += bytes; }

  // INQUIRE: the file asked about (INQUIRE by file), and one specifier
  // asked of the library at once, its answer in `answer` (a CHARACTER
  // variable of `length` bytes for type::kCharacter, else a scalar of that
  // type).  False once the statement has failed: its result is kept for
  // EndIoStatement.
  void set_inquire_file(const char* name, std::size_t length);
  bool inquire(std::int8_t code, std::int8_t type_code, void* answer, std::int32_t length);
  std::int64_t io_length() const { return io_length_; }

  Kind kind() const { return kind_; }
  Form form() const { return form_; }
  bool input() const { return input_; }
  bool internal() const { return internal_; }
  bool over() const { return over_; }
  bool has_handlers() const { return (flags_ & QELVMDD_FLAG_IOSTAT) != 0; }
  std::int32_t unit() const { return unit_; }
  const char* source_file() const { return source_file_; }
  int source_line() const { return source_line_; }

  Statement* next_free = nullptr;

 private:
  std::int32_t start(const ItemCall& call);
  std::int32_t run_unit_statement();
  void add_leading_items(ItemCall& call);
  void copy_back_internal();

  Kind kind_ = Kind::kTransfer;
  Form form_ = Form::kList;
  bool input_ = false;
  bool internal_ = false;
  bool direct_ = false;
  bool started_ = false;
  bool over_ = false;
  bool call_open_ = false;  // call_ holds items not yet sent
  bool new_unit_ = false;
  bool stream_access_ = false;
  OpenForm open_form_ = OpenForm::kDefault;
  std::int32_t unit_ = 0;
  std::uint32_t flags_ = 0;
  std::int32_t result_ = 0;
  const char* source_file_ = nullptr;
  int source_line_ = 0;
  std::int64_t record_ = 0;
  std::int64_t size_count_ = 0;
  std::int64_t io_length_ = 0;
  bool by_file_ = false;
  std::int32_t file_length_ = 0;

  qelvmdd_io_block block_{};
  Continuation continuation_ = nullptr;
  ItemCall call_;

  // Format text: the caller's, or a copy in format_text_ when edits lead it.
  const char* format_ = nullptr;
  std::size_t format_length_ = 0;
  qelvmdd_format_text format_block_{};
  char leading_edits_[16] = {};
  std::size_t leading_edits_length_ = 0;

  char advance_[3] = {};
  std::int32_t advance_length_ = 0;

  // Internal file: the variable, or the contiguous copy of an array section
  // that is copied back into the section after a WRITE.
  char* internal_data_ = nullptr;
  std::int32_t internal_record_length_ = 0;
  std::int32_t internal_records_ = 0;
  const CFI_cdesc_t* internal_section_ = nullptr;
  alignas(CFI_cdesc_t) char section_[kDescriptorHeaderBytes + CFI_MAX_RANK * sizeof(CFI_dim_t)];

  static constexpr int kMaxKeywords = 32;
  Keyword keywords_[kMaxKeywords];
  int keyword_count_ = 0;
  OwnedText texts_;
  OwnedText format_text_;
  OwnedText joined_format_;
};

// A statement object for the calling thread, and its return.
Statement* acquire_statement(Kind kind, std::int32_t unit, const char* source_file, int source_line);
void release_statement(Statement* statement);

inline Statement& statement_of(Cookie cookie) { return *reinterpret_cast<Statement*>(cookie); }
inline Cookie cookie_of(Statement* statement) { return reinterpret_cast<Cookie>(statement); }

}  // namespace zandor::flang_front
