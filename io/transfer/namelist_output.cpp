#include "io/transfer/namelist_output.h"

#include <charconv>
#include <cstring>

#include "io/transfer/field_output.h"
#include "io/transfer/formatted_context.h"
#include "io/transfer/list_directed_transfer.h"
#include "io/transfer/list_output.h"
#include "io/transfer/namelist_group.h"
#include "io/transfer/output_record.h"
#include "io/units/control_flags.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

// Names are padded with blanks to a multiple of this before "=".
constexpr std::int32_t kNameTab = 8;
// Scratch for one value's text: " r*", and a complex value's two parts.
constexpr std::int32_t kValueScratch = 192;

class NamelistWriter {
 public:
  explicit NamelistWriter(LUB& lub)
      : lub_(lub),
        standard_((lub.attr2 & attr2::kStandardSemantics) != 0),
        as_given_((lub.statement_state.flags & control_flag::kNamesAsGiven) != 0),
        names_only_((lub.statement_state.flags & control_flag::kNamesOnly) != 0),
        separator_((lub.attr2 & attr2::kCompatibility) ? ' ' : ','),
        line_(record_line_length(lub)),
        indent_(lub.carriage_control == carriage_control::kFortran && !(lub.attr1 & attr1::kUnitDefault7) ? 2 : 1) {}

  ConditionCode write_group(ItemCursor& cursor);

 private:
  std::int32_t room() const { return line_ - record_used(lub_); }
  // Nothing but the indentation (or a continuation's start) in the record.
  bool record_empty() const { return record_used(lub_) <= indent_; }

  ConditionCode indent(std::int32_t blanks);
  ConditionCode new_record(std::int32_t blanks);
  ConditionCode place(const char* text, std::int32_t length);
  ConditionCode separate();
  ConditionCode put_char(char c);
  ConditionCode write_name(const char* name, std::int32_t length);
  ConditionCode write_entries(ItemCursor& cursor, std::intptr_t offset, std::int32_t prefix);
  ConditionCode write_structure(const NamelistEntry& entry, std::intptr_t offset, std::int32_t prefix);
  ConditionCode write_variable(const NamelistEntry& entry, std::intptr_t offset, std::int32_t prefix);
  ConditionCode write_values(const ItemInfo& item, ArrayInfo array);
  ConditionCode write_number(const Element& value, const ListField& field, std::int64_t run, const RealEdit* real);
  ConditionCode write_complex(const Element& value, const ListField& field, std::int64_t run);
  ConditionCode write_characters(const Element& value, std::int64_t run);

  LUB& lub_;
  bool standard_, as_given_, names_only_;
  char separator_;
  std::int32_t line_, indent_;
  bool wrote_variable_ = false;
  // The name being written: the prefix of its structures ("VAR%",
  // "VAR(1,2)%") and the name itself.
  ValueBuffer name_;
};

ConditionCode NamelistWriter::indent(std::int32_t blanks) { return put_blanks(lub_, blanks); }

// Writes the current record and begins the next with `blanks` blanks.
ConditionCode NamelistWriter::new_record(std::int32_t blanks) {
  if (ConditionCode failure = next_output_record(lub_)) return failure;
  return indent(blanks);
}

// Text that is never split: on a new record when it does not fit the rest
// of this one, 66 when it fits no record.
ConditionCode NamelistWriter::place(const char* text, std::int32_t length) {
  if (length > room() && !record_empty()) {
    if (ConditionCode failure = new_record(indent_)) return failure;
  }
  if (length > room()) return record_overflow(lub_);
  return put_text(lub_, text, length);
}

// The separator between values and variables, on a new record when this
// one is full.
ConditionCode NamelistWriter::separate() {
  if (room() < 1) {
    if (ConditionCode failure = new_record(indent_)) return failure;
  }
  return put_text(lub_, &separator_, 1);
}

// One character of a value that may continue on the next record: under
// standard semantics the continuation starts in column 1, so that no blank
// enters the value.
ConditionCode NamelistWriter::put_char(char c) {
  if (room() < 1) {
    if (ConditionCode failure = new_record(standard_ ? 0 : indent_)) return failure;
    if (room() < 1) return record_overflow(lub_);
  }
  return put_text(lub_, &c, 1);
}

