// The few POSIX calls the tests make for their own set-up (environment,
// scratch directories, floating-point traps), written with the C run-time of
// Windows.  The Windows test builds include this header first in every test
// source.
#pragma once

#include <direct.h>
#include <float.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>

#include <cfenv>
#include <csignal>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name) != nullptr) return 0;
  return _putenv_s(name, value);
}
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }

inline char* mkdtemp(char* pattern) {
  if (_mktemp_s(pattern, strlen(pattern) + 1) != 0 || _mkdir(pattern) != 0) return nullptr;
  return pattern;
}

// The C run-time's control word masks exceptions where the fenv flags raise them.
inline unsigned fe_masks(int excepts) {
  return ((excepts & FE_INVALID) ? _EM_INVALID : 0) | ((excepts & FE_DIVBYZERO) ? _EM_ZERODIVIDE : 0) |
         ((excepts & FE_OVERFLOW) ? _EM_OVERFLOW : 0) | ((excepts & FE_UNDERFLOW) ? _EM_UNDERFLOW : 0) |
         ((excepts & FE_INEXACT) ? _EM_INEXACT : 0);
}
inline int feenableexcept(int excepts) {
  _clearfp();
  _controlfp(0, fe_masks(excepts));
  return 0;
}
inline int fedisableexcept(int excepts) {
  _controlfp(fe_masks(excepts), fe_masks(excepts));
  return 0;
}

// What ends a child process on Windows is an exception code, which the
// tests' child runner reports under the signal that stands for it here.
#ifndef SIGTRAP
#define SIGTRAP 5
#endif
