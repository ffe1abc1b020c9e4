// Unformatted READ over corrupted block-format framing (unformatted_reader.h).
#include "tests/fuzz/unformatted_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zandor::fuzz::read_unformatted(zandor::fuzz::Reader::kBlocks, data, size);
  return 0;
}
