/* How the numeric and mathematical intrinsics pass complex values.

   COMPLEX(8) (two REAL(4), real part first) passed or returned by value
   travels as one 8-byte bit image, qelvmdd_complex8_image, real part in the
   low 32 bits: i686 and x86-64 pass and return a two-float structure
   differently, a 64-bit integer alike.  COMPLEX(16) (two REAL(8)) passed by
   value is the structure qelvmdd_complex16; a COMPLEX(16) result is stored
   through a hidden first argument, the result's address, which is also
   returned.  By reference, either kind is the address of its two parts. */
#ifndef QELVMDD_COMPLEX_VALUES_H
#define QELVMDD_COMPLEX_VALUES_H

#include <string.h>

#include "qelvmdd/export.h"

typedef struct qelvmdd_complex8 {
  float re;
  float im;
} qelvmdd_complex8;

typedef struct qelvmdd_complex16 {
  double re;
  double im;
} qelvmdd_complex16;

typedef uint64_t qelvmdd_complex8_image;

/* The image of a COMPLEX(8) value, and the value of an image. */
static inline qelvmdd_complex8_image qelvmdd_image_of(qelvmdd_complex8 z) {
  qelvmdd_complex8_image image;
  memcpy(&image, &z, sizeof image);
  return image;
}
static inline qelvmdd_complex8 qelvmdd_complex8_of(qelvmdd_complex8_image image) {
  qelvmdd_complex8 z;
  memcpy(&z, &image, sizeof z);
  return z;
}

#endif
