// The text a report shows for a system error number.
#pragma once

#include <cstdint>
#include <string>

namespace zandor::testing {

// `posix_text` (the strerror text the POSIX host reports) or, on a Windows
// host, the system's own text of the error (FormatMessageA, without its
// line end).
std::string system_text(std::uint32_t error, const char* posix_text);

}  // namespace zandor::testing
