/* The QELVMDD run-time library: every exported entry point. */
#ifndef QELVMDD_H
#define QELVMDD_H

#include "qelvmdd/diagnostics.h"
#include "qelvmdd/export.h"
#include "qelvmdd/runtime.h"
#include "qelvmdd/transfer.h"
#include "qelvmdd/cvt_integer.h"
#include "qelvmdd/cvt_real_output.h"
#include "qelvmdd/cvt_real_input.h"
#include "qelvmdd/cvt_foreign.h"
#include "qelvmdd/units.h"
#include "qelvmdd/inquire.h"
#include "qelvmdd/allocation.h"
#include "qelvmdd/fp_class.h"
#include "qelvmdd/unit_character_io.h"
#include "qelvmdd/window_units.h"
#include "qelvmdd/file_routines.h"
#include "qelvmdd/dim_reductions.h"
#include "qelvmdd/bit_intrinsics.h"
#include "qelvmdd/jol_arithmetic.h"
#include "qelvmdd/fx_entries.h"
#include "qelvmdd/complex_values.h"
#include "qelvmdd/numeric_intrinsics.h"
#include "qelvmdd/math_intrinsics.h"
#include "qelvmdd/character.h"
#include "qelvmdd/jol_memory_string.h"
#include "qelvmdd/jol_field.h"
#include "qelvmdd/date_time.h"
#include "qelvmdd/random.h"
#include "qelvmdd/serial_ports.h"

#endif
