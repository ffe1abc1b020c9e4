/* SUM, PRODUCT, MAXVAL and MINVAL with a DIM argument (MAXVAL and MINVAL
   also with a MASK).  Each entry takes the result descriptor to fill, the
   rank of the source, the source descriptor and DIM; the masked forms add
   the rank of the mask and the mask descriptor (null: no mask).  The result
   is a contiguous temporary of rank one less, allocated from the C heap with
   malloc: the caller releases it with free.  A DIM out of range, a mask of
   another shape, or a temporary that cannot be had ends the program with its
   report.

   Kinds: r REAL(4), d REAL(8), c COMPLEX(8), dc COMPLEX(16); the masks of
   the m_l1_, m_l2_ and m_l_ forms are LOGICAL(1), LOGICAL(2), LOGICAL(4). */
#ifndef QELVMDD_DIM_REDUCTIONS_H
#define QELVMDD_DIM_REDUCTIONS_H

#include "qelvmdd/allocation.h"
#include "qelvmdd/export.h"

QELVMDD_API void dimsum_r(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void dimsum_d(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void dimsum_c(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void dimsum_dc(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void dimprod_r(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void dimprod_d(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void dimprod_c(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void dimprod_dc(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void maxv_dim_r(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void maxv_dim_d(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void minv_dim_r(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);
QELVMDD_API void minv_dim_d(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim);

QELVMDD_API void m_l1_maxvd_r(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                              int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l2_maxvd_r(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                              int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l_maxvd_r(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                             int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l1_maxvd_d(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                              int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l2_maxvd_d(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                              int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l_maxvd_d(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                             int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l1_minvd_r(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                              int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l2_minvd_r(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                              int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l_minvd_r(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                             int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l1_minvd_d(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                              int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l2_minvd_d(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                              int32_t mask_rank, const qelvmdd_descriptor *mask);
QELVMDD_API void m_l_minvd_d(qelvmdd_descriptor *result, int32_t rank, const qelvmdd_descriptor *source, int32_t dim,
                             int32_t mask_rank, const qelvmdd_descriptor *mask);

#endif
