/* Declaration conventions shared by every public header of the QELVMDD
   run-time library. */
#ifndef QELVMDD_EXPORT_H
#define QELVMDD_EXPORT_H

#include <stdint.h>

#ifdef __cplusplus
#define QELVMDD_EXTERN_C extern "C"
#else
#define QELVMDD_EXTERN_C
#endif

/* Marks an exported entry point.  Every entry the library exports is declared
   with this macro, and nothing else is exported. */
#if defined(_WIN32)
/* QELVMDD.DLL exports through its module-definition file; cdecl is the default. */
#define QELVMDD_API QELVMDD_EXTERN_C
#else
#define QELVMDD_API QELVMDD_EXTERN_C __attribute__((visibility("default")))
#endif

/* Character arguments travel as an address and a separate by-value length. */
typedef int32_t qelvmdd_charlen;

#endif
