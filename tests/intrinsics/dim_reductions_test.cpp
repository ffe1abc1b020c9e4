// Reductions along a dimension against a naive reference over random shapes
// and strides, and their reports.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "qelvmdd/dim_reductions.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::run_in_child;

// A source array of rank n laid out in a larger buffer with the given
// element strides (negative ones run backwards from the buffer's end).
template <class T>
struct Array {
  std::vector<T> storage;
  // Its base points into storage. Moving an Array keeps that buffer, but the descriptor of a
  // copied Array would still refer to the storage of the source.
  qelvmdd_descriptor descriptor{};
  std::vector<intptr_t> extents;
  std::vector<intptr_t> strides;  // in elements

  T& at(const std::vector<intptr_t>& index) {
    return *reinterpret_cast<T*>(address(index));
  }
  // Subscripts start at 0, and base is the element with all subscripts 0. With a negative stride
  // that element is not the lowest in memory, and the steps lead downwards from it.
  char* address(const std::vector<intptr_t>& index) {
    char* p = static_cast<char*>(descriptor.base);
    for (size_t i = 0; i < index.size(); ++i) p += index[i] * descriptor.dimensions[i].byte_stride;
    return p;
  }
};

// Lays the dimensions out from first to last, each stepping over the whole span of those before
// it, so no two indices share an element. With mixed strides a dimension may also leave every
// second slot unused or run backwards. For extents {3, 2} with gaps 2 and 1 the stride magnitudes
// are 2 and 6 and the span is 12.
template <class T>
Array<T> make_array(const std::vector<intptr_t>& extents, std::mt19937& random, bool mixed_strides) {
  Array<T> a;
  a.extents = extents;
  intptr_t span = 1;
  std::vector<intptr_t> magnitudes;
  for (intptr_t e : extents) {
    intptr_t gap = mixed_strides ? 1 + static_cast<intptr_t>(random() % 2) : 1;
    magnitudes.push_back(span * gap);
    // An empty dimension counts as one element, which keeps the span and all later strides
    // non-zero.
    span *= (e > 0 ? e : 1) * gap;
  }
  a.storage.resize(static_cast<size_t>(span) + 1);
  intptr_t origin = 0;
  a.descriptor.rank = static_cast<intptr_t>(extents.size());
  a.descriptor.element_length = sizeof(T);
  for (size_t i = 0; i < extents.size(); ++i) {
    intptr_t stride = magnitudes[i];
    if (mixed_strides && random() % 3 == 0) {
      stride = -stride;
      // A reversed dimension begins at its far end: extent 3 with magnitude 2 moves the origin up
      // by 4, so that its last subscript lands back at offset 0.
      origin += magnitudes[i] * ((extents[i] > 0 ? extents[i] : 1) - 1);
    }
    a.strides.push_back(stride);
    a.descriptor.dimensions[i] = {extents[i], stride * static_cast<intptr_t>(sizeof(T)), 1};
  }
  a.descriptor.base = a.storage.data() + origin;
  return a;
}

// Walks every index of a shape, first subscript fastest.
bool next_index(std::vector<intptr_t>& index, const std::vector<intptr_t>& extents) {
  for (size_t i = 0; i < index.size(); ++i) {
    // Works like an odometer: a subscript that reaches its extent returns to 0 and carries into
    // the next. For extents {2, 3} the walk starts (0,0), (1,0), (0,1).
    if (++index[i] < extents[i]) return true;
    index[i] = 0;
  }
  // Every subscript has wrapped, so the index is all zeros again and ready for another walk.
  return false;
}

// Must be asked before a walk with next_index, since the do-while loops visit the first index
// before testing anything, and an empty array has no such element.
bool any_empty(const std::vector<intptr_t>& extents) {
  for (intptr_t e : extents)
    if (e == 0) return true;
  return false;
}

// The result element of a source index: the index without DIM, in the
// contiguous order of the result.
size_t result_offset(const std::vector<intptr_t>& index, const std::vector<intptr_t>& extents, int dim) {
  size_t offset = 0, scale = 1;
  for (size_t i = 0; i < index.size(); ++i) {
    // DIM counts from 1 and the subscripts here from 0. For extents {2, 3, 4}, DIM 2 and index (1,
    // 2, 3) the offset is 1 + 3 * 2 = 7.
    if (static_cast<int>(i) == dim - 1) continue;
    offset += static_cast<size_t>(index[i]) * scale;
    scale *= static_cast<size_t>(extents[i]);
  }
  return offset;
}

