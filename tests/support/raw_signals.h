// Tests of the library's own handling of processor faults.  Under
// AddressSanitizer and ThreadSanitizer the sanitizer's runtime installed
// its fault handlers first, and the library passes faults on to them.
#pragma once

namespace zandor::testing {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerTakesFaults = true;
#else
constexpr bool kSanitizerTakesFaults = false;
#endif

}  // namespace zandor::testing

#define SKIP_WHEN_SANITIZER_TAKES_FAULTS()             \
  if (::zandor::testing::kSanitizerTakesFaults) \
  GTEST_SKIP() << "the sanitizer runtime takes the raw signals"
