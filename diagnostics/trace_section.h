// The ".trace" section: the correlation table that the compiler writes into
// each image it links, mapping code addresses to routine, source file and
// line.  The reader is a pure function over the section's bytes; it trusts
// nothing in them: every length is checked against its record and the
// section, and any overrun is a failure to correlate.
//
// Layout (all numbers little-endian): a sequence of records, each starting
// with a type byte: 0 a one-byte filler; 10 eight bytes skipped; 1 and 11 a
// routine block (offset 1: 24-bit count of source-file names; offsets 4 and
// 8: the start address and the code length, in that order for type 1 and the
// other way round for type 11; offset 12: the record's whole length; offset
// 16: the file names, each a 16-bit length and its characters; then the line
// program up to the record's end).  Any other type ends the table.  Start
// addresses are offsets from the image's load base.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zandor {

// Routine and source names are cut to this many characters.
constexpr std::size_t kTraceNameLimit = 259;

struct TraceLocation {
  char routine[kTraceNameLimit + 1];  // "" when the line program never named it
  char source[kTraceNameLimit + 1];   // "" when no source file was selected
  std::int32_t line;
};

// Finds the routine block containing `offset` (the program counter's offset
// from the image's load base) and runs its line program.  True with the
// location filled when the program stops at the counter; false for a counter
// outside every block, a section of 15 bytes or fewer, or a malformed block.
bool find_trace_location(const std::uint8_t* section, std::size_t size, std::uint32_t offset,
                         TraceLocation* location);

// An incrementally linked image: its code section begins, after any 0xCC
// filler, with a jump (0xE9) into the jump table, and its table cannot be
// trusted.
bool incrementally_linked(const std::uint8_t* text, std::size_t size);

}  // namespace zandor
