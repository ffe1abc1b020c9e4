// Compiled run-time formats kept per thread: a statement whose format text
// is the same as one compiled before (compared byte for byte) takes that
// compiled form instead of compiling the text again.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct CompiledFormat;
struct CachedFormat;
struct DecodedFormat;

// The format of the text block that compiled code passes (as for
// compile_format).  On success either *cached is the cache entry that
// lends *format to the statement (give it back with return_format), or
// *cached is null and *owned is a format compiled for this statement alone,
// freed with release_format.
ConditionCode cached_format(const std::uintptr_t* text_block, const CompiledFormat** format, CachedFormat** cached,
                            CompiledFormat** owned);
void return_format(CachedFormat* cached);

// The entry's format decoded in advance, or null (no entry, or a format that
// is read from its bytes).
const DecodedFormat* cached_decoded_format(const CachedFormat* cached);

}  // namespace zandor
