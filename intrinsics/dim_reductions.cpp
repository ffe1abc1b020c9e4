// SUM, PRODUCT, MAXVAL and MINVAL along a dimension: the operations, and the
// entries generated from one table of (name, operation, kind, mask).
#include <cfloat>

#include "diagnostics/condition_code.h"
#include "diagnostics/report.h"
#include "intrinsics/dim_reduction.h"
#include "qelvmdd/dim_reductions.h"

namespace zandor::reduction {

// Supplies the operations that the reduce walker applies along a dimension, and instantiates the
// walker once per entry name. Each operation is a type with static members only: reduce fills the
// result with identity(), then folds in source elements through combine(), and takes the DIM error
// numbers from kMessages. The entries come from two tables expanded by defining macros, so a new
// entry needs a table row. bad_rank aborts after its report because it is declared never to
// return.
void bad_rank(int32_t, int32_t) {
  signal_condition(cond::kInternalConsistency, 2, "dim_reductions", __LINE__);
  std::abort();
}

namespace {

// The walker reinterprets source bytes as this type, so the real part must come first and nothing
// may be added.
template <class Real>
struct Complex {
  Real re;
  Real im;
};

// Chosen by size alone, so it suits only the float and double it is used with here.
template <class Real>
constexpr Real kHuge = sizeof(Real) == 4 ? FLT_MAX : DBL_MAX;

// Each pair is DIM below 1, then DIM above the rank, as catalog number minus 540: here 157 and
// 154. For SUM the first number is the larger one, unlike the other three pairs.
constexpr DimMessages kSumMessages{697 - 540, 694 - 540};
constexpr DimMessages kProductMessages{692 - 540, 693 - 540};
constexpr DimMessages kMaxvalMessages{716 - 540, 717 - 540};
constexpr DimMessages kMinvalMessages{730 - 540, 731 - 540};

template <class T>
struct Sum {
  using Value = T;
  static constexpr DimMessages kMessages = kSumMessages;
  static Value identity() { return 0; }
  static void combine(Value& accumulator, Value x) { accumulator += x; }
};

// Complex has no operators and no conversion from 0, so the general Sum would not compile for it.
template <class Real>
struct Sum<Complex<Real>> {
  using Value = Complex<Real>;
  static constexpr DimMessages kMessages = kSumMessages;
  static Value identity() { return {0, 0}; }
  static void combine(Value& accumulator, Value x) {
    accumulator.re += x.re;
    accumulator.im += x.im;
  }
};

template <class T>
struct Product {
  using Value = T;
  static constexpr DimMessages kMessages = kProductMessages;
  static Value identity() { return 1; }
  static void combine(Value& accumulator, Value x) { accumulator *= x; }
};

template <class Real>
struct Product<Complex<Real>> {
  using Value = Complex<Real>;
  static constexpr DimMessages kMessages = kProductMessages;
  static Value identity() { return {1, 0}; }
  static void combine(Value& accumulator, Value x) {
    // Held in a local because the imaginary part still needs the old real part. (1,2) times (3,4)
    // gives re = 3 - 8 = -5 and im = 4 + 6 = 10; storing re first would make im -20 + 6 = -14.
    Real re = accumulator.re * x.re - accumulator.im * x.im;
    accumulator.im = accumulator.re * x.im + accumulator.im * x.re;
    accumulator.re = re;
  }
};

// Only a strictly greater (smaller) element replaces, so NaNs never do.
template <class T>
struct Maxval {
  using Value = T;
  static constexpr DimMessages kMessages = kMaxvalMessages;
  // This is also the result for an empty extent, or where the mask selects nothing.
  static Value identity() { return -kHuge<T>; }
  static void combine(Value& accumulator, Value x) {
    if (x > accumulator) accumulator = x;
  }
};

template <class T>
struct Minval {
  using Value = T;
  static constexpr DimMessages kMessages = kMinvalMessages;
  // The mirror of Maxval: with nothing selected the result stays at the largest finite value.
  static Value identity() { return kHuge<T>; }
  static void combine(Value& accumulator, Value x) {
    if (x < accumulator) accumulator = x;
  }
};

}  // namespace
}  // namespace zandor::reduction

using namespace zandor::reduction;

// Rows are entry name and operation. An operation must not contain a bare comma, which the
// preprocessor would take as an argument separator.
#define ZANDOR_UNMASKED_REDUCTIONS(X)                                                               \
  X(dimsum_r, Sum<float>) X(dimsum_d, Sum<double>) X(dimsum_c, Sum<Complex<float>>)                \
  X(dimsum_dc, Sum<Complex<double>>) X(dimprod_r, Product<float>) X(dimprod_d, Product<double>)    \
  X(dimprod_c, Product<Complex<float>>) X(dimprod_dc, Product<Complex<double>>)                    \
  X(maxv_dim_r, Maxval<float>) X(maxv_dim_d, Maxval<double>) X(minv_dim_r, Minval<float>)          \
  X(minv_dim_d, Minval<double>)

// The third column is the integer type as which mask elements are read; any nonzero value selects.
// It must match the mask's element size.
#define ZANDOR_MASKED_REDUCTIONS(X)                                                                 \
  X(m_l1_maxvd_r, Maxval<float>, int8_t) X(m_l2_maxvd_r, Maxval<float>, int16_t)                   \
  X(m_l_maxvd_r, Maxval<float>, int32_t) X(m_l1_maxvd_d, Maxval<double>, int8_t)                   \
  X(m_l2_maxvd_d, Maxval<double>, int16_t) X(m_l_maxvd_d, Maxval<double>, int32_t)                 \
  X(m_l1_minvd_r, Minval<float>, int8_t) X(m_l2_minvd_r, Minval<float>, int16_t)                   \
  X(m_l_minvd_r, Minval<float>, int32_t) X(m_l1_minvd_d, Minval<double>, int8_t)                   \
  X(m_l2_minvd_d, Minval<double>, int16_t) X(m_l_minvd_d, Minval<double>, int32_t)

#define ZANDOR_DEFINE_UNMASKED(name, Op)                                                           \
  void name(qelvmdd_descriptor* result, int32_t rank, const qelvmdd_descriptor* source, int32_t dim) { \
    reduce<Op, NoMask>(result, rank, source, dim, nullptr);                                        \
  }
// The unnamed fifth parameter is not used, but it keeps the mask in its place in the argument
// list. A null mask makes reduce take the unmasked path.
#define ZANDOR_DEFINE_MASKED(name, Op, MaskElement)                                                \
  void name(qelvmdd_descriptor* result, int32_t rank, const qelvmdd_descriptor* source, int32_t dim, \
            int32_t, const qelvmdd_descriptor* mask) {                                             \
    reduce<Op, MaskElement>(result, rank, source, dim, mask);                                      \
  }

ZANDOR_UNMASKED_REDUCTIONS(ZANDOR_DEFINE_UNMASKED)
ZANDOR_MASKED_REDUCTIONS(ZANDOR_DEFINE_MASKED)
