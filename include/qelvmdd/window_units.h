/* Window-unit entries.  This is the console library: no unit has a window,
   so each entry except GETHWNDQQ ends the program with the severe report
   "Using Vistrel is illegal in console application" before it reads any
   argument.  GETHWNDQQ answers 0, no window. */
#ifndef QELVMDD_WINDOW_UNITS_H
#define QELVMDD_WINDOW_UNITS_H

#include "qelvmdd/export.h"

/* The window size record of SETWSIZEQQ and GETWSIZEQQ. */
typedef struct qelvmdd_window_size {
  int16_t left;
  int16_t top;
  int16_t height;
  int16_t width;
} qelvmdd_window_size;

QELVMDD_API int32_t FOCUSQQ(const int32_t *unit);
QELVMDD_API int32_t INQFOCUSQQ(int32_t *unit);
QELVMDD_API intptr_t GETHANDLEQQ(const int32_t *unit);
QELVMDD_API int32_t GETUNITQQ(const intptr_t *window);
QELVMDD_API intptr_t GETHWNDQQ(const int32_t *unit);
QELVMDD_API int32_t SETWSIZEQQ(const int32_t *unit, const qelvmdd_window_size *size);
QELVMDD_API int32_t GETWSIZEQQ(const int32_t *unit, const int32_t *request, qelvmdd_window_size *size);
QELVMDD_API void _FQclearscreen(const int16_t *area);
QELVMDD_API int16_t _FQdisplaycursor(const int16_t *toggle);
QELVMDD_API void _fq_outtext(const char *text, qelvmdd_charlen length);
QELVMDD_API void _FQscrolltextwindow(const int16_t *rows);
QELVMDD_API void _fq_gettextposition(void);
QELVMDD_API void _fq_settextposition(const int16_t *row, const int16_t *column);

#endif
