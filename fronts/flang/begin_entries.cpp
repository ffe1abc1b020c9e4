// The Begin... entries: one statement object per cookie.
#include <climits>

#include "fronts/flang/descriptor_walk.h"
#include "fronts/flang/new_unit.h"
#include "fronts/flang/statement.h"
#include "fronts/flang/unsupported.h"

namespace zandor::flang_front {

namespace {

// Common start of the external data transfers. The form and direction are recorded before the
// cookie goes out, since the cookie is all the caller gets for finding the statement again.
Cookie begin_transfer(Form form, bool input, std::int32_t unit, const char* file, int line) {
  Statement* s = acquire_statement(Kind::kTransfer, unit, file, line);
  s->set_transfer(form, input);
  return cookie_of(s);
}

// Serves the statements that need no more than a kind and a unit at the start; anything further
// has to reach the statement through its cookie.
Cookie begin(Kind kind, std::int32_t unit, const char* file, int line) {
  return cookie_of(acquire_statement(kind, unit, file, line));
}

// The format: text with its length, or a CHARACTER array whose elements
// are joined.
void attach_format(Statement& s, const char* format, std::size_t length, const Descriptor* descriptor) {
  // The descriptor counts only when no text was passed or when it describes an array. A scalar
  // descriptor beside a non-null text is ignored, and the text and length stand as given.
  if (descriptor != nullptr && (format == nullptr || layout(*descriptor).rank > 0)) {
    const CFI_cdesc_t& d = layout(*descriptor);
    // Other character kinds are refused because elem_len, a size in bytes, is used below as the
    // number of characters.
    if (d.type != CFI_type_char) report_unsupported(s, "a format that is not default CHARACTER");
    // The joined text belongs to the statement, not to this function, so the pointer given to
    // set_format outlives this call. It is cleared first so that nothing held earlier ends up in
    // front of the new format.
    OwnedText& joined = s.joined_format();
    joined.clear();
    // Elements go in at full width, trailing blanks included: "(I4, " and "F8.2)" of length 5
    // become the ten characters "(I4, F8.2)".
    for_each_element(d, [&](char* element) { joined.append(element, d.elem_len); });
    format = joined.data();
    length = joined.size();
  }
  // Checked after the joining, so the limit covers a long array of short elements as well as a
  // single text.
  if (length > INT32_MAX) report_unsupported(s, "a format longer than 2147483647 characters");
  s.set_format(format, length);
}

// Hands back the cookie it was given, so an entry can nest the begin call inside this one; the
// statement then exists before its format is attached.
Cookie formatted(Cookie cookie, const char* format, std::size_t length, const Descriptor* descriptor) {
  attach_format(statement_of(cookie), format, length, descriptor);
  return cookie;
}

// A scalar internal file is a single record as long as the variable. No external unit is involved,
// so 0 is passed for it.
Cookie begin_internal(Form form, bool input, char* internal, std::size_t length, const char* file, int line) {
  Statement* s = acquire_statement(Kind::kTransfer, 0, file, line);
  s->set_transfer(form, input);
  // The length has to be tested while it is still a size_t, because the cast in the next statement
  // would cut off its upper bits.
  if (length > INT32_MAX) report_unsupported(*s, "an internal file longer than 2147483647 characters");
  s->set_internal(internal, static_cast<std::int32_t>(length), 1);
  return cookie_of(s);
}

// A CHARACTER array as internal file: one record per element.
Cookie begin_internal_array(Form form, bool input, const Descriptor& array, const char* file, int line) {
  Statement* s = acquire_statement(Kind::kTransfer, 0, file, line);
  s->set_transfer(form, input);
  const CFI_cdesc_t& d = layout(array);
  if (d.type != CFI_type_char) report_unsupported(*s, "an internal file that is not default CHARACTER");
  // Each element is a record: an array of 3 elements of length 80 gives 3 records of 80
  // characters, 240 in all.
  std::int64_t records = element_count(d);
  // Both the record length and the total must fit in 32 bits. 30000 elements of 80000 characters
  // each pass on their own but make 2400000000 together, which is refused.
  if (d.elem_len > INT32_MAX || records * static_cast<std::int64_t>(d.elem_len) > INT32_MAX)
    report_unsupported(*s, "an internal file longer than 2147483647 characters");
  // Contiguous elements can be described by an address, a record length and a count. A section
  // with gaps cannot, so its whole descriptor goes to set_internal_copy instead.
  if (is_contiguous(d))
    s->set_internal(static_cast<char*>(d.base_addr), static_cast<std::int32_t>(d.elem_len),
                    static_cast<std::int32_t>(records));
  else
    s->set_internal_copy(array);
  return cookie_of(s);
}

}  // namespace

}  // namespace zandor::flang_front