// The extent along DIM is left out of the product even when it is 0: extents {0, 2} reduced along
// 1 still have two results. A rank-1 source gives 1, the single scalar.
size_t result_count(const std::vector<intptr_t>& extents, int dim) {
  size_t count = 1;
  for (size_t i = 0; i < extents.size(); ++i)
    if (static_cast<int>(i) != dim - 1) count *= static_cast<size_t>(extents[i]);
  return count;
}

// T does not occur in the signature, so it cannot be deduced and the compiler cannot check it
// against the routine. Each call of check_real must name the element type that its entry really
// works on.
template <class T>
using Entry = void (*)(qelvmdd_descriptor*, int32_t, const qelvmdd_descriptor*, int32_t);

enum class Op { kSum, kProduct, kMax, kMin };

// Compares one routine with a plain element-by-element reduction, over 60 random shapes and along
// every dimension of each. Even trials use contiguous arrays, odd ones mixed strides.
template <class T>
void check_real(Entry<T> entry, Op op, std::mt19937& random) {
  for (int trial = 0; trial < 60; ++trial) {
    int rank = 1 + static_cast<int>(random() % 7);
    std::vector<intptr_t> extents;
    // Extents run from 0 to 4, or from 0 to 2 above rank 4, so empty arrays occur and no array
    // exceeds 256 elements.
    for (int i = 0; i < rank; ++i) extents.push_back(static_cast<intptr_t>(random() % (rank > 4 ? 3 : 5)));
    Array<T> a = make_array<T>(extents, random, trial % 2 == 1);
    std::vector<intptr_t> index(rank, 0);
    if (!any_empty(extents)) do {
        // Eighths from -12.5 to 12.375 are exact in binary, and at most four are combined, so sums
        // carry no rounding. Products of three have numerators of at most 10^6, below 2^24, so
        // only a fourth factor can round. That is why the results can be compared with ASSERT_EQ.
        a.at(index) = static_cast<T>(static_cast<int>(random() % 200) - 100) / 8;
      } while (next_index(index, extents));
    for (int dim = 1; dim <= rank; ++dim) {
      // The extremes start from the largest finite value of the type with the proper sign, not
      // from an infinity.
      T identity = op == Op::kSum ? 0 : op == Op::kProduct ? 1 : op == Op::kMax ? -(sizeof(T) == 4 ? FLT_MAX : DBL_MAX) : (sizeof(T) == 4 ? FLT_MAX : DBL_MAX);
      // Starting from the identity also gives the right expectation when the extent along DIM is 0
      // and nothing is combined.
      std::vector<T> expected(result_count(extents, dim), identity);
      std::fill(index.begin(), index.end(), 0);
      if (!any_empty(extents)) do {
          T& r = expected[result_offset(index, extents, dim)];
          T x = a.at(index);
          switch (op) {
            case Op::kSum: r += x; break;
            case Op::kProduct: r *= x; break;
            case Op::kMax: if (x > r) r = x; break;
            case Op::kMin: if (x < r) r = x; break;
          }
        } while (next_index(index, extents));
      qelvmdd_descriptor result;
      std::memset(&result, 0, sizeof result);
      entry(&result, rank, &a.descriptor, dim);
      ASSERT_EQ(result.rank, rank - 1);
      ASSERT_EQ(result.element_length, static_cast<intptr_t>(sizeof(T)));
      const T* values = static_cast<const T*>(result.base);
      // Indexing the result directly relies on it being contiguous with the first subscript
      // fastest, the order result_offset uses.
      for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(values[i], expected[i]) << "rank " << rank << " dim " << dim;
      // The routine allocates the result data and the caller releases it, once for each call.
      std::free(result.base);
    }
  }
}

TEST(DimReductions, RealKindsAgainstTheReference) {
  // The fixed seed makes every run use the same shapes. All eight checks draw from this one
  // generator, so adding or reordering calls changes the shapes of those that follow.
  std::mt19937 random(12345);
  check_real<float>(dimsum_r, Op::kSum, random);
  check_real<double>(dimsum_d, Op::kSum, random);
  check_real<float>(dimprod_r, Op::kProduct, random);
  check_real<double>(dimprod_d, Op::kProduct, random);
  check_real<float>(maxv_dim_r, Op::kMax, random);
  check_real<double>(maxv_dim_d, Op::kMax, random);
  check_real<float>(minv_dim_r, Op::kMin, random);
  check_real<double>(minv_dim_d, Op::kMin, random);
}