ConditionCode NamelistWriter::write_name(const char* name, std::int32_t length) {
  std::int32_t pad = kNameTab - length % kNameTab;
  if (length + pad + 1 > room()) return record_overflow(lub_);
  if (ConditionCode failure = put_text(lub_, name, length)) return failure;
  if (ConditionCode failure = put_blanks(lub_, pad)) return failure;
  return put_text(lub_, "=", 1);
}

ConditionCode NamelistWriter::write_group(ItemCursor& cursor) {
  const char* group = nullptr;
  std::int32_t length = 0;
  if (ConditionCode failure = read_group_name(cursor, &group, &length)) return failure;
  if (ConditionCode failure = indent(indent_)) return failure;
  if (ConditionCode failure = name_.reserve(length + 1)) return failure;
  char* text = name_.data();
  text[0] = standard_ ? '&' : '$';
  for (std::int32_t k = 0; k < length; ++k) text[k + 1] = as_given_ ? group[k] : ascii_upper(group[k]);
  if (length + 1 > room()) return record_overflow(lub_);
  if (ConditionCode failure = put_text(lub_, text, length + 1)) return failure;
  if (ConditionCode failure = new_record(indent_)) return failure;

  if (ConditionCode failure = write_entries(cursor, 0, 0)) return failure;
  // A namelist statement is one call: its description ends the list.
  std::int32_t last = peek_type(cursor);
  if (last != item_type::kEndOfList && last != item_type::kReserved) return cond::kInvalidArgument;
  if (wrote_variable_) {
    if (ConditionCode failure = new_record(indent_)) return failure;
  }
  const char* terminator = standard_ ? "/" : as_given_ ? "$end" : "$END";
  std::int32_t size = static_cast<std::int32_t>(std::strlen(terminator));
  if (size > room()) return record_overflow(lub_);
  return put_text(lub_, terminator, size);
}

// The entries of a component list (or of the group) from `cursor` to the
// closer or terminator, where the cursor is left; the
// names after the first `prefix` characters of name_, the addresses moved
// by `offset` (the element of the enclosing arrays of structures).
ConditionCode NamelistWriter::write_entries(ItemCursor& cursor, std::intptr_t offset, std::int32_t prefix) {
  for (;;) {
    NamelistEntry entry;
    bool end = false;
    if (ConditionCode failure = next_entry(cursor, &entry, &end)) return failure;
    if (end) return kSuccess;
    ConditionCode written = entry.structure ? write_structure(entry, offset, prefix)
                                            : write_variable(entry, offset, prefix);
    if (written) return written;
  }
}

// Appends the entry's name to the prefix in name_; returns the new length.
ConditionCode append_name(ValueBuffer& name, std::int32_t prefix, const NamelistEntry& entry, bool as_given,
                          std::int32_t extra, std::int32_t* length) {
  std::int64_t total = static_cast<std::int64_t>(prefix) + entry.name_length + extra;
  if (total > 0x7FFFFFF) return cond::kInvalidArgument;
  if (ConditionCode failure = name.reserve(static_cast<std::int32_t>(total))) return failure;
  char* text = name.data() + prefix;
  for (std::int32_t k = 0; k < entry.name_length; ++k)
    text[k] = as_given ? entry.name[k] : ascii_upper(entry.name[k]);
  *length = prefix + entry.name_length;
  return kSuccess;
}

// Each element of a structure as its components, named "VAR%COMP" or
// "VAR(i,j)%COMP".
ConditionCode NamelistWriter::write_structure(const NamelistEntry& entry, std::intptr_t offset, std::int32_t prefix) {
  const ArrayInfo& shape = entry.shape;
  if (element_count(shape) == 0) return kSuccess;
  // Room for "(", rank subscripts of at most 11 characters with their
  // commas, ")" and "%".
  std::int32_t length = 0;
  if (ConditionCode failure = append_name(name_, prefix, entry, as_given_, 3 + 12 * shape.rank, &length))
    return failure;
  std::int32_t subscripts[kMaxRank];
  for (int d = 0; d < shape.rank; ++d) subscripts[d] = shape.dims[d].lower;
  do {
    char* text = name_.data();
    std::int32_t at = length;
    std::intptr_t element = 0;
    if (shape.rank > 0) {
      text[at++] = '(';
      for (int d = 0; d < shape.rank; ++d) {
        if (d > 0) text[at++] = ',';
        at = static_cast<std::int32_t>(std::to_chars(text + at, text + at + 11, subscripts[d]).ptr - text);
        element += static_cast<std::intptr_t>(subscripts[d] - shape.dims[d].lower) * shape.dims[d].stride;
      }
      text[at++] = ')';
    }
    text[at++] = '%';
    ItemCursor components = entry.components;
    if (ConditionCode failure = write_entries(components, offset + element, at)) return failure;
  } while (advance_subscripts(0, subscripts, shape));
  return kSuccess;
}