namespace Fortran::runtime::io {

using namespace zandor::flang_front;

// The unnamed void** and size_t parameters, here and in the other internal entries, are accepted
// to match the interface but not used; the statement comes from acquire_statement.
Cookie IODEF(BeginInternalArrayListOutput)(const Descriptor& array, void**, std::size_t, const char* file, int line) {
  return begin_internal_array(Form::kList, false, array, file, line);
}
Cookie IODEF(BeginInternalArrayListInput)(const Descriptor& array, void**, std::size_t, const char* file, int line) {
  return begin_internal_array(Form::kList, true, array, file, line);
}
// The format's own descriptor is separate from the one for the internal file, and either may be an
// array.
Cookie IODEF(BeginInternalArrayFormattedOutput)(const Descriptor& array, const char* format, std::size_t length,
                                                const Descriptor* format_descriptor, void**, std::size_t,
                                                const char* file, int line) {
  return formatted(begin_internal_array(Form::kFormatted, false, array, file, line), format, length, format_descriptor);
}
Cookie IODEF(BeginInternalArrayFormattedInput)(const Descriptor& array, const char* format, std::size_t length,
                                               const Descriptor* format_descriptor, void**, std::size_t,
                                               const char* file, int line) {
  return formatted(begin_internal_array(Form::kFormatted, true, array, file, line), format, length, format_descriptor);
}

Cookie IODEF(BeginInternalListOutput)(char* internal, std::size_t length, void**, std::size_t, const char* file,
                                      int line) {
  return begin_internal(Form::kList, false, internal, length, file, line);
}
// The const_cast only lets input share begin_internal with output; the true flag records that this
// text is to be read.
Cookie IODEF(BeginInternalListInput)(const char* internal, std::size_t length, void**, std::size_t, const char* file,
                                     int line) {
  return begin_internal(Form::kList, true, const_cast<char*>(internal), length, file, line);
}
Cookie IODEF(BeginInternalFormattedOutput)(char* internal, std::size_t length, const char* format,
                                           std::size_t format_length, const Descriptor* format_descriptor, void**,
                                           std::size_t, const char* file, int line) {
  return formatted(begin_internal(Form::kFormatted, false, internal, length, file, line), format, format_length,
                   format_descriptor);
}
Cookie IODEF(BeginInternalFormattedInput)(const char* internal, std::size_t length, const char* format,
                                          std::size_t format_length, const Descriptor* format_descriptor, void**,
                                          std::size_t, const char* file, int line) {
  return formatted(begin_internal(Form::kFormatted, true, const_cast<char*>(internal), length, file, line), format,
                   format_length, format_descriptor);
}

Cookie IODEF(BeginExternalListOutput)(ExternalUnit unit, const char* file, int line) {
  return begin_transfer(Form::kList, false, unit, file, line);
}
Cookie IODEF(BeginExternalListInput)(ExternalUnit unit, const char* file, int line) {
  return begin_transfer(Form::kList, true, unit, file, line);
}
Cookie IODEF(BeginExternalFormattedOutput)(const char* format, std::size_t length, const Descriptor* format_descriptor,
                                           ExternalUnit unit, const char* file, int line) {
  return formatted(begin_transfer(Form::kFormatted, false, unit, file, line), format, length, format_descriptor);
}
Cookie IODEF(BeginExternalFormattedInput)(const char* format, std::size_t length, const Descriptor* format_descriptor,
                                          ExternalUnit unit, const char* file, int line) {
  return formatted(begin_transfer(Form::kFormatted, true, unit, file, line), format, length, format_descriptor);
}
// Unformatted transfers have no format to attach, so they skip formatted() and return the cookie
// directly.
Cookie IODEF(BeginUnformattedOutput)(ExternalUnit unit, const char* file, int line) {
  return begin_transfer(Form::kUnformatted, false, unit, file, line);
}
Cookie IODEF(BeginUnformattedInput)(ExternalUnit unit, const char* file, int line) {
  return begin_transfer(Form::kUnformatted, true, unit, file, line);
}

// The asynchronous id is ignored: waiting for one transfer begins the same kind of statement as
// BeginWaitAll, for the unit as a whole.
Cookie IODEF(BeginWait)(ExternalUnit unit, AsynchronousId, const char* file, int line) {
  return begin(Kind::kWait, unit, file, line);
}
Cookie IODEF(BeginWaitAll)(ExternalUnit unit, const char* file, int line) {
  return begin(Kind::kWait, unit, file, line);
}
Cookie IODEF(BeginClose)(ExternalUnit unit, const char* file, int line) {
  return begin(Kind::kClose, unit, file, line);
}
Cookie IODEF(BeginFlush)(ExternalUnit unit, const char* file, int line) {
  return begin(Kind::kFlush, unit, file, line);
}
Cookie IODEF(BeginBackspace)(ExternalUnit unit, const char* file, int line) {
  return begin(Kind::kBackspace, unit, file, line);
}
Cookie IODEF(BeginEndfile)(ExternalUnit unit, const char* file, int line) {
  return begin(Kind::kEndfile, unit, file, line);
}
Cookie IODEF(BeginRewind)(ExternalUnit unit, const char* file, int line) {
  return begin(Kind::kRewind, unit, file, line);
}

Cookie IODEF(BeginOpenUnit)(ExternalUnit unit, const char* file, int line) {
  return begin(Kind::kOpen, unit, file, line);
}
// The number is taken before the statement is acquired, since acquiring needs a unit.
Cookie IODEF(BeginOpenNewUnit)(const char* file, int line) {
  std::int32_t unit = take_unit_number();
  // Zero means no number was left. There is no statement yet to report through, so the source file
  // and line are passed instead.
  if (unit == 0) report_unsupported("OPEN (NEWUNIT=) with every NEWUNIT= number in use", file, line);
  Statement* s = acquire_statement(Kind::kOpen, unit, file, line);
  // The number is already the statement's unit; this also marks it as one chosen here, which
  // BeginOpenUnit does not do.
  s->set_new_unit(unit);
  return cookie_of(s);
}

Cookie IODEF(BeginInquireUnit)(ExternalUnit unit, const char* file, int line) {
  return begin(Kind::kInquire, unit, file, line);
}
// The file name identifies the target, so 0 fills the unit argument and the name is set before the
// cookie is returned.
Cookie IODEF(BeginInquireFile)(const char* name, std::size_t length, const char* file, int line) {
  Statement* s = acquire_statement(Kind::kInquire, 0, file, line);
  s->set_inquire_file(name, length);
  return cookie_of(s);
}
// The IOLENGTH form concerns neither a unit nor a file, so the unit is just 0.
Cookie IODEF(BeginInquireIoLength)(const char* file, int line) { return begin(Kind::kIoLength, 0, file, line); }

}  // namespace Fortran::runtime::io
