// Window-unit entries of the console library: there is never a window, so
// each reports the windowing mode as illegal (a severe report that ends the
// program) without touching its arguments.
#include "qelvmdd/diagnostics.h"
#include "qelvmdd/window_units.h"

namespace {

// Compatibility index of "Using Vistrel is illegal in console application"
// and the report category of the window-unit entries.
constexpr int32_t kWindowingIllegal = 115;
constexpr int32_t kWindowUnitCategory = 17;

[[noreturn]] void windowing_illegal() {
  __FF_error(kWindowingIllegal, kWindowUnitCategory);
  __builtin_unreachable();
}

}  // namespace

int32_t FOCUSQQ(const int32_t*) { windowing_illegal(); }
int32_t INQFOCUSQQ(int32_t*) { windowing_illegal(); }
intptr_t GETHANDLEQQ(const int32_t*) { windowing_illegal(); }
int32_t GETUNITQQ(const intptr_t*) { windowing_illegal(); }
intptr_t GETHWNDQQ(const int32_t*) { return 0; }
int32_t SETWSIZEQQ(const int32_t*, const qelvmdd_window_size*) { windowing_illegal(); }
int32_t GETWSIZEQQ(const int32_t*, const int32_t*, qelvmdd_window_size*) { windowing_illegal(); }
void _FQclearscreen(const int16_t*) { windowing_illegal(); }
int16_t _FQdisplaycursor(const int16_t*) { windowing_illegal(); }
void _fq_outtext(const char*, qelvmdd_charlen) { windowing_illegal(); }
void _FQscrolltextwindow(const int16_t*) { windowing_illegal(); }
void _fq_gettextposition() { windowing_illegal(); }
void _fq_settextposition(const int16_t*, const int16_t*) { windowing_illegal(); }
