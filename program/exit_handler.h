// The exit handler: every way the program ends passes through it.
#pragma once

#include <atomic>
#include <cstdint>

namespace zandor {

// Reports the floating-point trap counts, closes every connected unit (once
// for each time file connection opened units), frees the process-wide
// state; returns the exit-status word.
std::uint32_t run_exit_handler();

// The five floating-point trap counters: underflow, overflow, divide by
// zero, invalid, inexact.
constexpr int kTrapKinds = 5;
std::atomic<std::uint32_t>* fp_trap_counts();

}  // namespace zandor