// A contiguous array (first subscript fastest) of the given extents.
qelvmdd_descriptor contiguous(void* base, intptr_t element_length, std::initializer_list<intptr_t> extents) {
  qelvmdd_descriptor d{};
  d.base = base;
  d.element_length = element_length;
  d.rank = static_cast<intptr_t>(extents.size());
  intptr_t stride = element_length;
  int i = 0;
  for (intptr_t extent : extents) {
    // Each stride is the byte size of everything before it: 4-byte elements with extents {2, 3}
    // get strides 4 and 8.
    d.dimensions[i++] = {extent, stride, 1};
    stride *= extent;
  }
  return d;
}

TEST(DimReductions, SumOfATwoByThreeArray) {
  float a[6] = {1, 2, 3, 4, 5, 6};  // columns (1,2), (3,4), (5,6)
  qelvmdd_descriptor source = contiguous(a, 4, {2, 3});
  qelvmdd_descriptor result{};
  dimsum_r(&result, 2, &source, 1);
  const float* r = static_cast<const float*>(result.base);
  EXPECT_EQ(result.rank, 1);
  EXPECT_EQ(result.dimensions[0].extent, 3);
  EXPECT_EQ(result.dimensions[0].byte_stride, 4);
  EXPECT_EQ(std::vector<float>(r, r + 3), (std::vector<float>{3, 7, 11}));
  std::free(result.base);
  // The descriptor is reused once its data has been freed, as the call stores a new base. Along
  // DIM 2 the rows are summed: 1+3+5 = 9 and 2+4+6 = 12.
  dimsum_r(&result, 2, &source, 2);
  r = static_cast<const float*>(result.base);
  EXPECT_EQ(std::vector<float>(r, r + 2), (std::vector<float>{9, 12}));
  std::free(result.base);
}

TEST(DimReductions, ComplexSumAndProduct) {
  // Two complex(8) values per column, three columns.
  float a[12] = {1, 2, 3, -1, 0, 1, 0, 1, 2, 0, 0.5f, 0.5f};
  qelvmdd_descriptor source = contiguous(a, 8, {2, 3});
  qelvmdd_descriptor result{};
  dimprod_c(&result, 2, &source, 1);
  const float* r = static_cast<const float*>(result.base);
  // (1+2i)(3-i) = 5+5i; i*i = -1; 2*(0.5+0.5i) = 1+i
  EXPECT_EQ(std::vector<float>(r, r + 6), (std::vector<float>{5, 5, -1, 0, 1, 1}));
  std::free(result.base);
  double b[4] = {1.5, -2, 2.5, 4};
  source = contiguous(b, 16, {2});
  dimsum_dc(&result, 1, &source, 1);
  const double* s = static_cast<const double*>(result.base);
  // Reducing a rank-1 array leaves a scalar, described with rank 0 but still stored in allocated
  // memory. Here (1.5-2i) + (2.5+4i) = 4+2i.
  EXPECT_EQ(result.rank, 0);
  EXPECT_EQ(s[0], 4.0);
  EXPECT_EQ(s[1], 2.0);
  std::free(result.base);
}

TEST(DimReductions, MasksOfEachLogicalKindAndNans) {
  double a[6] = {1, NAN, 7, -3, 5, 2};
  qelvmdd_descriptor source = contiguous(a, 8, {3, 2});
  int8_t m1[6] = {1, 1, 0, 0, 0, 0};
  int16_t m2[6] = {1, 1, 0, 0, 0, 0};
  // True is written as -1 in this mask and as 1 in the narrower ones; both must select the
  // element.
  int32_t m4[6] = {-1, -1, 0, 0, 0, 0};
  void* masks[3] = {m1, m2, m4};
  intptr_t sizes[3] = {1, 2, 4};
  decltype(&m_l_maxvd_d) entries[3] = {m_l1_maxvd_d, m_l2_maxvd_d, m_l_maxvd_d};
  for (int k = 0; k < 3; ++k) {
    qelvmdd_descriptor mask = contiguous(masks[k], sizes[k], {3, 2});
    qelvmdd_descriptor result{};
    // In the first column the mask admits 1 and the NaN but not 7, so the maximum is 1 and not 7.
    // In the second column it admits nothing.
    entries[k](&result, 2, &source, 1, 2, &mask);
    const double* r = static_cast<const double*>(result.base);
    EXPECT_EQ(r[0], 1.0);        // the NaN never replaces
    EXPECT_EQ(r[1], -DBL_MAX);   // no element selected
    std::free(result.base);
  }
  // Without a mask, the unmasked operation.
  qelvmdd_descriptor result{};
  m_l1_minvd_d(&result, 2, &source, 2, 0, nullptr);
  const double* r = static_cast<const double*>(result.base);
  // Along DIM 2 the pairs are (1, -3), (NaN, 5) and (7, 2). The NaN comes first in its pair and
  // must still give way to 5.
  EXPECT_EQ(std::vector<double>(r, r + 3), (std::vector<double>{-3, 5, 2}));
  std::free(result.base);
}

