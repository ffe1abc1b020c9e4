// The interface that Flang's compiled code calls, from Flang's own installed
// headers: every entry this front defines is checked against its declaration
// there.  The descriptor layout is the standard C descriptor.
#pragma once

#ifndef FLANG_LITTLE_ENDIAN
#define FLANG_LITTLE_ENDIAN 1
#endif
#include "flang/ISO_Fortran_binding.h"
#include "flang/Runtime/io-api.h"
#include "flang/Runtime/stop.h"

namespace zandor::flang_front {

using Fortran::runtime::Descriptor;
using Fortran::runtime::io::Cookie;
using Fortran::runtime::io::Iostat;

// Bytes of a descriptor before its dimensions.
constexpr std::size_t kDescriptorHeaderBytes = 24;

// A Flang descriptor read through the standard layout it shares.
inline const CFI_cdesc_t& layout(const Descriptor& descriptor) {
  return *reinterpret_cast<const CFI_cdesc_t*>(&descriptor);
}

}  // namespace zandor::flang_front
