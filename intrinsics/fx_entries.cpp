// Defines every entry of the FX and FXI sets from their one table: each
// entry reads its arguments whole from wherever they lie and returns its
// operation of their values.
#include "intrinsics/fx_entries.h"

#include "qelvmdd/fx_entries.h"

using zandor::intrinsics::load;

#define ZANDOR_FX_PARAMETERS_1(argument) const argument *a
#define ZANDOR_FX_PARAMETERS_2(argument) const argument *a, const argument *b
#define ZANDOR_FX_PARAMETERS_3(argument) const argument *a, const argument *b, const argument *c
#define ZANDOR_FX_PARAMETERS_stored1(argument) qelvmdd_complex16 *stored, const argument *a
#define ZANDOR_FX_VALUES_1 load(a)
#define ZANDOR_FX_VALUES_2 load(a), load(b)
#define ZANDOR_FX_VALUES_3 load(a), load(b), load(c)
#define ZANDOR_FX_VALUES_stored1 stored, load(a)

#define ZANDOR_FX_DEFINE(name, result, argument, arity, fx_operation, fxi_operation) \
  result FX##name(ZANDOR_FX_PARAMETERS_##arity(argument)) {                          \
    return fx_operation(ZANDOR_FX_VALUES_##arity);                                   \
  }                                                                                  \
  result FXI##name(ZANDOR_FX_PARAMETERS_##arity(argument)) {                         \
    return fxi_operation(ZANDOR_FX_VALUES_##arity);                                  \
  }

ZANDOR_FX_ENTRIES(ZANDOR_FX_DEFINE)
