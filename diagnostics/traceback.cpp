/*
 * Writes a stack traceback as text into a caller's buffer. The entry points reduce their arguments
 * to a context and a start address and call trace, which wraps the buffer in BoundedText, dumps
 * the registers in verbose mode and starts the stack walk. For each frame put_frame finds the
 * image, lets correlate turn the program counter into names, and prints a row or a block. The
 * Traceback object carries the text, the mode switches and the frame count from one callback to
 * the next, and trace reads it again afterwards for the closing note.
 */
#include "diagnostics/traceback.h"

#include <cstdint>
#include <initializer_list>

#include "diagnostics/bounded_text.h"
#include "diagnostics/trace_section.h"
#include "host/image_sections.h"
#include "host/stack_walk.h"
#include "runtime/command_line.h"

namespace zandor {

namespace {

constexpr const char* kUnknown = "Unknown";
// Brief mode shows at most this many frames.
constexpr unsigned kBriefFrames = 20;
// A verbose frame needs this much room beyond its four names.
constexpr std::size_t kVerboseFrameRoom = 521;
// Address modes of a frame record; this host's addresses are all flat.
constexpr const char* kAddressModes[] = {"AddrMode1616", "AddrMode1632", "AddrModeReal", "AddrModeFlat"};
constexpr std::size_t kFlatMode = 3;
// Hexadecimal digits of an address-sized value.
constexpr int kAddressDigits = 8;
constexpr int kWideDigits = 16;

struct Correlation {
  char routine[kTraceNameLimit + 1];
  char source[kTraceNameLimit + 1];
  char line[16];
  bool incremental;
};

// Stops at 259 characters whatever the size of to, so a smaller destination needs a source known
// to be short. The 16-byte line field is given only the empty string, which becomes Unknown and
// takes 8 bytes.
void copy_or_unknown(const char* from, char* to) {
  if (from[0] == '\0') from = kUnknown;
  std::size_t i = 0;
  for (; from[i] != '\0' && i < kTraceNameLimit; ++i) to[i] = from[i];
  to[i] = '\0';
}

void correlate(const host::ImageSections* image, std::uintptr_t pc, Correlation* result) {
  TraceLocation location;
  bool found = false;
  result->incremental = false;
  if (image != nullptr && image->trace != nullptr) {
    if (incrementally_linked(image->text, image->text_size)) {
      result->incremental = true;
    } else {
      // A pc below base makes this wrap, which the next test rejects. The 32-bit limit must come
      // before the cast: an offset of 0x100000010 would otherwise be looked up as 0x10.
      std::uintptr_t offset = pc - image->base;
      found = pc >= image->base && offset <= UINT32_MAX &&
              find_trace_location(image->trace, image->trace_size, static_cast<std::uint32_t>(offset), &location);
    }
  }
  // location starts uninitialised and the lookup may not have run, so the names are emptied here;
  // the line is read only when found is true.
  if (!found) location.routine[0] = location.source[0] = '\0';
  copy_or_unknown(location.routine, result->routine);
  copy_or_unknown(location.source, result->source);
  if (found) {
    BoundedText line(result->line, sizeof result->line);
    line.put_number(location.line, 10);
  } else {
    copy_or_unknown("", result->line);
  }
}

// Returns a pointer into path, not a copy, so path must outlive it. lib/a.so gives a.so, a name
// without a slash comes back whole, and a trailing slash gives an empty name.
const char* without_directory(const char* path) {
  const char* name = path;
  for (const char* at = path; *at != '\0'; ++at)
    if (*at == '/') name = at + 1;
  return name;
}

std::size_t length_of(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Passed through the stack walker as a void pointer and updated by put_frame. index counts the
// frames printed so far, and incremental stays true once a printed frame has set it.
struct Traceback {
  BoundedText& text;
  bool verbose;
  bool full_source;
  unsigned index;
  bool incremental;
};

void put_brief(Traceback& trace, const host::StackFrame& frame, const char* image, const Correlation& where) {
  BoundedText& text = trace.text;
  // Headings appear once, before frame 0. The first four widths are the column below plus its
  // two-space gap: 19 is 17 + 2, 10 is 8 + 2 and 12 is 10 + 2.
  if (trace.index == 0) {
    text.put_field("Image", 19, 19);
    text.put_field("PC", 10, 10);
    text.put_field("Routine", 19, 19);
    text.put_field("Line", 12, 12);
    text.put_field("Source", 19, 19);
    text.put('\n');
  }
  text.put_field(without_directory(image), 17, 17);
  text.put("  ");
  text.put_hex(frame.pc, kAddressDigits);
  text.put("  ");
  text.put_field(where.routine, 17, 17);
  text.put("  ");
  text.put_field(where.line, 10, 10, false);
  text.put("  ");
  text.put(trace.full_source ? where.source : without_directory(where.source));
  text.put('\n');
}

// name and pad together take 8 characters (PC with 6 spaces, Return with 2), which lines the rows
// up. The segment is a constant 0.
void put_address_row(BoundedText& text, const char* name, const char* pad, std::uintptr_t offset) {
  text.put(name);
  text.put(".Offset:");
  text.put(pad);
  text.put_hex(offset, kAddressDigits);
  text.put("  ");
  text.put(name);
  text.put(".Segment:");
  text.put(pad);
  text.put_hex(0, 4);
  text.put("  ");
  text.put(name);
  text.put(".Mode:");
  text.put(pad);
  text.put(kAddressModes[kFlatMode]);
  text.put('\n');
}

void put_verbose(Traceback& trace, const host::StackFrame& frame, const char* image, const Correlation& where) {
  BoundedText& text = trace.text;
  text.put("\n\n--------- Frame # ");
  text.put_number(trace.index, 10);
  text.put(" ---------------------------------------\n\nImage:         ");
  text.put(image);
  text.put("\nRoutine name:  ");
  text.put(where.routine);
  text.put("\nSource file:   ");
  text.put(where.source);
  text.put("\nLine number:   ");
  text.put(where.line);
  text.put("\n\nInfo from StackFrame is:\n\n");
  put_address_row(text, "PC", "      ", frame.pc);
  put_address_row(text, "Return", "  ", frame.return_address);
  put_address_row(text, "Frame", "   ", frame.frame);
  put_address_row(text, "Stack", "   ", frame.stack);
  text.put('\n');
  for (int i = 0; i < 4; i += 2) {
    text.put("Params[");
    text.put_number(i, 10);
    text.put("]:      ");
    text.put_hex(frame.params[i], kAddressDigits);
    text.put("  Params[");
    text.put_number(i + 1, 10);
    text.put("]:   ");
    text.put_hex(frame.params[i + 1], kAddressDigits);
    text.put('\n');
  }
  text.put('\n');
}

// The callback given to walk_stack; false asks for no more frames. index and incremental change
// only after the frame has been printed, so a frame left out counts for neither.
bool put_frame(const host::StackFrame& frame, void* data) {
  Traceback& trace = *static_cast<Traceback*>(data);
  host::ImageSections image;
  bool have_image = host::find_image(frame.pc, &image);
  const char* image_name = have_image && image.path[0] != '\0' ? image.path : kUnknown;
  Correlation where;
  correlate(have_image ? &image : nullptr, frame.pc, &where);
  if (trace.verbose) {
    if (trace.index == 0) trace.text.put("\n\nTraceback symbolic or hex stack dump follows:\n\n");
    // Room is checked before the block is printed: four texts of Unknown need 28 + 521 = 549
    // characters. With less, the walk ends without this frame.
    std::size_t needed = length_of(where.routine) + length_of(where.line) + length_of(where.source) +
                         length_of(image_name) + kVerboseFrameRoom;
    if (trace.text.room() < needed) return false;
    // A frame block that the buffer cuts short is left out instead.
    std::size_t before = trace.text.used();
    put_verbose(trace, frame, image_name, where);
    if (trace.text.room() == 0) {
      trace.text.cut_to(before);
      return false;
    }
  } else {
    if (trace.index >= kBriefFrames) return false;
    put_brief(trace, frame, image_name, where);
  }
  trace.incremental = trace.incremental || where.incremental;
  ++trace.index;
  // A zero return address leaves no caller to walk to; this frame itself is already printed.
  return frame.return_address != 0;
}

// The register dump: rows of labelled hexadecimal values.
struct Field {
  const char* label;
  std::uint64_t value;
  int digits;
};
using Row = std::initializer_list<Field>;

// The nested lists live only until the calling statement ends, so rows must not be kept.
void put_section(BoundedText& text, const char* title, std::initializer_list<Row> rows) {
  text.put(title);
  text.put("\n\n");
  for (const Row& row : rows) {
    for (const Field& field : row) {
      text.put(field.label);
      text.put_hex(field.value, field.digits);
    }
    text.put('\n');
  }
  text.put('\n');
}

void put_float_registers(BoundedText& text, const host::ProcessorContext& registers) {
  text.put("Exception Context:  Floating Point RegisterArea.\n\n");
  for (int i = 0; i < 8; ++i) {
    text.put(i % 2 == 0 ? "RegisterArea[" : "  RegisterArea[");
    text.put_number(i * 10, 10);
    // i * 10 gives 0 for the first register; the extra digit makes it 00, as wide as 10 to 70.
    if (i == 0) text.put('0');
    text.put("]:  ");
    // Exponent and significand run together as 4 + 16 digits, the 80 bits of one x87 register.
    text.put_hex(registers.st[i].exponent, 4);
    text.put_hex(registers.st[i].significand, kWideDigits);
    if (i % 2 == 1) text.put('\n');
  }
}

// The wide layout prints addresses and integer registers with 16 digits, flags and selectors with
// 8; the other layout uses 8 throughout its tables. The floating-point sections appear only with
// has_float.
void put_registers(BoundedText& text, const host::ProcessorContext& r) {
  const int d = kAddressDigits;
  text.put("\nHex Dump Of Exception Record Context Information:\n\n");
  if (r.wide) {
    const int w = kWideDigits;
    put_section(text, "Exception Context:  Processor Control and Status Registers.",
                {{{"EFlags:  ", r.flags, d}},
                 {{"CS:  ", r.cs, d}, {"  RIP:  ", r.ip, w}, {"  SS:   ", r.ss, d}, {"  RSP:  ", r.sp, w},
                  {"  RBP:  ", r.bp, w}}});
    // These labels fix the order of general: index 1 is RBX and index 4 is RSI. Code that fills
    // the array must keep to it; the narrow layout reads the first six.
    const std::uint64_t* g = r.general;
    put_section(text, "Exception Context:  Processor Integer Registers.",
                {{{"RAX: ", g[0], w}, {"  RBX:  ", g[1], w}, {"  RCX:  ", g[2], w}, {"  RDX:  ", g[3], w}},
                 {{"RSI: ", g[4], w}, {"  RDI:  ", g[5], w}, {"  R8:   ", g[6], w}, {"  R9:   ", g[7], w}},
                 {{"R10: ", g[8], w}, {"  R11:  ", g[9], w}, {"  R12:  ", g[10], w}, {"  R13:  ", g[11], w}},
                 {{"R14: ", g[12], w}, {"  R15:  ", g[13], w}}});
    put_section(text, "Exception Context:  Processor Segment Registers.",
                {{{"FS:  ", r.fs, d}, {"  GS:   ", r.gs, d}}});
    if (r.has_float) {
      put_section(text, "Exception Context:  Floating Point Control and Status Registers.",
                  {{{"ControlWord:  ", r.control_word, d}, {"  ErrorOffset:    ", r.error_offset, w},
                    {"  DataOffset:    ", r.data_offset, w}},
                   {{"StatusWord:   ", r.status_word, d}, {"  MXCSR:          ", r.mxcsr, d}},
                   {{"TagWord:      ", r.tag_word, d}}});
      put_float_registers(text, r);
    }
  } else {
    put_section(text, "Exception Context:  Processor Control and Status Registers.",
                {{{"EFlags:  ", r.flags, d}},
                 {{"CS:  ", r.cs, d}, {"  EIP:  ", r.ip, d}, {"  SS:   ", r.ss, d}, {"  ESP:  ", r.sp, d},
                  {"  EBP:  ", r.bp, d}}});
    const std::uint64_t* g = r.general;
    put_section(text, "Exception Context:  Processor Integer Registers.",
                {{{"EAX: ", g[0], d}, {"  EBX:  ", g[1], d}, {"  ECX:  ", g[2], d}, {"  EDX:  ", g[3], d}},
                 {{"ESI: ", g[4], d}, {"  EDI:  ", g[5], d}}});
    put_section(text, "Exception Context:  Processor Segment Registers.",
                {{{"DS:  ", r.ds, d}, {"  ES:   ", r.es, d}, {"  FS:   ", r.fs, d}, {"  GS:   ", r.gs, d}}});
    if (r.has_float) {
      put_section(text, "Exception Context:  Floating Point Control and Status Registers.",
                  {{{"ControlWord:  ", r.control_word, d}, {"  ErrorOffset:    ", r.error_offset, d},
                    {"  DataOffset:    ", r.data_offset, d}},
                   {{"StatusWord:   ", r.status_word, d}, {"  ErrorSelector:  ", r.error_selector, d},
                    {"  DataSelector:  ", r.data_selector, d}},
                   {{"TagWord:      ", r.tag_word, d}, {"  Cr0NpxState:    ", 0, d}}});
      put_float_registers(text, r);
    }
  }
  text.put('\n');
}

std::size_t trace(const void* context, const void* start_pc, char* buffer, std::size_t used, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) return used;
  BoundedText text(buffer, capacity, used);
  Traceback traceback{text, switch_on("FOR_ENABLE_VERBOSE_STACK_TRACE"), switch_on("FOR_FULL_SRC_FILE_SPEC"), 0, false};
  host::ProcessorContext registers;
  // The context is read only in verbose mode, and registers is used only after that read succeeds,
  // since it has no initial value. The dump must precede the walk to stand above the frames.
  if (traceback.verbose && host::read_processor_context(context, &registers)) put_registers(text, registers);
  host::WalkEnd end = host::walk_stack(context, start_pc, put_frame, &traceback);
  // The walker failing ends the list with a line end.
  if (end == host::WalkEnd::kFailed) text.put('\n');
  if (end == host::WalkEnd::kFaulted) text.end_with("\nStack trace terminated abnormally.\n");
  if (traceback.incremental) text.end_with("\nIncrementally linked image--PC correlation disabled.\n");
  return text.used();
}

}  // namespace

std::size_t write_traceback_at(void* exception_pointers, const void* start_pc, char* buffer, std::size_t used,
                               std::size_t capacity) {
  // Element 1 of the pair is the processor context; element 0 is not used. A null pair gives a
  // null context.
  const void* context = exception_pointers == nullptr ? nullptr : static_cast<void* const*>(exception_pointers)[1];
  return trace(context, start_pc, buffer, used, capacity);
}

// Must stay out of line: inlined, __builtin_return_address(0) would give the return address of the
// function around it, and the walk would start one frame too far out.
__attribute__((noinline)) std::size_t write_traceback(void* exception_pointers, char* buffer, std::size_t used,
                                                      std::size_t capacity) {
  return write_traceback_at(exception_pointers, __builtin_return_address(0), buffer, used, capacity);
}

// Kept out of line for the same reason as write_traceback; here the context comes directly, not
// through a pair.
__attribute__((noinline)) std::size_t write_context_traceback(const void* context, char* buffer, std::size_t used,
                                                              std::size_t capacity) {
  return trace(context, __builtin_return_address(0), buffer, used, capacity);
}

}  // namespace zandor
