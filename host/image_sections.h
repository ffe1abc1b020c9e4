// The image (executable or shared object) that holds an address, and the
// sections a traceback reads from it.
//
// On this host the images are found with dl_iterate_phdr; the section
// headers are read from the image's file (the ELF signature stands where a
// Win32 image has "MZ") and kept in a fixed table, one entry per image, so
// that a lookup inside a fault handler allocates nothing: it uses only open,
// pread, mmap and close.  An allocated ".trace" section is read where it is
// loaded; one that is not loaded is mapped from the file.  The load base is
// the address of the image's first byte (its ELF header), so that ".trace"
// start addresses are offsets from it on both targets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zandor::host {

struct ImageSections {
  const char* path;      // the image's file name with its directory
  std::uintptr_t base;   // load base
  const std::uint8_t* trace;  // the ".trace" section, null when there is none
  std::size_t trace_size;
  const std::uint8_t* text;  // the ".text" section, null when there is none
  std::size_t text_size;
};

// False when no image holds `address`.
bool find_image(std::uintptr_t address, ImageSections* image);

}  // namespace zandor::host
