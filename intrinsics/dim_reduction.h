// The walker behind every reduction along a dimension: checks DIM (and the
// mask's shape), makes the result temporary filled with the operation's
// identity, then passes once over the source in memory order, first
// dimension fastest, combining each element into the result element with
// the same subscripts but along DIM.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "qelvmdd/allocation.h"
#include "qelvmdd/diagnostics.h"

namespace zandor::reduction {

constexpr int32_t kMaxRank = 7;
// Report category of argument errors of intrinsics.
constexpr int32_t kArgumentCategory = 16;
// Compatibility indices (catalog number - 540) shared by every reduction.
constexpr int32_t kNoTemporary = 718 - 540;
constexpr int32_t kShapeMismatch = 747 - 540;

// The DIM messages of one intrinsic: DIM below 1, DIM above the rank.
struct DimMessages {
  int32_t below;
  int32_t above;
};

struct NoMask {};

// Reports the internal consistency failure of a source whose rank is not the
// one compiled code passed, or is above seven: the walk would overrun.
[[noreturn]] void bad_rank(int32_t rank, int32_t descriptor_rank);

struct Axis {
  intptr_t extent;
  intptr_t source_stride;
  intptr_t mask_stride;
  intptr_t result_stride;
};

template <class Op, class MaskElement>
void walk_inner(const Axis& axis, const char* source, const char* mask, char* result) {
  using Value = typename Op::Value;
  auto selected = [&](intptr_t i) {
    if constexpr (std::is_same_v<MaskElement, NoMask>) {
      return true;
    } else {
      return *reinterpret_cast<const MaskElement*>(mask + i * axis.mask_stride) != 0;
    }
  };
  if (axis.result_stride == 0) {
    Value accumulator = *reinterpret_cast<Value*>(result);
    for (intptr_t i = 0; i < axis.extent; ++i)
      if (selected(i)) Op::combine(accumulator, *reinterpret_cast<const Value*>(source + i * axis.source_stride));
    *reinterpret_cast<Value*>(result) = accumulator;
  } else {
    for (intptr_t i = 0; i < axis.extent; ++i)
      if (selected(i))
        Op::combine(*reinterpret_cast<Value*>(result + i * axis.result_stride),
                    *reinterpret_cast<const Value*>(source + i * axis.source_stride));
  }
}

template <class Op, class MaskElement>
void reduce(qelvmdd_descriptor* result, int32_t rank, const qelvmdd_descriptor* source, int32_t dim,
            const qelvmdd_descriptor* mask) {
  using Value = typename Op::Value;
  if constexpr (!std::is_same_v<MaskElement, NoMask>) {
    if (mask == nullptr) return reduce<Op, NoMask>(result, rank, source, dim, nullptr);
    for (int32_t i = 0; i < kMaxRank && (i < rank || i < mask->rank); ++i) {
      intptr_t source_extent = i < source->rank ? source->dimensions[i].extent : 0;
      intptr_t mask_extent = i < mask->rank ? mask->dimensions[i].extent : 0;
      if (source_extent != mask_extent)
        __FF_error(kShapeMismatch, kArgumentCategory, i + 1, static_cast<int32_t>(source_extent),
                   static_cast<int32_t>(mask_extent));
    }
  }
  if (dim < 1) __FF_error(Op::kMessages.below, kArgumentCategory, dim);
  if (dim > rank) __FF_error(Op::kMessages.above, kArgumentCategory, dim, rank);
  if (rank > kMaxRank || rank != source->rank) bad_rank(rank, static_cast<int32_t>(source->rank));

  // The result's shape; its size in bytes is checked against overflow at
  // every factor, so no stride or size wraps.
  Axis axes[kMaxRank];
  std::size_t bytes = sizeof(Value);
  bool empty = false;
  result->rank = rank - 1;
  result->element_length = sizeof(Value);
  result->flags = 0;
  result->offset = 0;
  for (int32_t i = 0, r = 0; i < rank; ++i) {
    const qelvmdd_dimension& d = source->dimensions[i];
    intptr_t extent = d.extent > 0 ? d.extent : 0;
    empty = empty || extent == 0;
    axes[i] = {extent, d.byte_stride, mask != nullptr ? mask->dimensions[i].byte_stride : 0, 0};
    if (i == dim - 1) continue;
    intptr_t stride = static_cast<intptr_t>(bytes);
    if (__builtin_mul_overflow(bytes, static_cast<std::size_t>(extent), &bytes) ||
        bytes > static_cast<std::size_t>(INTPTR_MAX))
      __FF_error(kNoTemporary, kArgumentCategory);
    axes[i].result_stride = stride;
    result->dimensions[r++] = {extent, stride, 1};
    result->offset -= stride;
  }
  std::size_t elements = bytes / sizeof(Value);
  Value* values = static_cast<Value*>(std::malloc(bytes != 0 ? bytes : 1));
  if (values == nullptr) __FF_error(kNoTemporary, kArgumentCategory);
  for (std::size_t i = 0; i < elements; ++i) values[i] = Op::identity();
  result->base = values;
  if (empty) return;

  // Odometer over the outer axes; the first axis is the inner loop.
  intptr_t counters[kMaxRank] = {};
  const char* source_at = static_cast<const char*>(source->base);
  const char* mask_at = mask != nullptr ? static_cast<const char*>(mask->base) : nullptr;
  char* result_at = reinterpret_cast<char*>(values);
  for (;;) {
    walk_inner<Op, MaskElement>(axes[0], source_at, mask_at, result_at);
    int32_t i = 1;
    for (; i < rank; ++i) {
      source_at += axes[i].source_stride;
      mask_at += axes[i].mask_stride;
      result_at += axes[i].result_stride;
      if (++counters[i] < axes[i].extent) break;
      source_at -= axes[i].source_stride * axes[i].extent;
      mask_at -= axes[i].mask_stride * axes[i].extent;
      result_at -= axes[i].result_stride * axes[i].extent;
      counters[i] = 0;
    }
    if (i == rank) return;
  }
}

}  // namespace zandor::reduction
