// Images by dl_iterate_phdr, their ".trace" and ".text" sections from the
// ELF section headers of their files, kept per image in a fixed table.
#include "host/image_sections.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace zandor::host {

namespace {

#if defined(__x86_64__)
constexpr unsigned char kElfClass = ELFCLASS64;
#else
constexpr unsigned char kElfClass = ELFCLASS32;
#endif

struct Image {
  std::uintptr_t bias;  // what the image's addresses are moved by
  std::uintptr_t base;
  const char* name;
  const ElfW(Phdr)* headers;
  int header_count;
  bool header_loaded;  // the ELF header is mapped at `base`
};

struct CachedImage {
  ImageSections sections;
  void* mapping;  // a ".trace" mapped from the file
  std::size_t mapping_size;
};

constexpr int kCachedImages = 32;
CachedImage cache[kCachedImages];
int cached_count = 0;
unsigned long long cached_unloads = 0;  // dlpi_subs when the table was filled
std::atomic<bool> cache_busy{false};

char program_path[1024];
std::atomic<bool> program_path_read{false};

struct Search {
  std::uintptr_t address;
  Image image;
  unsigned long long unloads;
  bool found;
};

int find_holder(dl_phdr_info* info, std::size_t, void* argument) {
  Search& search = *static_cast<Search*>(argument);
  search.unloads = info->dlpi_subs;
  bool holds = false;
  std::uintptr_t base = 0;
  bool have_base = false;
  bool header_loaded = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
    if (search.address >= start && search.address - start < header.p_memsz) holds = true;
    if (!have_base) {
      base = start - header.p_offset;
      header_loaded = header.p_offset == 0 && header.p_filesz >= sizeof(ElfW(Ehdr));
      have_base = true;
    }
  }
  if (!holds) return 0;
  search.image = {info->dlpi_addr, base, info->dlpi_name, info->dlpi_phdr, info->dlpi_phnum, header_loaded};
  search.found = true;
  return 1;
}

// The main program's image has no name in the loader's list.
const char* image_path(const Image& image) {
  if (image.name != nullptr && image.name[0] != '\0') return image.name;
  if (!program_path_read.load(std::memory_order_acquire)) {
    ssize_t length = readlink("/proc/self/exe", program_path, sizeof program_path - 1);
    program_path[length > 0 ? length : 0] = '\0';
    program_path_read.store(true, std::memory_order_release);
  }
  return program_path;
}

bool read_exact(int file, void* buffer, std::size_t size, std::uint64_t offset) {
  ssize_t got = pread(file, buffer, size, static_cast<off_t>(offset));
  return got >= 0 && static_cast<std::size_t>(got) == size;
}

// A loaded section lies wholly inside one of the image's loaded segments.
bool loaded(const Image& image, const ElfW(Shdr)& section) {
  for (int i = 0; i < image.header_count; ++i) {
    const ElfW(Phdr)& header = image.headers[i];
    if (header.p_type == PT_LOAD && section.sh_addr >= header.p_vaddr &&
        section.sh_size <= header.p_memsz && section.sh_addr - header.p_vaddr <= header.p_memsz - section.sh_size)
      return true;
  }
  return false;
}

// Reads the section headers of the image's file.  `may_map` allows mapping
// a ".trace" that is not loaded.
void read_sections(const Image& image, bool may_map, CachedImage* entry) {
  std::memset(entry, 0, sizeof *entry);
  entry->sections.path = image_path(image);
  entry->sections.base = image.base;
  // The image in memory must start with the ELF signature.
  const auto* start = reinterpret_cast<const unsigned char*>(image.base);
  if (!image.header_loaded || std::memcmp(start, ELFMAG, SELFMAG) != 0) return;
  int file = open(entry->sections.path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return;
  struct stat status;
  ElfW(Ehdr) header;
  ElfW(Shdr) names;
  if (fstat(file, &status) != 0 || !read_exact(file, &header, sizeof header, 0) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kElfClass ||
      header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shstrndx >= header.e_shnum ||
      !read_exact(file, &names, sizeof names, header.e_shoff + std::uint64_t{header.e_shstrndx} * sizeof names)) {
    close(file);
    return;
  }
  auto file_size = static_cast<std::uint64_t>(status.st_size);
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    ElfW(Shdr) section;
    char name[8] = {};
    if (!read_exact(file, &section, sizeof section, header.e_shoff + std::uint64_t{i} * sizeof section)) break;
    if (section.sh_name >= names.sh_size) continue;
    std::size_t name_room = std::min<std::uint64_t>(sizeof name - 1, names.sh_size - section.sh_name);
    if (!read_exact(file, name, name_room, names.sh_offset + section.sh_name)) continue;
    bool trace = std::strcmp(name, ".trace") == 0;
    bool text = std::strcmp(name, ".text") == 0;
    if (!trace && !text) continue;
    const std::uint8_t* bytes = nullptr;
    if ((section.sh_flags & SHF_ALLOC) != 0 && section.sh_type != SHT_NOBITS && loaded(image, section)) {
      bytes = reinterpret_cast<const std::uint8_t*>(image.bias + section.sh_addr);
    } else if (trace && may_map && section.sh_type != SHT_NOBITS && section.sh_size != 0 &&
               section.sh_offset <= file_size && section.sh_size <= file_size - section.sh_offset) {
      // Mapped from the file, from the page that holds its start.
      std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
      std::uint64_t lead = section.sh_offset % page;
      void* mapping = mmap(nullptr, section.sh_size + lead, PROT_READ, MAP_PRIVATE, file,
                           static_cast<off_t>(section.sh_offset - lead));
      if (mapping != MAP_FAILED) {
        entry->mapping = mapping;
        entry->mapping_size = section.sh_size + lead;
        bytes = static_cast<const std::uint8_t*>(mapping) + lead;
      }
    }
    if (bytes == nullptr) continue;
    if (trace) {
      entry->sections.trace = bytes;
      entry->sections.trace_size = section.sh_size;
    } else {
      entry->sections.text = bytes;
      entry->sections.text_size = section.sh_size;
    }
  }
  close(file);
}

void forget_images() {
  for (int i = 0; i < cached_count; ++i)
    if (cache[i].mapping != nullptr) munmap(cache[i].mapping, cache[i].mapping_size);
  cached_count = 0;
}

}  // namespace

bool find_image(std::uintptr_t address, ImageSections* image) {
  Search search{};
  search.address = address;
  dl_iterate_phdr(find_holder, &search);
  if (!search.found) return false;
  // Another thread (or a fault handler that interrupted this one) fills the
  // table: this image is read without it, and not mapped.
  bool expected = false;
  if (!cache_busy.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
    CachedImage entry;
    read_sections(search.image, false, &entry);
    *image = entry.sections;
    return true;
  }
  if (search.unloads != cached_unloads) {
    forget_images();
    cached_unloads = search.unloads;
  }
  CachedImage* entry = nullptr;
  for (int i = 0; i < cached_count && entry == nullptr; ++i)
    if (cache[i].sections.base == search.image.base) entry = &cache[i];
  CachedImage uncached;
  if (entry == nullptr) {
    entry = cached_count < kCachedImages ? &cache[cached_count++] : &uncached;
    read_sections(search.image, entry != &uncached, entry);
  }
  *image = entry->sections;
  cache_busy.store(false, std::memory_order_release);
  return true;
}

}  // namespace zandor::host