TEST(DimReductions, EmptyExtentsGiveTheIdentity) {
  float a[1] = {0};
  qelvmdd_descriptor source{};
  source.base = a;
  source.element_length = 4;
  source.rank = 2;
  // The first extent is 0, so reducing along DIM 1 gives two elements without reading any source
  // element.
  source.dimensions[0] = {0, 4, 1};
  source.dimensions[1] = {2, 4, 1};
  qelvmdd_descriptor result{};
  maxv_dim_r(&result, 2, &source, 1);
  const float* r = static_cast<const float*>(result.base);
  EXPECT_EQ(r[0], -FLT_MAX);
  EXPECT_EQ(r[1], -FLT_MAX);
  std::free(result.base);
  minv_dim_r(&result, 2, &source, 1);
  r = static_cast<const float*>(result.base);
  EXPECT_EQ(r[1], FLT_MAX);
  std::free(result.base);
  // Reducing along the non-empty axis leaves an empty result.
  dimsum_r(&result, 2, &source, 2);
  EXPECT_EQ(result.dimensions[0].extent, 0);
  std::free(result.base);
}

TEST(DimReductions, ErrorsAreReportedAndEndTheProgram) {
  struct Case {
    void (*body)();
    int number;
    const char* text;
  };
  // Static, because the lambdas below are converted to plain function pointers and so cannot
  // capture local variables.
  static float a[4];
  static qelvmdd_descriptor source;
  source = contiguous(a, 4, {2, 2});
  const Case cases[] = {
      {[] { qelvmdd_descriptor r; dimsum_r(&r, 2, &source, 0); }, 697,
       "Out of range: DIM argument to SUM has value 0"},
      {[] { qelvmdd_descriptor r; dimsum_d(&r, 2, &source, 3); }, 694,
       "Out of range: DIM argument to SUM has value 3 with ARRAY of rank 2"},
      {[] { qelvmdd_descriptor r; dimprod_c(&r, 2, &source, -1); }, 692,
       "Out of range: DIM argument to PRODUCT has value -1"},
      {[] { qelvmdd_descriptor r; maxv_dim_r(&r, 2, &source, 9); }, 717,
       "Out of range: DIM argument to MAXVAL has value 9 with ARRAY of rank 2"},
      {[] { qelvmdd_descriptor r; minv_dim_d(&r, 2, &source, 0); }, 730,
       "Out of range: DIM argument to MINVAL has value 0"},
      {[] {
         qelvmdd_descriptor r, mask = source;
         // The mask becomes 2 by 3 against a source of 2 by 2, so the shapes first differ in
         // dimension 2.
         mask.dimensions[1].extent = 3;
         m_l_maxvd_r(&r, 2, &source, 1, 2, &mask);
       },
       747, "Shape mismatch: Dimension 2 extents are 2 and 3"},
      {[] {
         qelvmdd_descriptor r, huge = source;
         huge.dimensions[0].extent = INTPTR_MAX / 2;
         huge.dimensions[1].extent = 4;
         qelvmdd_descriptor wide = huge;
         wide.rank = 3;
         wide.dimensions[2] = {INTPTR_MAX / 2, 4, 1};
         // Dropping dimension 2 leaves a result of INTPTR_MAX / 2 by INTPTR_MAX / 2 elements, a
         // size that overflows intptr_t. The call is expected to end in the out-of-memory report,
         // although the source has only four floats behind it.
         dimsum_r(&r, 3, &wide, 2);
       },
       718, "Cannot allocate array temporary - out of memory"},
  };
  for (const Case& c : cases) {
    auto child = run_in_child(c.body);
    EXPECT_TRUE(child.exited);
    // An exit status keeps only the low eight bits of the number: 697 arrives as 185. The full
    // number is therefore looked for in the message as well.
    EXPECT_EQ(child.exit_status, c.number & 0xFF) << c.text;
    EXPECT_NE(child.standard_error.find(c.text), std::string::npos) << child.standard_error;
    EXPECT_NE(child.standard_error.find("(" + std::to_string(c.number) + ")"), std::string::npos)
        << child.standard_error;
  }
  // A rank that is not the descriptor's is refused before the walk.
  auto child = run_in_child([] {
    qelvmdd_descriptor r;
    // The call states rank 3 while the descriptor holds rank 2.
    dimsum_r(&r, 3, &source, 1);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 8);
}

}  // namespace
}  // namespace zandor