ConditionCode NamelistWriter::write_variable(const NamelistEntry& entry, std::intptr_t offset, std::int32_t prefix) {
  if (wrote_variable_) {
    if (ConditionCode failure = separate()) return failure;
    if (ConditionCode failure = new_record(indent_)) return failure;
  }
  wrote_variable_ = true;
  std::int32_t length = 0;
  if (ConditionCode failure = append_name(name_, prefix, entry, as_given_, 0, &length)) return failure;
  if (ConditionCode failure = write_name(name_.data(), length)) return failure;
  if (names_only_) return kSuccess;
  ItemInfo item = entry.item;
  ArrayInfo array = entry.array;
  item.address += offset;
  array.base += offset;
  return write_values(item, array);
}

// Steps through the elements of an array of class 7.
struct ElementWalk {
  const ArrayInfo& array;
  std::int32_t subscripts[kMaxRank];
  char* address;

  explicit ElementWalk(const ArrayInfo& a) : array(a), address(a.base) {
    for (int d = 0; d < a.rank; ++d) subscripts[d] = a.dims[d].lower;
  }
  void next() {
    advance_subscripts(0, subscripts, array);
    address = element_address(subscripts, array);
  }
};

// How many elements from the walk's position on hold the same bits.
std::int64_t run_length(const ElementWalk& at, std::int64_t left, std::int32_t length) {
  ElementWalk ahead = at;
  std::int64_t run = 1;
  while (run < left) {
    ahead.next();
    if (std::memcmp(ahead.address, at.address, static_cast<std::size_t>(length)) != 0) break;
    ++run;
  }
  return run;
}

// " r*" before a repeated value; the length written into `text`.
std::int32_t repeat_prefix(std::int64_t run, char* text) {
  if (run <= 1) return 0;
  text[0] = ' ';
  char* end = std::to_chars(text + 1, text + 24, run).ptr;
  *end++ = '*';
  return static_cast<std::int32_t>(end - text);
}

ConditionCode NamelistWriter::write_values(const ItemInfo& item, ArrayInfo array) {
  std::int64_t count = element_count(array);
  if (count == 0 || item.length < 0) return kSuccess;
  std::int32_t type = item.type;
  std::int32_t length = array.element_length;
  bool character = type == item_type::kCharacter;
  const ListField& field = list_field_of(type, alternative_fields(lub_));
  if (field.code == 0) return cond::kInvalidArgument;
  bool compress = array.rank > 0;
  if (compress && (type == item_type::kReal16 || type == item_type::kComplex16)) return cond::kInvalidArgument;
  bool complex = item_type::is_complex(type);

  // The edit of real values of the type's own size, made once.
  RealEdit real;
  const RealEdit* prepared = nullptr;
  FieldEdit edit = list_field_edit(field, type, field.w);
  if (!character && !complex && edit.family == Family::kReal &&
      prepare_real_edit(lub_, *lub_.formatted_context, edit, length, &real) == kSuccess)
    prepared = &real;

  ElementWalk walk(array);
  for (std::int64_t left = count; left > 0;) {
    std::int64_t run = compress ? run_length(walk, left, length) : 1;
    Element value{walk.address, length, type, ComplexPart::kNone};
    ConditionCode written = character ? write_characters(value, run)
                            : complex ? write_complex(value, field, run)
                                      : write_number(value, field, run, prepared);
    if (written) return written;
    left -= run;
    if (left == 0) break;
    for (std::int64_t k = 0; k < run; ++k) walk.next();
    if (ConditionCode failure = separate()) return failure;
  }
  return kSuccess;
}

