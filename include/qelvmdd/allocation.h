/* ALLOCATE and DEALLOCATE, the overflow checks of array size computations,
   and the array descriptor of a pointer assignment. */
#ifndef QELVMDD_ALLOCATION_H
#define QELVMDD_ALLOCATION_H

#include <stddef.h>

#include "qelvmdd/export.h"

/* Flags word of the allocation entries. */
#define QELVMDD_ALLOC_STAT 0x1         /* STAT= present: errors are returned, not reported */
#define QELVMDD_ALLOC_NOT_WHOLE 0x4    /* DEALLOCATE of a pointer to part of an object */
#define QELVMDD_ALLOC_SIZE_OVERFLOW 0x10 /* the compiled size computation overflowed */

/* Every allocation of zero bytes yields this address; it is never freed and
   never dereferenced. */
#define QELVMDD_ZERO_SIZE_BLOCK ((void *)256)

/* The size and every descriptor word are argument words: 32 bits on x86,
   64 bits on x64, so that an x64 program can allocate more than 4 GiB.

   ALLOCATE: stores the new block (or null on failure) through *pointer.
   Returns 0; on failure, with QELVMDD_ALLOC_STAT the error number (41 no
   memory, 179 size overflow), else the program ends with that report.
   Blocks of 16 MiB and more come from the system's virtual memory. */
QELVMDD_API int32_t for_allocate(size_t size, void **pointer, int32_t flags);
/* The same for an allocatable array, which must not be allocated yet (151). */
QELVMDD_API int32_t for_alloc_allocatable(size_t size, void **pointer, int32_t flags);
/* DEALLOCATE: 0, or 173 for QELVMDD_ALLOC_NOT_WHOLE (returned with STAT=,
   else reported). */
QELVMDD_API int32_t for_deallocate(void *block, int32_t flags);
/* The same for an allocatable array, which must be allocated (153). */
QELVMDD_API int32_t for_dealloc_allocatable(void *block, int32_t flags);

/* Product of `count` unsigned factors (32-bit, or 64-bit for the second
   form) stored through *result; returns 1, storing nothing, when a partial
   product does not fit the width, else 0.  A count of 0 stores 0. */
QELVMDD_API int32_t for_check_mult_overflow(uint32_t *result, int32_t count, ...);
QELVMDD_API int32_t for_check_mult_overflow64(uint64_t *result, int32_t count, ...);

/* The array descriptor of a pointer assignment. */
typedef struct qelvmdd_dimension {
  intptr_t extent;
  intptr_t byte_stride;
  intptr_t lower_bound; /* always 1 */
} qelvmdd_dimension;

typedef struct qelvmdd_descriptor {
  void *base;
  intptr_t element_length;
  intptr_t offset;
  intptr_t flags; /* the low three bits of the flags argument */
  intptr_t rank;
  qelvmdd_dimension dimensions[7];
} qelvmdd_descriptor;

/* Fills the descriptor from the base, element length, flags and rank, then
   `rank` triples of argument words (lower, upper, step).  The extent of a
   dimension is (upper - lower + step) / step, 0 when that is negative or the
   step is 0, the largest word when it does not fit one; strides and offset wrap modulo the word as the hardware does.
   A rank outside 0 to 7 stores base, length, flags and rank 0 only. */
QELVMDD_API void for_descriptor_assign(qelvmdd_descriptor *descriptor, void *base,
                                       intptr_t element_length, int32_t flags, int32_t rank, ...);

#endif
