/*
 * Carries one Fortran I/O statement from its reset to its single final result. A transfer gathers
 * items in call_: the first call goes through start, which picks the library entry and its
 * matching continuation, and later ones go through that continuation until finish closes the list.
 * Unit statements collect keywords instead and run in one call from finish. Once over_ is set,
 * result_ is fixed and nothing more is sent, so every path that ends a statement must set both.
 * Statement objects come from a per-thread free list and keep their buffers between uses.
 */
#include "fronts/flang/statement.h"

#include <climits>
#include <cstring>

#include "fronts/flang/descriptor_walk.h"
#include "fronts/flang/new_unit.h"
#include "fronts/flang/stream_units.h"
#include "fronts/flang/unsupported.h"
#include "qelvmdd/diagnostics.h"
#include "qelvmdd/inquire.h"
#include "qelvmdd/unit_character_io.h"
#include "qelvmdd/units.h"

namespace zandor::flang_front {

namespace {

// Flang programs are Fortran 90 and later: ADVANCE=, SIZE=, PAD= and the G
// editing of zero follow the standard.
constexpr std::uint32_t kStatementFlags = QELVMDD_FLAG_STANDARD;

// OPEN keywords that ACCESS='STREAM' becomes.
constexpr char kBinaryForm[] = "BINARY";
// Record type for a formatted stream; a stream of another form is opened with FORM='BINARY' and no
// record type.
constexpr char kStreamRecords[] = "STREAM_LF";
constexpr char kFormatted[] = "FORMATTED";
constexpr char kUnformatted[] = "UNFORMATTED";

// The IOSTAT value of "error during write".
constexpr std::int32_t kErrorDuringWrite = 38;

// Linked through next_free. Being thread-local it needs no lock, and a statement joins the list of
// the thread that releases it.
thread_local Statement* free_statements = nullptr;

}  // namespace

// Makes a reused object look new, so a field added to the class normally has to be reset here as
// well. continuation_, call_ and format_text_ may keep old contents because they are set or
// cleared before they are read. Clearing texts_ drops its bytes but keeps its capacity.
void Statement::reset(Kind kind, std::int32_t unit, const char* source_file, int source_line) {
  kind_ = kind;
  form_ = Form::kList;
  input_ = internal_ = direct_ = started_ = over_ = call_open_ = new_unit_ = stream_access_ = by_file_ = false;
  open_form_ = OpenForm::kDefault;
  unit_ = unit;
  flags_ = kStatementFlags;
  result_ = 0;
  source_file_ = source_file;
  source_line_ = source_line;
  record_ = size_count_ = io_length_ = 0;
  block_ = qelvmdd_io_block{};
  format_ = nullptr;
  format_length_ = leading_edits_length_ = 0;
  advance_length_ = 0;
  internal_data_ = nullptr;
  internal_section_ = nullptr;
  keyword_count_ = 0;
  texts_.clear();
}

// Only the pointer is kept, so the text must stay valid until start has run, which may be as late
// as finish.
void Statement::set_format(const char* text, std::size_t length) {
  format_ = text;
  format_length_ = length;
  flags_ |= QELVMDD_FLAG_FORMAT_TEXT;
}

void Statement::set_internal(char* data, std::int32_t record_length, std::int32_t records) {
  internal_ = true;
  internal_data_ = data;
  internal_record_length_ = record_length;
  internal_records_ = records;
}

// A non-contiguous CHARACTER array section as internal file: the transfer
// works on a contiguous copy; a WRITE copies the records back at the end.
void Statement::set_internal_copy(const Descriptor& array) {
  // For a section of 3 elements of 10 characters, texts_ holds 30 bytes and the internal file has
  // 3 records of 10.
  const CFI_cdesc_t& d = layout(array);
  std::size_t element = d.elem_len;
  texts_.clear();
  for_each_element(d, [&](char* record) { texts_.append(record, element); });
  // The address is taken after the last append, since growing the buffer can move it. For the same
  // reason nothing may be appended to texts_ while internal_data_ points into it.
  set_internal(texts_.data(), static_cast<std::int32_t>(element), static_cast<std::int32_t>(element_count(d)));
  // The caller's descriptor need not outlive Begin: the section is kept.
  std::memcpy(section_, &d, kDescriptorHeaderBytes + static_cast<std::size_t>(d.rank) * sizeof(CFI_dim_t));
  internal_section_ = reinterpret_cast<const CFI_cdesc_t*>(section_);
}

// Walks the section in the same order as the copy was made, so each record returns to its own
// element. A READ leaves the section alone. It runs once per statement, from send on an early end
// or else from finish.
void Statement::copy_back_internal() {
  if (internal_section_ == nullptr || input_) return;
  const CFI_cdesc_t& d = *internal_section_;
  const char* from = texts_.data();
  for_each_element(d, [&](char* record) {
    std::memcpy(record, from, d.elem_len);
    from += d.elem_len;
  });
}

// Flags are only added here, so settings made earlier remain until reset.
void Statement::enable_handlers(bool iostat, bool end, bool eor) {
  if (iostat) flags_ |= QELVMDD_FLAG_IOSTAT;
  if (end) flags_ |= QELVMDD_FLAG_END;
  if (eor) flags_ |= QELVMDD_FLAG_EOR;
}

bool Statement::set_advance(const char* text, std::size_t length) {
  while (length > 0 && text[length - 1] == ' ') --length;
  if (length > sizeof advance_) length = sizeof advance_;  // the library refuses a longer word itself
  // The word is copied because the library reads it only when the first call goes out.
  std::memcpy(advance_, text, length);
  advance_length_ = static_cast<std::int32_t>(length);
  flags_ |= QELVMDD_FLAG_ADVANCE;
  // SIZE= may follow (GetSize comes after the items); a non-advancing
  // formatted READ always counts its characters.
  bool non_advancing = length == 2 && (text[0] | 0x20) == 'n' && (text[1] | 0x20) == 'o';
  // Setting bit 0x20 folds ASCII capitals to small letters, so "NO", "no" and "No  " all match
  // once the blanks are trimmed. The test reads form_ and input_, so set_transfer must have run
  // before.
  if (non_advancing && input_ && form_ == Form::kFormatted) {
    flags_ |= QELVMDD_FLAG_SIZE;
  }
  return true;
}

void Statement::set_record(std::int64_t record) {
  direct_ = true;
  record_ = record;
}

// Each edit is stored with a comma behind it: SP and then BZ give "SP,BZ,", 6 of the 16 bytes. The
// room test counts that comma too.
void Statement::add_leading_edit(const char* edit) {
  std::size_t length = std::strlen(edit);
  if (leading_edits_length_ + length + 1 > sizeof leading_edits_) return;
  std::memcpy(leading_edits_ + leading_edits_length_, edit, length);
  leading_edits_length_ += length;
  leading_edits_[leading_edits_length_++] = ',';
}

// Puts the statement's own arguments ahead of the user's items: the internal file, then ADVANCE=,
// then SIZE=. They belong to the first call only, which begin_call ensures by testing started_.
void Statement::add_leading_items(ItemCall& call) {
  if (internal_) {
    // A single record goes as a plain character item. Several go as one array, so 4 records of 80
    // are described as 320 bytes with an element length of 80.
    if (internal_records_ == 1)
      call.characters(internal_data_, internal_record_length_);
    else
      call.contiguous(type::kCharacter, internal_data_, internal_record_length_ * internal_records_,
                      internal_record_length_);
  }
  if (flags_ & QELVMDD_FLAG_ADVANCE) call.characters(advance_, advance_length_);
  // The list holds the address of size_count_ itself, so the count arrives in the member that
  // characters_read returns.
  if (flags_ & QELVMDD_FLAG_SIZE) call.address(type::kInteger8, &size_count_);
}

// Returns the open call, or starts a new one when there is none. A full call is sent first to make
// room; if that send ends the statement, the caller still gets an empty call to write into, and
// send then drops it because over_ is set.
ItemCall& Statement::begin_call() {
  if (call_open_ && !call_.has_room_for_item()) send();
  if (!call_open_) {
    call_.clear();
    if (!started_) add_leading_items(call_);
    call_open_ = true;
  }
  return call_;
}

// The format block of the start entry: the format text, with the leading
// edits of statement-level specifiers put inside its first parenthesis.
static const char* skip_blanks(const char* p, const char* end) {
  while (p != end && *p == ' ') ++p;
  return p;
}

// Makes the first library call of a transfer and records in continuation_ the entry for the
// following ones. The two must belong to the same family, so each branch sets them together, and
// continuation_ is set even if the call then fails.
std::int32_t Statement::start(const ItemCall& call) {
  qelvmdd_io_block* b = &block_;
  const std::int8_t* d = call.desc();
  const qelvmdd_word* a = call.args();
  if (form_ == Form::kFormatted) {
    const char* text = format_;
    std::size_t length = format_length_;
    // With "SP," queued, "(I5)" becomes "(SP,I5)" and "( )" becomes "(SP )". A text that does not
    // begin with a parenthesis after its blanks goes to the library unchanged. The caller's format
    // is never written to; the new text is built in format_text_.
    if (leading_edits_length_ != 0) {
      const char* end = format_ + format_length_;
      const char* open = skip_blanks(format_, end);
      if (open != end && *open == '(') {
        const char* rest = open + 1;
        const char* next = skip_blanks(rest, end);
        std::size_t edits = leading_edits_length_;
        if (next != end && *next == ')') --edits;  // no comma before an empty list's ")"
        format_text_.clear();
        format_text_.append(format_, static_cast<std::size_t>(rest - format_));
        format_text_.append(leading_edits_, edits);
        format_text_.append(rest, static_cast<std::size_t>(end - rest));
        text = format_text_.data();
        length = format_text_.size();
      }
    }
    format_block_.length = length;
    format_block_.unused = 0;
    format_block_.text = reinterpret_cast<qelvmdd_word>(text);
  }
  const void* f = &format_block_;
  // The direct-access entries take the record number in two halves: record 4294967301 is passed as
  // low 5 and high 1.
  std::uint32_t low = static_cast<std::uint32_t>(record_);
  std::int32_t high = static_cast<std::int32_t>(record_ >> 32);
  std::uint32_t flags = flags_;
  std::int32_t u = unit_;
  switch (form_) {
    case Form::kList:
      // Internal files use entries without a unit argument, as the file itself is already the
      // first item of the list.
      if (internal_) {
        continuation_ = input_ ? for_read_int_lis_xmit : for_write_int_lis_xmit;
        return input_ ? for_read_int_lis(b, flags, d, a) : for_write_int_lis(b, flags, d, a);
      }
      continuation_ = input_ ? for_read_seq_lis_xmit : for_write_seq_lis_xmit;
      return input_ ? for_read_seq_lis(b, u, flags, d, a) : for_write_seq_lis(b, u, flags, d, a);
    case Form::kFormatted:
      if (internal_) {
        continuation_ = input_ ? for_read_int_fmt_xmit : for_write_int_fmt_xmit;
        return input_ ? for_read_int_fmt(b, flags, d, a, f) : for_write_int_fmt(b, flags, d, a, f);
      }
      if (direct_) {
        continuation_ = input_ ? for_read_dir_fmt_xmit : for_write_dir_fmt_xmit;
        return input_ ? for_read_dir_fmt_i8(b, u, flags, d, a, low, high, f)
                      : for_write_dir_fmt_i8(b, u, flags, d, a, low, high, f);
      }
      continuation_ = input_ ? for_read_seq_fmt_xmit : for_write_seq_fmt_xmit;
      return input_ ? for_read_seq_fmt(b, u, flags, d, a, f) : for_write_seq_fmt(b, u, flags, d, a, f);
    case Form::kUnformatted:
      if (direct_) {
        continuation_ = input_ ? for_read_dir_xmit : for_write_dir_xmit;
        return input_ ? for_read_dir_i8(b, u, flags, d, a, low, high) : for_write_dir_i8(b, u, flags, d, a, low, high);
      }
      continuation_ = input_ ? for_read_seq_xmit : for_write_seq_xmit;
      return input_ ? for_read_seq(b, u, flags, d, a) : for_write_seq(b, u, flags, d, a);
  }
  return 0;
}

// Sends the gathered items and leaves the list open for more. A nonzero result can also be an end
// of file or end of record; whichever it is, it becomes the statement's result.
bool Statement::send() {
  call_open_ = false;
  if (over_) return false;
  // This terminator closes only the present call, whereas finish uses kEndOfList, which ends the
  // statement.
  call_.terminate(type::kEndOfCall);
  std::int32_t result = started_ ? continuation_(&block_, call_.desc(), call_.args()) : start(call_);
  started_ = true;
  if (result != 0) {
    // The library has ended the statement: later items are not sent.
    result_ = result;
    over_ = true;
    // Records written before the error must still reach the caller's section, and finish will not
    // do it because it returns at once when over_ is set.
    copy_back_internal();
  }
  return result == 0;
}

// May be called several times, as by GetSize, GetIoMsg and then EndIoStatement; only the first
// call has an effect.
std::int32_t Statement::finish() {
  if (over_) return result_;
  if (kind_ != Kind::kTransfer) {
    over_ = true;
    result_ = run_unit_statement();
    return result_;
  }
  // A transfer without items gets a call here too, so that its leading items and the end of the
  // list still reach the library.
  ItemCall& call = begin_call();  // may send the values gathered so far
  // If sending the earlier items failed, the library has already ended the statement and must not
  // get another call.
  if (over_) return result_;
  over_ = true;
  call_open_ = false;
  call.terminate(type::kEndOfList);
  result_ = started_ ? continuation_(&block_, call.desc(), call.args()) : start(call);
  started_ = true;
  copy_back_internal();
  return result_;
}

// The group is complete in one call, so over_ is set beforehand and finish later only returns the
// stored result.
bool Statement::run_namelist(const qelvmdd::ItemStream& group) {
  if (over_) return false;
  over_ = true;
  started_ = true;
  result_ = input_ ? for_read_seq_nml(&block_, unit_, flags_, group.desc(), group.args())
                   : for_write_seq_nml(&block_, unit_, flags_, group.desc(), group.args());
  return result_ == 0;
}

// Stays zero unless set_advance asked for the count, since reset clears it and no address is sent
// otherwise.
std::int64_t Statement::characters_read() {
  finish();
  return size_count_;
}

// IOMSG=: the text of the calling thread's last I/O error, without its line
// end and padding, blank-filled.  Left alone when the statement succeeded.
void Statement::copy_message(char* text, std::size_t length) {
  if (finish() == 0 || length == 0) return;
  // The buffer starts zeroed and its last byte is not offered to the library, so strlen finds an
  // end even when the message fills the rest.
  char message[512] = {};
  for__gerror(message, static_cast<qelvmdd_charlen>(sizeof message - 1));
  std::size_t used = std::strlen(message);
  while (used > 0 && (message[used - 1] == '\n' || message[used - 1] == '\r' || message[used - 1] == ' ')) --used;
  std::size_t copied = used < length ? used : length;
  std::memcpy(text, message, copied);
  std::memset(text + copied, ' ', length - copied);
}

void Statement::add_text_keyword(int code, const char* text, std::size_t length) {
  if (keyword_count_ == kMaxKeywords) return;
  if (length > INT32_MAX) report_unsupported(*this, "a specifier text longer than 2147483647 characters");
  Keyword& k = keywords_[keyword_count_++];
  k.code = static_cast<std::int8_t>(code);
  k.is_text = true;
  k.length = static_cast<std::int32_t>(length);
  // An offset is stored instead of a pointer, because a later append may move the buffer.
  k.offset = texts_.append(text, length);
  k.number = 0;
}

void Statement::add_number_keyword(int code, std::int32_t number) {
  if (keyword_count_ == kMaxKeywords) return;
  Keyword& k = keywords_[keyword_count_++];
  k = Keyword{static_cast<std::int8_t>(code), false, 0, 0, number};
}

// The name takes the start of texts_, so this discards texts stored before it. The unit number is
// replaced by the marker for INQUIRE by file.
void Statement::set_inquire_file(const char* name, std::size_t length) {
  if (length > INT32_MAX) report_unsupported(*this, "a file name longer than 2147483647 characters");
  by_file_ = true;
  unit_ = QELVMDD_INQUIRE_BY_FILE;
  texts_.clear();
  texts_.append(name, length);
  file_length_ = static_cast<std::int32_t>(length);
}

// Each specifier is a library call of its own, and an INQUIRE by file repeats the file name in
// each. After the first failure the remaining specifiers are skipped and their variables are left
// alone.
bool Statement::inquire(std::int8_t code, std::int8_t type_code, void* answer, std::int32_t length) {
  if (over_) return false;
  ItemCall call;
  if (by_file_) {
    call.characters(texts_.data(), file_length_);
    call.descriptor(QELVMDD_INQUIRE_FILE, 0);
  }
  if (type_code == type::kCharacter)
    call.characters(answer, length);
  else
    call.address(type_code, answer);
  // The code follows the argument it belongs to, here as with the file name above and the keywords
  // of OPEN and CLOSE.
  call.descriptor(code, 0);
  call.terminate(type::kEndOfList);
  std::int32_t result = for_inquire(&block_, unit_, flags_, call.desc(), call.args());
  if (result == 0) return true;
  result_ = result;
  over_ = true;
  return false;
}

// Called once, from finish. OPEN first adds the keywords that depend on several specifiers, then
// shares the list building with CLOSE.
std::int32_t Statement::run_unit_statement() {
  qelvmdd_io_block* b = &block_;
  std::uint32_t flags = flags_;
  switch (kind_) {
    case Kind::kOpen: {
      // ACCESS='STREAM' without FORM= takes the same path as UNFORMATTED and is opened as BINARY.
      if (stream_access_) {
        if (open_form_ == OpenForm::kFormatted) {
          add_text_keyword(QELVMDD_OPEN_FORM, kFormatted, sizeof kFormatted - 1);
          add_text_keyword(QELVMDD_OPEN_RECORDTYPE, kStreamRecords, sizeof kStreamRecords - 1);
        } else {
          add_text_keyword(QELVMDD_OPEN_FORM, kBinaryForm, sizeof kBinaryForm - 1);
        }
      } else if (open_form_ != OpenForm::kDefault) {
        bool formatted = open_form_ == OpenForm::kFormatted;
        add_text_keyword(QELVMDD_OPEN_FORM, formatted ? kFormatted : kUnformatted,
                         formatted ? sizeof kFormatted - 1 : sizeof kUnformatted - 1);
      }
      [[fallthrough]];
    }
    case Kind::kClose: {
      ItemCall call;
      // The texts are addressed only now, when nothing more will be appended to texts_ and its
      // buffer stays in place.
      for (int i = 0; i < keyword_count_; ++i) {
        const Keyword& k = keywords_[i];
        if (k.is_text)
          call.characters(texts_.data() + k.offset, k.length);
        else
          call.value(type::kInteger4, &k.number, sizeof k.number);
        call.descriptor(k.code, 0);
      }
      call.terminate(type::kEndOfList);
      if (kind_ == Kind::kClose) {
        std::int32_t result = for_close(b, unit_, flags, call.desc(), call.args());
        // The number becomes free only after a successful CLOSE; after a failed one the unit may
        // still be connected.
        if (result == 0) {
          release_unit_number(unit_);
          forget_unit_access(unit_);
        }
        return result;
      }
      std::int32_t result = for_open(b, unit_, flags, call.desc(), call.args());
      // take_unit_number marked the number before the OPEN, so a failure has to give it back. A
      // number the program chose itself is left as it was, since a unit may already be connected
      // under it.
      if (result != 0 && new_unit_)
        release_unit_number(unit_);
      if (result == 0) {
        // Also covers a program that opens, say, unit 20005 by number: it is marked so that
        // NEWUNIT= will not hand it out. Numbers outside the range are ignored.
        note_unit_open(unit_);
        note_unit_access(unit_, stream_access_);
      }
      return result;
    }
    case Kind::kRewind:
      return for_rewind(b, unit_, flags);
    case Kind::kBackspace:
      return for_backspace(b, unit_, flags);
    case Kind::kEndfile:
      return for_endfile(b, unit_, flags);
    // FLUSH writes out what a BUFFERED unit holds and has the system put the
    // file's data on its device; a unit that is not connected has nothing
    // to flush.
    case Kind::kFlush: {
      // INQUIRE comes first: it connects units 0, 5 and 6 as their first
      // use would, and those are flushed too.
      std::int32_t unit = unit_;
      // COMMITQQ returns nonzero on success. The order of the two tests matters, as an unconnected
      // unit must give 0 without reaching the commit.
      if (!unit_connected(unit) || COMMITQQ(&unit) != 0) return 0;
      if (!has_handlers()) report_failure(*this, "FLUSH: error during write");
      return kErrorDuringWrite;
    }
    // Every transfer is synchronous: WAIT has nothing left to do.
    case Kind::kWait:
    // The length was summed up by add_io_length as the items came in.
    case Kind::kIoLength:
      return 0;
    // An INQUIRE gets here only if all its specifiers succeeded, since a failure sets over_ and
    // finish returns early. Transfers are handled in finish itself.
    case Kind::kInquire:
    case Kind::kTransfer:
      break;
  }
  return 0;
}

// Reuses the object released last on this thread, or allocates one if the list is empty.
// Statements that are active together, such as an internal WRITE inside a function called from an
// output list, each get their own object.
Statement* acquire_statement(Kind kind, std::int32_t unit, const char* source_file, int source_line) {
  Statement* statement = free_statements;
  if (statement != nullptr)
    free_statements = statement->next_free;
  else
    statement = new Statement;
  statement->reset(kind, unit, source_file, source_line);
  return statement;
}

// The object is kept for reuse and not deleted. Releasing it twice would link it to itself and
// give two statements the same object.
void release_statement(Statement* statement) {
  statement->next_free = free_statements;
  free_statements = statement;
}

}  // namespace zandor::flang_front