// Integers, logicals and reals: the table's field, or after a repeat count
// the value in minimal width.
ConditionCode NamelistWriter::write_number(const Element& value, const ListField& field, std::int64_t run,
                                           const RealEdit* real) {
  FormattedContext& context = *lub_.formatted_context;
  FieldEdit edit = list_field_edit(field, value.type, field.w);
  if (run <= 1) {
    std::int32_t w = field.w;
    if (w > room() && !record_empty()) {
      if (ConditionCode failure = new_record(indent_)) return failure;
    }
    if (w > room()) return record_overflow(lub_);
    if (ConditionCode failure = make_record_room(lub_, w)) return failure;
    std::int32_t written = 0;
    ConditionCode converted = real != nullptr ? write_real(*real, value, lub_.current, &written)
                                              : output_field(lub_, context, edit, value, lub_.current, &written);
    if (ConditionCode failure = defer_conversion_error(lub_, converted)) return failure;
    advance_record(lub_, w);
    return kSuccess;
  }
  char text[kValueScratch];
  std::int32_t at = repeat_prefix(run, text);
  std::int32_t written = 0;
  ConditionCode converted;
  if (edit.family == Family::kReal) {
    converted = minimal_real_text(lub_, value, field, text + at, &written);
  } else {
    // The table's field without its leading blanks.
    converted = defer_conversion_error(lub_, output_field(lub_, context, edit, value, text + at, &written));
    std::int32_t blanks = 0;
    while (blanks < written - 1 && text[at + blanks] == ' ') ++blanks;
    std::memmove(text + at, text + at + blanks, static_cast<std::size_t>(written - blanks));
    written -= blanks;
  }
  if (converted) return converted;
  return place(text, at + written);
}

// "(re,im)", each part in minimal width, after a blank unless a repeat
// count stands before it.
ConditionCode NamelistWriter::write_complex(const Element& value, const ListField& field, std::int64_t run) {
  char text[kValueScratch];
  std::int32_t at = repeat_prefix(run, text);
  if (run <= 1) text[at++] = ' ';
  text[at++] = '(';
  std::int32_t half = value.length / 2;
  std::int32_t written = 0;
  Element part{value.address, half, value.type, ComplexPart::kReal};
  if (ConditionCode failure = minimal_real_text(lub_, part, field, text + at, &written)) return failure;
  at += written;
  text[at++] = ',';
  part = Element{value.address + half, half, value.type, ComplexPart::kImaginary};
  if (ConditionCode failure = minimal_real_text(lub_, part, field, text + at, &written)) return failure;
  at += written;
  text[at++] = ')';
  return place(text, at);
}

// A character value between delimiters with every delimiter doubled (under
// standard semantics the unit's DELIM= character, otherwise and for a unit
// without one the apostrophe, so that the value reads back), continued over
// records as it needs.
ConditionCode NamelistWriter::write_characters(const Element& value, std::int64_t run) {
  char text[32];
  std::int32_t at = repeat_prefix(run, text);
  if (run <= 1) text[at++] = ' ';
  if (ConditionCode failure = place(text, at)) return failure;
  char delimiter = standard_ && lub_.delimiter != 0 ? lub_.delimiter : '\'';
  if (ConditionCode failure = put_char(delimiter)) return failure;
  for (std::int32_t k = 0; k < value.length; ++k) {
    char c = value.address[k];
    if (ConditionCode failure = put_char(c)) return failure;
    if (c != delimiter) continue;
    if (ConditionCode failure = put_char(c)) return failure;
  }
  return put_char(delimiter);
}

}  // namespace

ConditionCode namelist_write_start(LUB& lub) {
  if (ConditionCode failure = prepare_list_context(lub, ctx::kListOutput, 1)) return failure;
  return begin_records(lub, false) != kSuccess ? cond::kErrorDuringWrite : kSuccess;
}

ConditionCode namelist_write_group(LUB& lub, ItemCursor& cursor) { return NamelistWriter(lub).write_group(cursor); }

ConditionCode namelist_write_finish(LUB& lub) { return end_output_records(lub); }

}  // namespace zandor
