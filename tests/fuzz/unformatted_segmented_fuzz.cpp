// Unformatted READ over corrupted SEGMENTED framing (unformatted_reader.h).
#include "tests/fuzz/unformatted_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zandor::fuzz::read_unformatted(zandor::fuzz::Reader::kSegmented, data, size);
  return 0;
}
