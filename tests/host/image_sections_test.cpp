// The sections of an image found by address: a ".trace" that the loader
// does not map is read from the image's file.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "diagnostics/trace_section.h"
#include "host/image_sections.h"
#include "tests/diagnostics/trace_table.h"
#include "tests/support/child_process.h"
#include "tests/support/unit_fixture.h"

// Checks that a trace section which objcopy adds to a library can be found from an address and
// used to name the routine, source and line there. The test builds a table for the offset of cos
// in the loaded math library and has objcopy write a copy of the library that carries it. A child
// process then loads the copy, looks up its own cos and prints the outcome, which the parent
// compares with the expected line.
extern char** environ;

namespace zandor {
namespace {

using testing::TraceTable;

// True only if the program started, exited normally and returned 0; death by a signal counts as
// failure. posix_spawnp searches PATH, so a bare name will do, and argv must end with a null
// pointer.
bool run(const char* const* argv) {
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ImageSections, TraceSectionNotLoadedIsReadFromTheFile) {
  // A copy of the math library with a ".trace" section added by objcopy,
  // which leaves it out of the loaded segments.
  void* cosine = dlsym(RTLD_DEFAULT, "cos");
  Dl_info info;
  ASSERT_NE(dladdr(cosine, &info), 0);
  // The distance from the load base does not depend on where a library is mapped, so a table made
  // from this process's library also fits the copy in the child.
  auto offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(cosine) -
                                           reinterpret_cast<std::uintptr_t>(info.dli_fbase));
  TraceTable program, table;
  program.select_file(0).set_address(offset, "COS").op(6).u32(300).op(9).u32(0xFFFF);
  table.routine_block(1, offset, 0x100, {"/src/math/cos.f"}, program);
  std::string section = testing::temp_path("trace.bin"), copy = testing::temp_path("libm-traced.so");
  FILE* file = std::fopen(section.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(table.bytes().data(), 1, table.bytes().size(), file);
  std::fclose(file);
  std::string add = ".trace=" + section;
  const char* objcopy[] = {"objcopy", "--add-section", add.c_str(), info.dli_fname, copy.c_str(), nullptr};
  ASSERT_TRUE(run(objcopy));

  auto child = testing::run_in_child([&] {
    void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* symbol = library == nullptr ? nullptr : dlsym(library, "cos");
    host::ImageSections image;
    // Nothing is printed on this path, so the parent's comparison of the output fails.
    if (symbol == nullptr || !host::find_image(reinterpret_cast<std::uintptr_t>(symbol), &image)) std::_Exit(10);
    TraceLocation location;
    bool found = image.trace != nullptr &&
                 find_trace_location(image.trace, image.trace_size,
                                     static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(symbol) - image.base),
                                     &location);
    // The output starts with the image path and section size, so a match also proves that the copy
    // was found and not the math library already loaded.
    std::printf("%s|%zu|%d|%s|%s|%d", image.path, image.trace_size, found, location.routine, location.source,
                location.line);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal << child.standard_error;
  EXPECT_EQ(child.standard_output, copy + "|" + std::to_string(table.bytes().size()) + "|1|COS|/src/math/cos.f|300");
  std::remove(section.c_str());
  std::remove(copy.c_str());
}

}  // namespace
}  // namespace zandor
